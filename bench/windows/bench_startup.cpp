// Start-up as a user meets it, for the program in a run layout with its
// knowledge base and its log service on the session bus, against
// startup_anchor, a bare Qt program that shows the same windows: the time
// from starting a program to all three of its windows mapped on an X screen
// with a window manager, the CPU time it took until then (steadier than the
// time on a busy machine), and, once it has settled (no CPU used for a
// while), its resident memory and the CPU time it took in all.
//
// The agent's dictionaries load on its worker thread once the windows are
// up, when it answers lines itself. They are kept out of the memory and
// settled-CPU rows by running the program twice per round: once with
// answers off in its configuration, which loads no dictionaries (nor makes
// the agent's mind, which registers its frame types) and does everything
// else, for the rows against the anchor, and once as installed (answers
// on), for the rows to the windows and for the dictionaries' own row: what
// the second adds to the first, in memory and CPU. The three
// starts of a round go in an order that turns from round to round; each
// figure is judged on the ratios (or differences) within rounds.
// Usage: bench_startup [rounds]
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include "LogServiceHarness.h"
#include "PairedCpuRuns.h"
#include "InstalledDesk.h"
#include "TopLevelMaps.h"
#include "e2e/RunLayout.h"

namespace {

using TClock = TTopLevelMaps::TClock;
constexpr int Windows = 3;

struct TStart {
  double Ms;          // from fork to the last window mapped
  double CpuToMapMs;  // CPU time of the process until then
  double RssMb;       // resident set once settled
  double PssMb;       // its proportional share, for comparison
  double CpuMs;       // CPU time until settled
};

double CpuMs(pid_t APid) { return ProcessCpuNs(APid) / 1e6; }

// Waits until APid has used under 0.2 ms of CPU in each of five 50 ms spans
// in a row (at most 10 s): timers that fire now and then do not count.
void WaitUntilSettled(pid_t APid) {
  double last = CpuMs(APid);
  int quiet = 0;
  for (int i = 0; i < 200 && quiet < 5; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double now = CpuMs(APid);
    quiet = now - last < 0.2 ? quiet + 1 : 0;
    last = now;
  }
}

// A field of /proc/PID/smaps_rollup, in MB.
double RollupMb(pid_t APid, const std::string& AField) {
  std::ifstream rollup("/proc/" + std::to_string(APid) + "/smaps_rollup");
  for (std::string name; rollup >> name;) {
    double kb = 0;
    if (name == AField + ":" && rollup >> kb) return kb / 1024;
    rollup.ignore(1 << 20, '\n');
  }
  return 0;
}

TStart StartOnce(TTopLevelMaps& AMaps, const fs::path& AProgram) {
  const auto started = TClock::now();
  TChildProcess child([&AProgram] {
    DiscardOutput();
    ::execl(AProgram.c_str(), AProgram.c_str(), static_cast<char*>(nullptr));
    return 127;
  });
  if (!AMaps.WaitForMapped(child.Pid(), Windows, started + std::chrono::seconds(20)))
    throw std::runtime_error(AProgram.string() + " did not map its windows");
  TStart result{std::chrono::duration<double, std::milli>(TClock::now() - started).count(), CpuMs(child.Pid()), 0,
                0, 0};
  WaitUntilSettled(child.Pid());
  result.RssMb = RollupMb(child.Pid(), "Rss");
  result.PssMb = RollupMb(child.Pid(), "Pss");
  result.CpuMs = CpuMs(child.Pid());
  // The program ends on SIGTERM as on closing its main window.
  ::kill(child.Pid(), SIGTERM);
  child.Wait(std::chrono::seconds(10));
  return result;
}

// The starts of one side, one per round.
using TSide = std::vector<TStart>;

TPairedCosts Paired(const TSide& AOurs, const TSide& AAnchor, double TStart::*AField) {
  TPairedCosts costs;
  for (size_t i = 0; i < AOurs.size(); ++i) costs.Add(AOurs[i].*AField, AAnchor[i].*AField);
  return costs;
}

// Medians of both sides, and median and minimum of the rounds' ratios.
void PrintRow(const char* APath, const TPairedCosts& ACosts, const char* AUnit, const char* AFormat,
              const char* ATarget) {
  const std::vector<double> ratios = ACosts.Ratios();
  char ourText[32], anchorText[32];
  std::snprintf(ourText, sizeof ourText, AFormat, Median(ACosts.Ours));
  std::snprintf(anchorText, sizeof anchorText, AFormat, Median(ACosts.Anchor));
  std::printf("BENCH-ROW\t%s\t%s %s\t%s %s\t%.2f (min %.2f)\t%s\n", APath, ourText, AUnit, anchorText, AUnit,
              Median(ratios), *std::min_element(ratios.begin(), ratios.end()), ATarget);
}

// What answering adds within each round, as the median of the differences.
double MedianAdded(const TSide& AAnswering, const TSide& AQuiet, double TStart::*AField) {
  std::vector<double> added;
  for (size_t i = 0; i < AAnswering.size(); ++i) added.push_back(AAnswering[i].*AField - AQuiet[i].*AField);
  return Median(added);
}

void PrintStart(const char* AName, const TStart& AStart) {
  std::printf(" %s %4.0f ms (CPU %3.0f ms) %4.1f MB RSS %4.1f MB PSS %3.0f ms CPU in all |", AName, AStart.Ms,
              AStart.CpuToMapMs, AStart.RssMb, AStart.PssMb, AStart.CpuMs);
}

struct TPrograms {
  fs::path Quiet, Anchor, Answering;
};

void RunRounds(int ARounds, const TPrograms& APrograms, TTopLevelMaps& AMaps) {
  TSide quiet, anchor, answering;
  const std::pair<const fs::path*, TSide*> sides[] = {
      {&APrograms.Quiet, &quiet}, {&APrograms.Anchor, &anchor}, {&APrograms.Answering, &answering}};
  for (int round = 0; round < ARounds; ++round) {
    for (int i = 0; i < 3; ++i) {
      const auto& [program, side] = sides[(round + i) % 3];
      side->push_back(StartOnce(AMaps, *program));
    }
    std::printf("round %2d:", round + 1);
    PrintStart("answers off", quiet.back());
    PrintStart("anchor", anchor.back());
    PrintStart("answers on", answering.back());
    std::printf("\n");
    std::fflush(stdout);
  }
  PrintRow("start-up to all windows mapped (X + WM)", Paired(answering, anchor, &TStart::Ms), "ms", "%.0f", "<= 1.1");
  PrintRow("CPU time to all windows mapped (X + WM)", Paired(answering, anchor, &TStart::CpuToMapMs), "ms", "%.0f",
           "<= 1.1");
  PrintRow("resident memory after start (RSS), without the dictionaries (answers off)",
           Paired(quiet, anchor, &TStart::RssMb), "MB", "%.1f", "<= 1.1");
  PrintRow("CPU time until settled, without the dictionaries (answers off)", Paired(quiet, anchor, &TStart::CpuMs),
           "ms", "%.0f", "<= 1.2");
  std::printf("BENCH-ROW\tthe agent's dictionaries at start (answers on against off): resident memory added; CPU\t"
              "+%.1f MB; %.0f ms\t-\t-\tloaded off the window thread\n",
              MedianAdded(answering, quiet, &TStart::RssMb), MedianAdded(answering, quiet, &TStart::CpuMs));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  try {
    // The program meets its log service as on a desktop where it is
    // installed: on the session bus, started by the bus on first use.
    const QCoreApplication application(argc, argv);
    const TInstalledDesk desk;
    const TRunLayout answering(TLaidOutProgram::BuiltProgram);
    const TRunLayout quiet(TLaidOutProgram::BuiltProgram);
    WriteBytes(quiet.ConfigFile(), "<Config><AgentChat><Answers>False</Answers></AgentChat></Config>");
    const TPrograms programs{quiet.Program(), fs::path(ToSysPath(ExecutablePath())).parent_path() / "startup_anchor",
                             answering.Program()};
    TTopLevelMaps maps(desk.Desk.Display());
    // The first start of the program adds the base frames to its knowledge
    // base and has the bus start the log service.
    StartOnce(maps, programs.Answering);
    StartOnce(maps, programs.Quiet);
    StartOnce(maps, programs.Anchor);
    RunRounds(rounds, programs, maps);
    KillBusNameOwner(ServiceNames[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_startup: %s\n", error.what());
    return 1;
  }
  return 0;
}
