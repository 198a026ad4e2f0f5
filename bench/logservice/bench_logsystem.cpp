// The full cost of one message through the log service against one line of
// the log file output, in the same run, in interleaved pairs of batches.
//
// A message's cost is the CPU time of every thread of this program (the
// output's sender thread and the bus connection's included) plus that of the
// service process, from the first message of a batch until the service has
// answered the last one. The bus daemon runs on a private bus of its own;
// its share is shown apart and left out of the ratio.
#include <QCoreApplication>
#include <cstdio>
#include <memory>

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

// One batch through a fresh output: releasing it waits until the service
// has answered every message (it gives up after a second, which the line
// count below would show).
TServiceCosts ServiceBatch(pid_t AService, pid_t ABus, const std::filesystem::path& ALog) {
  const size_t linesBefore = ReadLogLines(ALog).size();
  const double program0 = ProcessCpuNs(), service0 = ProcessCpuNs(AService), bus0 = ProcessCpuNs(ABus);
  {
    auto output = MakeLog<TLogSystem>(3, "VX_Chat");
    Send(*output);
  }
  TServiceCosts costs{};
  costs.Program = (ProcessCpuNs() - program0) / Messages;
  costs.Service = (ProcessCpuNs(AService) - service0) / Messages;
  costs.Bus = (ProcessCpuNs(ABus) - bus0) / Messages;
  costs.Total = costs.Program + costs.Service;
  // Each fresh output registers once: one line more than the messages.
  if (ReadLogLines(ALog).size() != linesBefore + Messages + 1) throw std::runtime_error("the service lost messages");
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
      viaService = ServiceBatch(servicePid, busPid, serviceLog);
      viaFile = FileBatch(*fileOutput);
    } else {
      viaFile = FileBatch(*fileOutput);
      viaService = ServiceBatch(servicePid, busPid, serviceLog);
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
