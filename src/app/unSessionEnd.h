// The end of the user's session as the program meets it: SIGTERM (a logout,
// a service manager's stop), SIGHUP (the terminal went away), SIGINT (Ctrl+C)
// and the session manager's request to save before the session ends. Each
// runs one action in the main loop; the program closes its main window then,
// which ends it as closing the window by hand does.
#pragma once

#include <QMetaObject>
#include <QSocketNotifier>

#include <signal.h>

#include <array>
#include <functional>
#include <memory>

class TSessionEnd {
 public:
  // Takes the signals over until destroyed (one its starter ignores, as
  // nohup does with SIGHUP, stays ignored). Needs the application object.
  explicit TSessionEnd(std::function<void()> AOnEnd);
  ~TSessionEnd();
  TSessionEnd(const TSessionEnd&) = delete;
  TSessionEnd& operator=(const TSessionEnd&) = delete;

  static constexpr std::array<int, 3> Signals = {SIGTERM, SIGHUP, SIGINT};

 private:
  // In the main loop, after a signal: empties the pipe, runs the action.
  void SignalArrived();

  std::function<void()> FOnEnd;
  // The handler only writes the signal into the pipe; its reading end wakes the loop.
  std::array<int, 2> FPipe = {-1, -1};
  std::unique_ptr<QSocketNotifier> FNotifier;
  std::array<struct sigaction, Signals.size()> FFormerActions{};
  QMetaObject::Connection FCommitData;
};
