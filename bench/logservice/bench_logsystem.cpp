// The full cost of one message through the log service against one line of
// the log file output, in the same run, in interleaved pairs of batches,
// paced two ways: bursts of 2,000 messages, and one message per millisecond,
// as messages come on the user's path (one or two per action).
//
// A message's cost is the CPU time of every thread of this program (the
// output's sender thread and the bus connection's included) plus that of the
// service process, from the first message of a batch until the service has
// answered the last one (each batch goes through a fresh output, whose
// release waits for its answers). The bus daemon runs on a private bus of
// its own; its share is shown apart and left out of the ratio.
//
// After each batch of a pair the same pacing loop runs without a message:
// what each process spends then per second of wall time (the loop's own
// wake-ups in this program, next to nothing in the others), the mean of
// the pair's two idle runs, is taken out of both batches for their wall
// time.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "LogServiceHarness.h"
#include "PairedCpuRuns.h"
#include "unLogFile.h"
#include "unLogSystem.h"
#include "unPaths.h"

namespace {

using TClock = std::chrono::steady_clock;

struct TPacing {
  const char* Name;
  int Messages;                       // per batch, below what the output queues
  std::chrono::microseconds Period;   // between messages; 0 for a burst
  int Pairs;
};

const TPacing Bursts{"bursts of 2,000", 2000, std::chrono::microseconds(0), 15};
const TPacing Paced{"one message per ms", 1000, std::chrono::microseconds(1000), 21};

// The CPU time so far of each process, and the wall time, in nanoseconds.
struct TClocks {
  double Program, Service, Bus, Wall;
};

class TProcesses {
 public:
  TProcesses(pid_t AService, pid_t ABus) : FService(AService), FBus(ABus) {}
  TClocks Now() const {
    return {ProcessCpuNs(), ProcessCpuNs(FService), ProcessCpuNs(FBus),
            static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    TClock::now().time_since_epoch())
                                    .count())};
  }
  TClocks Since(const TClocks& AStart) const {
    const TClocks now = Now();
    return {now.Program - AStart.Program, now.Service - AStart.Service, now.Bus - AStart.Bus, now.Wall - AStart.Wall};
  }

 private:
  pid_t FService, FBus;
};

// Sends the batch's messages at its pace; without an output only the loop
// runs.
void Send(TLogDocument* AOutput, const TPacing& APacing) {
  const auto start = TClock::now();
  for (int i = 0; i < APacing.Messages; ++i) {
    if (APacing.Period.count() > 0) std::this_thread::sleep_until(start + i * APacing.Period);
    if (AOutput && AOutput->WriteToLog(lgGeneral, ltInformation, u"message %d of the benchmark", {i}) != 1)
      throw std::runtime_error("a message was refused");
  }
}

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

// One batch through a fresh output, until the service has answered and
// written every line (each fresh output registers once: one line more than
// the messages).
TClocks ServiceBatch(const TProcesses& AProcesses, const TPacing& APacing, TLineCounter& ALog) {
  const size_t expected = ALog.Lines() + static_cast<size_t>(APacing.Messages) + 1;
  const TClocks start = AProcesses.Now();
  {
    auto output = MakeLog<TLogSystem>(3, "VX_Chat");
    Send(output.get(), APacing);
  }
  const TClocks spent = AProcesses.Since(start);
  if (ALog.Lines() < expected) throw std::runtime_error("the service did not write every message in time");
  return spent;
}

TClocks FileBatch(const TProcesses& AProcesses, const TPacing& APacing, TLogDocument& AOutput) {
  const TClocks start = AProcesses.Now();
  Send(&AOutput, APacing);
  return AProcesses.Since(start);
}

// The pacing loop without messages, lasting at least AWall nanoseconds.
TClocks IdleBatch(const TProcesses& AProcesses, const TPacing& APacing, double AWall) {
  const TClocks start = AProcesses.Now();
  Send(nullptr, APacing);
  std::this_thread::sleep_until(TClock::time_point(std::chrono::nanoseconds(static_cast<long long>(start.Wall + AWall))));
  return AProcesses.Since(start);
}

TClocks Sum(const TClocks& A, const TClocks& B) {
  return {A.Program + B.Program, A.Service + B.Service, A.Bus + B.Bus, A.Wall + B.Wall};
}

// What a batch spent beyond what the processes spend idle over its wall time.
TClocks WithoutIdle(const TClocks& ABatch, const TClocks& AIdle) {
  const double share = ABatch.Wall / AIdle.Wall;
  return {ABatch.Program - AIdle.Program * share, ABatch.Service - AIdle.Service * share,
          ABatch.Bus - AIdle.Bus * share, ABatch.Wall};
}

void Measure(const TPacing& APacing, const TProcesses& AProcesses, TLogDocument& AFileOutput, TLineCounter& ALog) {
  TPairedCosts costs;
  std::vector<double> program, service, bus, idleProgram;
  double serviceWall = 0;
  const double perMessage = 1000.0 * APacing.Messages;  // nanoseconds to microseconds per message
  for (int pair = -1; pair < APacing.Pairs; ++pair) {  // the first pair warms up
    TClocks viaService{}, viaFile{}, idle{};
    if (pair % 2) {
      viaService = ServiceBatch(AProcesses, APacing, ALog);
      idle = IdleBatch(AProcesses, APacing, viaService.Wall);
      viaFile = FileBatch(AProcesses, APacing, AFileOutput);
    } else {
      viaFile = FileBatch(AProcesses, APacing, AFileOutput);
      idle = IdleBatch(AProcesses, APacing, serviceWall);
      viaService = ServiceBatch(AProcesses, APacing, ALog);
    }
    idle = Sum(idle, IdleBatch(AProcesses, APacing, viaService.Wall));
    serviceWall = viaService.Wall;
    if (pair < 0) continue;
    const TClocks ours = WithoutIdle(viaService, idle), anchor = WithoutIdle(viaFile, idle);
    costs.Add((ours.Program + ours.Service) / perMessage, anchor.Program / perMessage);
    program.push_back(ours.Program / perMessage);
    service.push_back(ours.Service / perMessage);
    bus.push_back(ours.Bus / perMessage);
    idleProgram.push_back(idle.Program / idle.Wall * 1000);
  }
  std::printf("%s: CPU us per message, medians of %d pairs of %d messages: program %.1f, service %.1f, "
              "bus daemon %.1f (left out); file output %.1f; taken out as idle: this program %.1f us per ms\n",
              APacing.Name, APacing.Pairs, APacing.Messages, Median(program), Median(service), Median(bus),
              Median(costs.Anchor), Median(idleProgram));
  char busShare[64];
  std::snprintf(busShare, sizeof busShare, " (bus daemon %.1f us beside)", Median(bus));
  PrintBenchRow(std::string("log service, ") + APacing.Name +
                    ": CPU per message (program + service; the bus daemon's share beside, left out) against the file "
                    "output",
                costs, "us", "<= 3", busShare);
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
  const TProcesses processes(static_cast<pid_t>(service.Pid()), static_cast<pid_t>(bus.DaemonPid()));
  for (const TPacing* pacing : {&Bursts, &Paced}) Measure(*pacing, processes, *fileOutput, serviceLines);
  return 0;
}
