/*
 * Splits file names at the last '/', found by NamePos, and reads the executable's path from
 * /proc/self/exe; system paths are UTF-8.
 */
#include "unPaths.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

namespace {
// Index where the name part starts: 3 for "/a/b.txt", 0 without a delimiter.
size_t NamePos(std::u16string_view AFileName) {
  const size_t slash = AFileName.rfind(PathDelim);
  return slash == std::u16string_view::npos ? 0 : slash + 1;
}
}  // namespace

WideString ExtractFilePath(std::u16string_view AFileName) { return WideString(AFileName.substr(0, NamePos(AFileName))); }

WideString ExtractFileName(std::u16string_view AFileName) { return WideString(AFileName.substr(NamePos(AFileName))); }

WideString ExtractFileExt(std::u16string_view AFileName) {
  const size_t name = NamePos(AFileName);
  const size_t dot = AFileName.rfind(u'.');
  // A dot before the name part belongs to a folder, so "/a.d/file" has no extension.
  return dot == std::u16string_view::npos || dot < name ? WideString() : WideString(AFileName.substr(dot));
}

WideString ChangeFileExt(std::u16string_view AFileName, std::u16string_view AExt) {
  const size_t name = NamePos(AFileName);
  size_t dot = AFileName.rfind(u'.');
  if (dot == std::u16string_view::npos || dot < name) dot = AFileName.size();
  return WideString(AFileName.substr(0, dot)) + WideString(AExt);
}

WideString IncludeTrailingPathDelimiter(std::u16string_view AFolder) {
  WideString result(AFolder);
  if (result.empty() || result.back() != PathDelim) result.push_back(PathDelim);
  return result;
}

WideString ExecutablePath() {
  char buffer[PATH_MAX];
  // readlink writes no terminator, so its length is used; failure or zero length gives an empty
  // path.
  const ssize_t len = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return len > 0 ? FromSysPath(std::string_view(buffer, static_cast<size_t>(len))) : WideString();
}

WideString ExecutableFolder() { return ExtractFilePath(ExecutablePath()); }

WideString ProgramBaseName(std::u16string_view AExecutablePath) {
  constexpr std::u16string_view WindowsExtension = u".exe";
  std::u16string_view name = AExecutablePath.substr(NamePos(AExecutablePath));
  const auto sameLetter = [](char16_t ALower, char16_t AChar) {
    return AChar == ALower || AChar == ALower - (u'a' - u'A');
  };
  // The name must be longer than ".exe", so a bare ".exe" stays; sameLetter accepts each lowercase
  // letter or its capital.
  if (name.size() > WindowsExtension.size() &&
      std::equal(WindowsExtension.begin(), WindowsExtension.end(), name.end() - WindowsExtension.size(), sameLetter))
    name.remove_suffix(WindowsExtension.size());
  return WideString(name);
}

std::string ToSysPath(std::u16string_view APath) { return WideToUtf8(APath); }
WideString FromSysPath(std::string_view APath) { return Utf8ToWide(APath); }
