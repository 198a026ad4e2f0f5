// What the start-up benchmarks share: each run is a fresh process started in
// a role; the role says "idle" on a line once its event loop first has
// nothing left to do and then ends, and the parent times the start up to
// that line.
#pragma once

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QProcess>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "unRunProgram.h"

inline constexpr char StartUpRoleVariable[] = "VX_STARTUP_ROLE";

// Reports once, when the loop first has nothing left to do, then runs AEnd.
inline void ReportIdleThenEnd(const std::function<void()>& AEnd) {
  auto* dispatcher = QAbstractEventDispatcher::instance();
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [connection, AEnd] {
    QObject::disconnect(*connection);
    std::fputs("idle\n", stdout);
    std::fflush(stdout);
    QTimer::singleShot(0, AEnd);
  });
}

// The program role: the program as its entry point runs it, its main window
// closed once the loop is idle.
inline int RunProgramUntilIdle(int argc, char** argv) {
  return RunProgram(argc, argv,
                    [](TFormMain& AMainForm) { ReportIdleThenEnd([&AMainForm] { AMainForm.Close(); }); });
}

// Seconds from starting AProgram in ARole to its "idle" line; negative on
// failure.
inline double TimeToIdle(const std::filesystem::path& AProgram, const char* ARole) {
  constexpr int TimeoutMs = 20000;
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(StartUpRoleVariable), QString::fromLatin1(ARole));
  if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  child.setProcessEnvironment(environment);
  const auto start = std::chrono::steady_clock::now();
  child.start(QString::fromStdString(AProgram.string()), {});
  while (!child.canReadLine())
    if (!child.waitForReadyRead(TimeoutMs)) return -1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!child.waitForFinished(TimeoutMs)) child.kill();
  return seconds;
}

struct TStartUpTotals {
  double Seconds = 0;
  int Runs = 0;
  double Mean() const { return Seconds / Runs; }
};

// Each iteration one start of AProgram in ARole, timed to its idle line and
// added to ATotals.
inline void MeasureStartUps(benchmark::State& AState, const std::filesystem::path& AProgram, const char* ARole,
                            TStartUpTotals& ATotals) {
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
