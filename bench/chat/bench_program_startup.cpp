// Start-up of the whole program in a run layout with its knowledge base:
// from process start to the main, log and chat windows shown, the knowledge
// base opened and the event loop idle. Compared with the minimal Qt program
// of the windows start-up benchmark, which is run and timed the same way.
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QProcess>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>

#include "e2e/RunLayout.h"
#include "unMain.h"
#include "unProgram.h"

namespace {

constexpr char RoleVariable[] = "VX_STARTUP_ROLE";

// As the program entry does, then ends once the loop has nothing left to do.
int RunProgramRole(int argc, char** argv) {
  TApplication application(argc, argv);
  const auto program = std::make_unique<TProgram>();
  TFormPtr<TFormMain> form(new TFormMain);
  application.SetMainForm(form.get());
  form->Show();
  auto idle = std::make_shared<QMetaObject::Connection>();
  *idle = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                           [idle, &form] {
                             QObject::disconnect(*idle);
                             std::fputs("idle\n", stdout);
                             std::fflush(stdout);
                             QTimer::singleShot(0, form.get(), [&form] { form->Close(); });
                           });
  return application.Run();
}

// Seconds from starting AProgram in ARole to its "idle" line; negative on failure.
double TimeToIdle(const fs::path& AProgram, const char* ARole) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(RoleVariable), QString::fromLatin1(ARole));
  if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  child.setProcessEnvironment(environment);
  const auto start = std::chrono::steady_clock::now();
  child.start(QString::fromStdString(AProgram.string()), {});
  while (!child.canReadLine())
    if (!child.waitForReadyRead(20000)) return -1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!child.waitForFinished(20000)) child.kill();
  return seconds;
}

struct TTotals {
  double Seconds = 0;
  int Runs = 0;
  double Mean() const { return Seconds / Runs; }
};
TTotals GProgram, GMinimal;

void Measure(benchmark::State& AState, const fs::path& AProgram, const char* ARole, TTotals& ATotals) {
  for (auto _ : AState) {
    const double seconds = TimeToIdle(AProgram, ARole);
    if (seconds < 0) {
      AState.SkipWithError("the child did not reach an idle loop");
      return;
    }
    AState.SetIterationTime(seconds);
    ATotals.Seconds += seconds;
    ++ATotals.Runs;
  }
}

void StartUpProgram(benchmark::State& AState) {
  const TRunLayout layout;
  Measure(AState, layout.Program(), "program", GProgram);
}

void StartUpMinimalQt(benchmark::State& AState) {
  Measure(AState, BuildDir() / "bench" / "bench_windows_startup", "minimal", GMinimal);
}

BENCHMARK(StartUpMinimalQt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(StartUpProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv(RoleVariable) == "program") return RunProgramRole(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (GProgram.Runs > 0 && GMinimal.Runs > 0)
    std::printf("start-up ratio program with knowledge base / minimal Qt: %.2f (target at most 2)\n",
                GProgram.Mean() / GMinimal.Mean());
  return 0;
}
