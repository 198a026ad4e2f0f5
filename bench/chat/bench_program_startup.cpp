// Start-up of the whole program in a run layout with its knowledge base:
// from process start to the main, log and chat windows shown, the knowledge
// base opened and the event loop idle. Compared with the minimal Qt program
// of the windows start-up benchmark, which is run and timed the same way.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "StartUpTiming.h"
#include "e2e/RunLayout.h"

namespace {

TStartUpTotals GProgram, GMinimal;

void StartUpProgram(benchmark::State& AState) {
  const TRunLayout layout;
  MeasureStartUps(AState, layout.Program(), "program", GProgram);
}

void StartUpMinimalQt(benchmark::State& AState) {
  MeasureStartUps(AState, BuildDir() / "bench" / "bench_windows_startup", "minimal", GMinimal);
}

BENCHMARK(StartUpMinimalQt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(StartUpProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv(StartUpRoleVariable) == "program") return RunProgramUntilIdle(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (GProgram.Runs > 0 && GMinimal.Runs > 0)
    std::printf("start-up ratio program with knowledge base / minimal Qt: %.2f (target at most 2)\n",
                GProgram.Mean() / GMinimal.Mean());
  return 0;
}
