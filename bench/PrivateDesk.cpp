/*
 * Supplies an X screen for benchmark children. It uses the caller's DISPLAY, or else starts Xvfb
 * on a display it reports through a pipe, exports DISPLAY, starts openbox and polls until the
 * window manager announces itself. The destructor ends only the children started here, window
 * manager first.
 */
#include "PrivateDesk.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "TopLevelMaps.h"

namespace {

// Starts Xvfb on a display it picks itself and answers the display's number.
std::string StartXvfb(std::unique_ptr<TChildProcess>& AChild) {
  int line[2];
  // Xvfb writes the display number it chose to the write end named by -displayfd.
  if (::pipe(line) != 0) throw std::runtime_error("pipe failed");
  const std::string descriptor = std::to_string(line[1]);
  AChild = std::make_unique<TChildProcess>([&] {
    ::close(line[0]);
    DiscardOutput();
    ::execlp("Xvfb", "Xvfb", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-displayfd", descriptor.c_str(),
             static_cast<char*>(nullptr));
    return 127;
  });
  ::close(line[1]);
  std::string number;
  char c;
  while (::read(line[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(line[0]);
  // An empty number means the pipe closed or broke before a digit arrived.
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  return number;
}

}  // namespace

void DiscardOutput() {
  const int nowhere = ::open("/dev/null", O_WRONLY);
  ::dup2(nowhere, STDOUT_FILENO);
  ::dup2(nowhere, STDERR_FILENO);
}

TPrivateDesk::TPrivateDesk() {
  const char* display = std::getenv("DISPLAY");
  if (display && *display)
    FDisplay = display;
  else
    StartScreen();
}

// Asked to end first, so that the X server removes its lock and socket.
TPrivateDesk::~TPrivateDesk() {
  // A child that is absent, or was never given a pid, is skipped.
  for (auto* child : {&FWindowManager, &FScreen}) {
    if (!*child || (*child)->Pid() <= 0) continue;
    ::kill((*child)->Pid(), SIGTERM);
    (*child)->Wait(std::chrono::seconds(5));
  }
}

void TPrivateDesk::StartScreen() {
  FDisplay = ":" + StartXvfb(FScreen);
  ::setenv("DISPLAY", FDisplay.c_str(), 1);
  StartWindowManager();
}

void TPrivateDesk::StartWindowManager() {
  FWindowManager = std::make_unique<TChildProcess>([] {
    DiscardOutput();
    ::execlp("openbox", "openbox", static_cast<char*>(nullptr));
    return 127;
  });
  TTopLevelMaps screen(FDisplay);
  // Polls up to 100 times at 50 ms, about 5 seconds in all.
  for (int i = 0; i < 100 && !screen.HasWindowManager(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (!screen.HasWindowManager()) throw std::runtime_error("openbox did not start");
}
