// Lets posted events (show, resize, deferred work) reach the widgets.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>

inline void ProcessEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}
