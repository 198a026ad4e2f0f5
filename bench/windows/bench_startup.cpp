// Start-up as a user meets it: the time from starting a program to all three
// of its windows mapped on an X screen with a window manager, the CPU time
// its threads took until then (steadier than the time on a busy machine),
// and its resident memory once it has settled (no CPU used for a while),
// for the program in a run layout with its knowledge base and its log
// service on the session bus, and for startup_anchor, a bare Qt program
// that shows the same windows. The two start in turn, in pairs whose order
// alternates; each figure is judged on the ratios of the pairs.
// Usage: bench_startup [pairs]
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include "LogServiceHarness.h"
#include "PrivateDesk.h"
#include "TopLevelMaps.h"
#include "e2e/RunLayout.h"

namespace {

using TClock = TTopLevelMaps::TClock;
constexpr int Windows = 3;

struct TStart {
  double Ms;          // from fork to the last window mapped
  double CpuToMapMs;  // CPU time of all its threads until then
  double RssMb;       // resident set once settled
  double PssMb;       // its proportional share, for comparison
  double CpuMs;       // CPU time until settled
};

// CPU time of all threads of a process so far, in ms (the scheduler's
// count, finer than the clock ticks of /proc/PID/stat).
double ThreadsCpuMs(pid_t APid) {
  double ns = 0;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(APid) + "/task")) {
    std::ifstream schedstat(task.path() / "schedstat");
    double running = 0;
    if (schedstat >> running) ns += running;
  }
  return ns / 1e6;
}

// User plus system CPU time of a process, in clock ticks.
long CpuTicks(pid_t APid) {
  std::ifstream stat("/proc/" + std::to_string(APid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;
  long user = 0, system = 0;
  fields >> user >> system;
  return user + system;
}

// Waits until APid has used no CPU for a quarter of a second (at most 5 s).
void WaitUntilSettled(pid_t APid) {
  long last = CpuTicks(APid);
  int quiet = 0;
  for (int i = 0; i < 100 && quiet < 5; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const long now = CpuTicks(APid);
    quiet = now == last ? quiet + 1 : 0;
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
  TStart result{std::chrono::duration<double, std::milli>(TClock::now() - started).count(),
                ThreadsCpuMs(child.Pid()), 0, 0, 0};
  WaitUntilSettled(child.Pid());
  result.RssMb = RollupMb(child.Pid(), "Rss");
  result.PssMb = RollupMb(child.Pid(), "Pss");
  result.CpuMs = CpuTicks(child.Pid()) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
  // The program ends on SIGTERM as on closing its main window.
  ::kill(child.Pid(), SIGTERM);
  child.Wait(std::chrono::seconds(10));
  return result;
}

double Median(std::vector<double> AValues) {
  std::sort(AValues.begin(), AValues.end());
  const size_t n = AValues.size();
  return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

// Medians of both sides, and median and minimum of the pairs' ratios.
void PrintRow(const char* APath, const std::vector<TStart>& AOurs, const std::vector<TStart>& AAnchor,
              double TStart::*AField, const char* AUnit, const char* AFormat) {
  std::vector<double> ours, anchor, ratios;
  for (size_t i = 0; i < AOurs.size(); ++i) {
    ours.push_back(AOurs[i].*AField);
    anchor.push_back(AAnchor[i].*AField);
    ratios.push_back(ours.back() / anchor.back());
  }
  char ourText[32], anchorText[32];
  std::snprintf(ourText, sizeof ourText, AFormat, Median(ours));
  std::snprintf(anchorText, sizeof anchorText, AFormat, Median(anchor));
  std::printf("BENCH-ROW\t%s\t%s %s\t%s %s\t%.2f (min %.2f)\t<= 1.1\n", APath, ourText, AUnit, anchorText, AUnit,
              Median(ratios), *std::min_element(ratios.begin(), ratios.end()));
}

// Alternating which side starts first.
void RunPairs(int APairs, const fs::path& AProgram, const fs::path& AAnchor, TTopLevelMaps& AMaps) {
  std::vector<TStart> ours, bare;
  for (int i = 0; i < APairs; ++i) {
    const bool ourFirst = i % 2 == 0;
    const TStart first = StartOnce(AMaps, ourFirst ? AProgram : AAnchor);
    const TStart second = StartOnce(AMaps, ourFirst ? AAnchor : AProgram);
    ours.push_back(ourFirst ? first : second);
    bare.push_back(ourFirst ? second : first);
    const TStart& o = ours.back();
    const TStart& b = bare.back();
    std::printf("pair %2d: program %4.0f ms (CPU %3.0f ms) %4.1f MB RSS %4.1f MB PSS %3.0f ms CPU in all | "
                "anchor %4.0f ms (CPU %3.0f ms) %4.1f MB RSS %4.1f MB PSS %3.0f ms CPU in all\n",
                i + 1, o.Ms, o.CpuToMapMs, o.RssMb, o.PssMb, o.CpuMs, b.Ms, b.CpuToMapMs, b.RssMb, b.PssMb, b.CpuMs);
    std::fflush(stdout);
  }
  PrintRow("start-up to all windows mapped (X + WM)", ours, bare, &TStart::Ms, "ms", "%.0f");
  PrintRow("CPU time to all windows mapped (X + WM)", ours, bare, &TStart::CpuToMapMs, "ms", "%.0f");
  PrintRow("resident memory after start (RSS)", ours, bare, &TStart::RssMb, "MB", "%.1f");
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  try {
    // The program meets its log service as on a desktop where it is
    // installed: on the session bus, started by the bus on first use.
    const QCoreApplication application(argc, argv);
    const TTempFolder folder;
    TPrivateSessionBus bus;
    ::setenv("VX_BUILD_DIR", BuildDir().c_str(), 0);
    bus.InstallActivation(folder / "ZEL_LogSystem.log");
    const TPrivateDesk desk;
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    const TRunLayout layout(TLaidOutProgram::BuiltProgram);
    const fs::path anchor = fs::path(ToSysPath(ExecutablePath())).parent_path() / "startup_anchor";
    TTopLevelMaps maps(desk.Display());
    // The first start of the program adds the base frames to its knowledge
    // base and has the bus start the log service.
    StartOnce(maps, layout.Program());
    StartOnce(maps, anchor);
    RunPairs(pairs, layout.Program(), anchor, maps);
    KillBusNameOwner(ServiceNames[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_startup: %s\n", error.what());
    return 1;
  }
  return 0;
}
