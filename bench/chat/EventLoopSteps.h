// Steps of a running event loop that the chat benchmarks take the way a
// user's program meets them.
#pragma once

#include <QAbstractEventDispatcher>
#include <QTimer>

#include <functional>
#include <memory>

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
