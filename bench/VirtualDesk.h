// An X screen with a window manager for a benchmark's children: the screen
// named by DISPLAY when there is one, otherwise a private Xvfb with openbox
// that lives as long as this object (only the processes started here are
// ended).
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

class TVirtualDesk {
 public:
  TVirtualDesk() {
    const QString display = qEnvironmentVariable("DISPLAY");
    if (!display.isEmpty()) {
      FDisplay = display;
      return;
    }
    const int number = FreeDisplayNumber();
    FDisplay = QStringLiteral(":%1").arg(number);
    FServer = Start(QStringLiteral("Xvfb"), {FDisplay, QStringLiteral("-screen"), QStringLiteral("0"),
                                             QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                             QStringLiteral("tcp")});
    WaitForScreen(number);
    FWindowManager = Start(QStringLiteral("openbox"), {});
    // The window manager takes over the screen before the first window maps.
    QThread::msleep(500);
  }
  TVirtualDesk(const TVirtualDesk&) = delete;
  TVirtualDesk& operator=(const TVirtualDesk&) = delete;
  ~TVirtualDesk() {
    Stop(FWindowManager);
    Stop(FServer);
  }

  QString Display() const { return FDisplay; }
  bool Private() const { return FServer != nullptr; }

  // The environment of a child on this screen.
  QProcessEnvironment Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), FDisplay);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
  }

 private:
  // A display number no other X server holds.
  static int FreeDisplayNumber() {
    for (;;) {
      const int number = 90 + static_cast<int>(QRandomGenerator::global()->bounded(400));
      const std::string n = std::to_string(number);
      if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) && !std::filesystem::exists("/tmp/.X" + n + "-lock"))
        return number;
    }
  }

  std::unique_ptr<QProcess> Start(const QString& AProgram, const QStringList& AArguments) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), FDisplay);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(AProgram, AArguments);
    if (!process->waitForStarted())
      throw std::runtime_error("cannot start " + AProgram.toStdString() + " (install xvfb and openbox)");
    return process;
  }

  void WaitForScreen(int ANumber) const {
    const std::filesystem::path socket = "/tmp/.X11-unix/X" + std::to_string(ANumber);
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) QThread::msleep(50);
    if (!std::filesystem::exists(socket)) throw std::runtime_error("the virtual X screen did not start");
  }

  static void Stop(const std::unique_ptr<QProcess>& AProcess) {
    if (!AProcess || AProcess->state() == QProcess::NotRunning) return;
    AProcess->terminate();
    if (!AProcess->waitForFinished(3000)) AProcess->kill();
    AProcess->waitForFinished(3000);
  }

  QString FDisplay;
  std::unique_ptr<QProcess> FServer;
  std::unique_ptr<QProcess> FWindowManager;
};
