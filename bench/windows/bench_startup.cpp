// Start-up: from process start to the main and log windows shown and the
// event loop idle, for the program as its entry point runs it (without a
// knowledge base beside it) and for a minimal Qt program showing two windows
// with the same controls. Each run is a fresh process (this program, copied
// into a temporary folder, in a child role).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>

#include "ChildProcess.h"
#include "StartUpTiming.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

int RunMinimalRole(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget main;
  main.move(191, 99);
  main.resize(118, 255);
  const char* captions[] = {"Regist", "UnRegist", "Show", "Log"};
  for (int i = 0; i < 4; ++i) (new QPushButton(captions[i], &main))->setGeometry(0, 16 * i, 75, 16);
  QWidget log;
  log.setGeometry(0, 600, 800, 170);
  auto* tree = new QTreeWidget(&log);
  tree->setGeometry(0, 0, 800, 170);
  (new QPlainTextEdit(&log))->hide();
  (new QFrame(&log))->hide();
  log.show();
  main.show();
  ReportIdleThenEnd([] { QCoreApplication::quit(); });
  return application.exec();
}

TStartUpTotals GProgram, GMinimal;

void StartUp(benchmark::State& AState, const char* ARole, TStartUpTotals& ATotals) {
  TTempFolder folder;
  const fs::path copy = folder.Path() / "VXAgentChat";
  CopyThisProgram(copy);
  MeasureStartUps(AState, copy, ARole, ATotals);
}

void BM_StartUpProgram(benchmark::State& AState) { StartUp(AState, "program", GProgram); }
void BM_StartUpMinimalQt(benchmark::State& AState) { StartUp(AState, "minimal", GMinimal); }
BENCHMARK(BM_StartUpMinimalQt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartUpProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  const QByteArray role = qgetenv(StartUpRoleVariable);
  if (role == "program") return RunProgramUntilIdle(argc, argv);
  if (role == "minimal") return RunMinimalRole(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (GProgram.Runs > 0 && GMinimal.Runs > 0)
    std::printf("start-up ratio program / minimal Qt: %.2f (target at most 1.5)\n", GProgram.Mean() / GMinimal.Mean());
  return 0;
}
