// Start-up: from process start to the main and log windows shown and the
// event loop idle, for the program's main window and for a minimal Qt
// program showing two windows with the same controls. Each run is a fresh
// process (this program, copied into a temporary folder, in a child role).
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include <stdlib.h>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "unMain.h"

namespace fs = std::filesystem;

namespace {

// Reports once, when the loop first has nothing left to do, then ends.
void ReportIdleThenEnd(const std::function<void()>& AEnd) {
  auto* dispatcher = QAbstractEventDispatcher::instance();
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [connection, AEnd] {
    QObject::disconnect(*connection);
    std::fputs("idle\n", stdout);
    std::fflush(stdout);
    QTimer::singleShot(0, AEnd);
  });
}

int RunProgramRole(int argc, char** argv) {
  TApplication application(argc, argv);
  TFormPtr<TFormMain> form(new TFormMain);
  application.SetMainForm(form.get());
  form->Show();
  ReportIdleThenEnd([&form] { form->Close(); });
  return application.Run();
}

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

double GProgramSeconds = 0, GMinimalSeconds = 0;
int GProgramRuns = 0, GMinimalRuns = 0;

// Seconds from starting the child to its "idle" line; negative on failure.
double TimeToIdle(const fs::path& AProgram, const char* ARole) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("VX_STARTUP_ROLE"), QString::fromLatin1(ARole));
  if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::SeparateChannels);
  const auto start = std::chrono::steady_clock::now();
  child.start(QString::fromStdString(AProgram.string()), {});
  while (!child.canReadLine())
    if (!child.waitForReadyRead(10000)) return -1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!child.waitForFinished(10000)) child.kill();
  return seconds;
}

void StartUp(benchmark::State& AState, const char* ARole, double& ATotal, int& ARuns) {
  TTempFolder folder;
  const fs::path copy = folder.Path() / "VXAgentChat";
  CopyThisProgram(copy);
  for (auto _ : AState) {
    const double seconds = TimeToIdle(copy, ARole);
    if (seconds < 0) {
      AState.SkipWithError("the child did not reach an idle loop");
      return;
    }
    AState.SetIterationTime(seconds);
    ATotal += seconds;
    ++ARuns;
  }
}

void BM_StartUpProgram(benchmark::State& AState) { StartUp(AState, "program", GProgramSeconds, GProgramRuns); }
void BM_StartUpMinimalQt(benchmark::State& AState) { StartUp(AState, "minimal", GMinimalSeconds, GMinimalRuns); }
BENCHMARK(BM_StartUpMinimalQt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartUpProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  const QByteArray role = qgetenv("VX_STARTUP_ROLE");
  if (role == "program") return RunProgramRole(argc, argv);
  if (role == "minimal") return RunMinimalRole(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (GProgramRuns > 0 && GMinimalRuns > 0)
    std::printf("start-up ratio program / minimal Qt: %.2f (target at most 1.5)\n",
                (GProgramSeconds / GProgramRuns) / (GMinimalSeconds / GMinimalRuns));
  return 0;
}
