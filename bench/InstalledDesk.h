// A desktop as the program meets it where it is installed, for benchmarks
// that start it as a process: a private session bus on which the bus starts
// the log service on first use (writing to a file in a temporary folder),
// and a private X screen with a window manager, which the Qt programs
// started from then on use.
#pragma once

#include <cstdlib>

#include "LogServiceHarness.h"
#include "PrivateDesk.h"
#include "TempFolder.h"
#include "e2e/RunLayout.h"

struct TInstalledDesk {
  TInstalledDesk() {
    ::setenv("VX_BUILD_DIR", BuildDir().c_str(), 0);
    Bus.InstallActivation(Folder / "ZEL_LogSystem.log");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  }

  const TTempFolder Folder;
  TPrivateSessionBus Bus;
  const TPrivateDesk Desk;
};
