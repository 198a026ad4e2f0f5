// The X screen the start-up benchmark starts its programs on: the caller's
// (DISPLAY), or else a virtual one of its own (Xvfb) with a window manager
// (openbox). Ends what it started, and nothing else.
#pragma once

#include <memory>
#include <string>

#include "ChildProcess.h"

class TPrivateDesk {
 public:
  // Uses DISPLAY when set; otherwise starts a screen and sets DISPLAY for
  // the children. Throws when a start fails.
  TPrivateDesk();
  ~TPrivateDesk();
  TPrivateDesk(const TPrivateDesk&) = delete;
  TPrivateDesk& operator=(const TPrivateDesk&) = delete;

  const std::string& Display() const { return FDisplay; }

 private:
  void StartScreen();
  void StartWindowManager();

  std::string FDisplay;
  std::unique_ptr<TChildProcess> FScreen, FWindowManager;
};

// In a child about to run another program: its output goes nowhere.
void DiscardOutput();
