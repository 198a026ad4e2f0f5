// Calls per second through the bus to the chat agent module (GetId), against
// the log service's ToLog, each a flood of 10,000 calls in flight at once
// from a client process, interleaved in pairs on one private bus. Also the
// longest pause of the module's user-interface thread during its floods.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "LogServiceHarness.h"
#include "Vorn_VX_Agent_Chat_Bus.h"

namespace {

constexpr int Calls = 10000;
constexpr int Pairs = 7;

double Median(std::vector<double> AValues) {
  std::sort(AValues.begin(), AValues.end());
  return AValues[AValues.size() / 2];
}

QString ClientProgram() {
  return QString::fromStdString((LogServiceProgram().parent_path().parent_path() / "tests/bin/vx_bus_client").string());
}

// Runs one flood while this thread answers; calls per second as the client
// timed them. ALongestPause grows to the longest gap between ticks of a
// 1 ms timer on this thread.
double Flood(const char* AMode, const char* AName, double& ALongestPause) {
  QProcess client;
  QElapsedTimer gap;
  gap.start();
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, [&] { ALongestPause = std::max(ALongestPause, gap.restart() / 1.0); });
  ticks.start(1);
  client.start(ClientProgram(), {QLatin1String(AMode), QLatin1String(AName), QString::number(Calls)});
  client.waitForStarted(10000);
  while (client.state() != QProcess::NotRunning) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const QStringList output = QString::fromUtf8(client.readAllStandardOutput()).split(QLatin1Char(' '));
  if (output.size() != 2 || output[0].toInt() != Calls) {
    std::fprintf(stderr, "bench_module_bus: %s flood failed\n", AMode);
    return 0;
  }
  return Calls / (output[1].toDouble() / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TTempFolder folder;
  TPrivateSessionBus bus;
  QApplication app(argc, argv);
  TLogServiceProcess service(folder / "service.log");
  TComPtr<TVXAgentChat> module = CreateAutoObject<TVXAgentChat>(nullptr, nullptr, nullptr);
  module->Start();
  auto published = std::make_unique<TVXAgentChatBus>(*module);
  WaitForBusName("Vorn.VX.AgentChat.Work", true, std::chrono::seconds(10));

  std::vector<double> ours, anchor, ratios, pauses;
  for (int i = 0; i < Pairs; ++i) {
    double pause = 0, ignored = 0;
    ours.push_back(Flood("flood", "Vorn.VX.AgentChat.Work", pause));
    anchor.push_back(Flood("flood-log", "ZEL_LogSystem.Service_Work", ignored));
    pauses.push_back(pause);
    ratios.push_back(anchor.back() > 0 ? ours.back() / anchor.back() : 0);
  }
  std::printf("BENCH-ROW\tcalls per second through the bus (module GetId vs log service ToLog)\t%.0f/s\t%.0f/s\t%.2f (min %.2f)\t-\n",
              Median(ours), Median(anchor), Median(ratios), *std::min_element(ratios.begin(), ratios.end()));
  std::printf("BENCH-ROW\tlongest pause of the module's window thread during a flood of %d calls\t%.0f ms\t-\t-\t<= 100 ms\n",
              Calls, Median(pauses));
  published.reset();
  module->Stop();
  return 0;
}
