// What the program tells about itself: the switches it answers without a
// display ("--version" and "--help" print and end the program before any
// window is made), and the icon of its windows.
#pragma once

#include <QIcon>

#include <ostream>

// Prints the version or the usage to AOut when one of argv[1..] is
// "--version" or "--help" (help wins), and answers whether it did.
bool AnswerInfoSwitch(int argc, char** argv, std::ostream& AOut);
// Whether every one of argv[1..] is an option the program or Qt takes (the
// automation switches, Qt's own options with their values); when not, names
// the first other one and prints the usage to AErr.
bool ArgumentsKnown(int argc, char** argv, std::ostream& AErr);

// The program's icon (the launcher's, in fixed sizes) for all its windows;
// needs the application.
QIcon ProgramIcon();
