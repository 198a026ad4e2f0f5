// Where the program keeps its files. Run from its build tree (or any copy of
// that layout), everything lies beside the executable. Installed, the
// executable lies in "<prefix>/lib/vxagentchat/bin/" and each user's own files
// go to the user's XDG folders; the shared files (description database,
// workgroup file, check library) are read from the installation in both cases.
#pragma once

#include <string_view>

#include "unStrings.h"

// Whether an executable in AExecutableFolder runs installed: the folder is
// "lib/vxagentchat/bin/" under some prefix. The rule needs no knowledge of the
// prefix and does not depend on who runs the program.
bool IsInstalledFolder(std::u16string_view AExecutableFolder);
// IsInstalledFolder for the running executable.
bool RunsInstalled();

// An XDG base directory: the variable when it holds an absolute path,
// otherwise $HOME (or the user database's home) with ADefaultUnderHome.
// Answered with a trailing separator.
WideString XdgFolder(const char* AVariable, std::u16string_view ADefaultUnderHome);

// The folders of the user's own files, each with a trailing separator:
// the configuration ("Configs/" beside the executable, or
// $XDG_CONFIG_HOME/VXAgentChat/), the log file ("Logs/" or
// $XDG_STATE_HOME/VXAgentChat/), and the folder holding the knowledge base's
// "DB/" (the executable's, or $XDG_DATA_HOME/VXAgentChat/).
WideString UserConfigFolder();
WideString UserLogFolder();
WideString UserDataFolder();
