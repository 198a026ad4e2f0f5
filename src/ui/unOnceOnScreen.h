// Runs an action once a window is on the screen: work that can wait for the
// windows (opening a knowledge base, loading dictionaries) then does not
// compete with showing them. A window that is not shown does not hold the
// action back, nor does one that the screen never shows (minimised, or a
// window manager that is slow to map it): Longest is the most it waits.
// User-interface thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>

class QWidget;

class TOnceOnScreen : public QObject {
 public:
  static constexpr std::chrono::milliseconds Longest{1000};

  // From the event loop: AAction runs as soon as AWindow is exposed, at once
  // when it is not visible or already exposed, and after Longest at the
  // latest. Destroyed before then, the action is dropped.
  TOnceOnScreen(QWidget* AWindow, std::function<void()> AAction);

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void Check();
  void Run();

  QPointer<QWidget> FWindow;
  std::function<void()> FAction;
  QTimer FLatest;
};
