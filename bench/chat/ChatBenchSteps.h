// What the chat benchmarks share: the program's environment on the private
// X screen, and steps of a running event loop taken the way a user's program
// meets them.
#pragma once

#include <QAbstractEventDispatcher>
#include <QProcessEnvironment>
#include <QTimer>

#include <functional>
#include <memory>

#include "PrivateDesk.h"

// The program's configuration with the agent's answers off: the window's
// path alone, without the reply (bench_chat_reply measures that).
inline constexpr char AnswersOffConfig[] = "<Config><AgentChat><Answers>False</Answers></AgentChat></Config>";

// This process's environment with the program shown on ADesk's screen.
inline QProcessEnvironment OnScreen(const TPrivateDesk& ADesk) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(ADesk.Display()));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  return environment;
}

// Runs the loop until a pass finds nothing to do.
inline void DrainEvents() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  for (int pass = 0; pass < 1000 && dispatcher->processEvents(QEventLoop::AllEvents); ++pass) {
  }
}

// Runs AWork once, when the loop first has nothing left to do.
inline void WhenFirstIdle(const std::function<void()>& AWork) {
  auto* dispatcher = QAbstractEventDispatcher::instance();
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [connection, AWork] {
    QObject::disconnect(*connection);
    QTimer::singleShot(0, AWork);
  });
}
