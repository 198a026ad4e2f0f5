// The full cost of one message through the log service against one line of
// the log file output, in the same run, in interleaved pairs of batches.
//
// A message's cost is the CPU time of every thread of this program (the
// output's sender thread and the bus connection's included) plus that of the
// service process, from the first message of a batch until the service has
// answered the last one. The bus daemon runs on a private bus of its own;
// its share is shown apart and left out of the ratio.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

#include "LogServiceHarness.h"
#include "PairedCpuRuns.h"
#include "unLogFile.h"
#include "unLogSystem.h"
#include "unPaths.h"

namespace {

constexpr int Messages = 2000;  // per batch, below what the output queues
constexpr int Pairs = 15;

void Send(TLogDocument& AOutput) {
  for (int i = 0; i < Messages; ++i)
    if (AOutput.WriteToLog(lgGeneral, ltInformation, u"message %d of the benchmark", {i}) != 1)
      throw std::runtime_error("a message was refused");
}

struct TServiceCosts {
  double Total, Program, Service, Bus;  // nanoseconds per message
};

// Counts the lines of a growing file, reading each byte once.
class TLineCounter {
 public:
  explicit TLineCounter(std::filesystem::path AFile) : FFile(std::move(AFile)) {}
  size_t Lines() {
    std::ifstream in(FFile, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(FRead));
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
      FLines += static_cast<size_t>(std::count(chunk, chunk + in.gcount(), '\n'));
      FRead += static_cast<size_t>(in.gcount());
    }
    return FLines;
  }

 private:
  std::filesystem::path FFile;
  size_t FRead = 0, FLines = 0;
};

// One batch through a fresh output, until the service has written every
// line (each fresh output registers once: one line more than the messages).
TServiceCosts ServiceBatch(pid_t AService, pid_t ABus, TLineCounter& ALog) {
  const size_t expected = ALog.Lines() + Messages + 1;
  const double program0 = ProcessCpuNs(), service0 = ProcessCpuNs(AService), bus0 = ProcessCpuNs(ABus);
  {
    auto output = MakeLog<TLogSystem>(3, "VX_Chat");
    Send(*output);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ALog.Lines() < expected) {
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the service lost messages");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  TServiceCosts costs{};
  costs.Program = (ProcessCpuNs() - program0) / Messages;
  costs.Service = (ProcessCpuNs(AService) - service0) / Messages;
  costs.Bus = (ProcessCpuNs(ABus) - bus0) / Messages;
  costs.Total = costs.Program + costs.Service;
  return costs;
}

double FileBatch(TLogDocument& AOutput) {
  const double start = ProcessCpuNs();
  Send(AOutput);
  return (ProcessCpuNs() - start) / Messages;
}

}  // namespace

int main(int argc, char** argv) {
  TTempFolder folder;
  const std::filesystem::path serviceLog = folder / "service.log";
  TLineCounter serviceLines(serviceLog);
  TPrivateSessionBus bus;
  QCoreApplication app(argc, argv);
  TLogServiceProcess service(serviceLog);
  auto fileOutput = MakeLog<TLogFileText>(FromSysPath((folder / "Logs" / "bench.log").string()));
  const auto servicePid = static_cast<pid_t>(service.Pid()), busPid = static_cast<pid_t>(bus.DaemonPid());
  TPairedCosts costs;
  std::vector<double> program, serviceShare, busShare;
  for (int pair = -1; pair < Pairs; ++pair) {  // the first pair warms up
    TServiceCosts viaService{};
    double viaFile;
    if (pair % 2) {
      viaService = ServiceBatch(servicePid, busPid, serviceLines);
      viaFile = FileBatch(*fileOutput);
    } else {
      viaFile = FileBatch(*fileOutput);
      viaService = ServiceBatch(servicePid, busPid, serviceLines);
    }
    if (pair < 0) continue;
    costs.Add(viaService.Total / 1000, viaFile / 1000);
    program.push_back(viaService.Program / 1000);
    serviceShare.push_back(viaService.Service / 1000);
    busShare.push_back(viaService.Bus / 1000);
  }
  std::printf("CPU us per message, medians of %d pairs of %d messages: program %.1f, service %.1f, "
              "bus daemon %.1f (left out); file output %.1f\n",
              Pairs, Messages, Median(program), Median(serviceShare), Median(busShare), Median(costs.Anchor));
  PrintBenchRow("log service: CPU per message (program + service) against the file output", costs, "us", "<= 3");
  return 0;
}
