#include "unSessionEnd.h"

#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>

#include <atomic>
#include <cerrno>

namespace {

// The pipe's writing end for the handler; one session end at a time.
std::atomic<int> SignalPipe{-1};

extern "C" void NoteSignal(int ASignal) {
  const int savedError = errno;
  const unsigned char number = static_cast<unsigned char>(ASignal);
  // A full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t written = ::write(SignalPipe.load(), &number, 1);
  errno = savedError;
}

}  // namespace

TSessionEnd::TSessionEnd(std::function<void()> AOnEnd) : FOnEnd(std::move(AOnEnd)) {
  // Qt sends it from the session manager's save request; what the window
  // does on closing is exactly the saving asked for.
  FCommitData = QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, [this] { FOnEnd(); });
  // Without a pipe (no descriptors left) the signals keep their defaults.
  if (::pipe2(FPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;
  SignalPipe = FPipe[1];
  FNotifier = std::make_unique<QSocketNotifier>(FPipe[0], QSocketNotifier::Read);
  QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { SignalArrived(); });
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < Signals.size(); ++i) {
    ::sigaction(Signals[i], nullptr, &FFormerActions[i]);
    if (FFormerActions[i].sa_handler != SIG_IGN) ::sigaction(Signals[i], &action, nullptr);
  }
}

TSessionEnd::~TSessionEnd() {
  QObject::disconnect(FCommitData);
  if (!FNotifier) return;
  for (size_t i = 0; i < Signals.size(); ++i) ::sigaction(Signals[i], &FFormerActions[i], nullptr);
  SignalPipe = -1;
  FNotifier.reset();
  ::close(FPipe[0]);
  ::close(FPipe[1]);
}

void TSessionEnd::SignalArrived() {
  unsigned char numbers[64];
  while (::read(FPipe[0], numbers, sizeof numbers) > 0) {
  }
  FOnEnd();
}
