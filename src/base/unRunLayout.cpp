/*
 * Judges whether the program runs installed from the suffix of its executable's folder, and picks
 * the user's folders from that: an XDG base directory plus the program's subfolder when installed,
 * and a folder beside the executable otherwise.
 */
#include "unRunLayout.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "unPaths.h"

namespace {
constexpr std::u16string_view InstalledBinFolder = u"/lib/vxagentchat/bin/";
constexpr std::u16string_view UserFolderName = u"VXAgentChat/";

WideString HomeFolder() {
  // HOME counts only when absolute; otherwise the user database's home is used, and "/" when that
  // too is missing.
  if (const char* home = std::getenv("HOME"); home && *home == '/') return FromSysPath(home);
  const passwd* account = ::getpwuid(::getuid());
  return account && account->pw_dir ? FromSysPath(account->pw_dir) : WideString(u"/");
}

WideString InstalledOrBeside(const char* AVariable, std::u16string_view ADefaultUnderHome,
                             std::u16string_view ABesideFolder) {
  if (RunsInstalled()) return XdgFolder(AVariable, ADefaultUnderHome) + WideString(UserFolderName);
  return ExecutableFolder() + WideString(ABesideFolder);
}
}  // namespace

bool IsInstalledFolder(std::u16string_view AExecutableFolder) {
  // The delimiter is added first, so a folder given without one still matches.
  return IncludeTrailingPathDelimiter(AExecutableFolder).ends_with(InstalledBinFolder);
}

bool RunsInstalled() { return IsInstalledFolder(ExecutableFolder()); }

// Relative values are to be ignored, as the base directory rules say.
WideString XdgFolder(const char* AVariable, std::u16string_view ADefaultUnderHome) {
  if (const char* value = std::getenv(AVariable); value && *value == '/')
    return IncludeTrailingPathDelimiter(FromSysPath(value));
  return IncludeTrailingPathDelimiter(HomeFolder()) + IncludeTrailingPathDelimiter(ADefaultUnderHome);
}

WideString UserConfigFolder() { return InstalledOrBeside("XDG_CONFIG_HOME", u".config", u"Configs/"); }
WideString UserLogFolder() { return InstalledOrBeside("XDG_STATE_HOME", u".local/state", u"Logs/"); }
// The empty beside-folder makes it the executable's own folder.
WideString UserDataFolder() { return InstalledOrBeside("XDG_DATA_HOME", u".local/share", u""); }
