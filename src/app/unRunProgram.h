// The program from start to exit: the application, the program object, the
// main window and the message loop. The entry point runs it; so do the tests
// and benchmarks that need the whole program.
#pragma once

#include <functional>

#include "unMain.h"

// Called once the main window is shown, right before the message loop runs.
using TMainFormShown = std::function<void(TFormMain& AMainForm)>;

// Runs the program with the command line argc/argv and answers its exit
// code. AOnShown lets a test or benchmark drive or end the run; the program
// itself passes none.
int RunProgram(int argc, char** argv, const TMainFormShown& AOnShown = nullptr);
