/*
 * Stand-alone process helpers: command-line switch tests, file-system checks and changes through
 * POSIX calls on UTF-8 paths from ToSysPath, the host name, write and copy loops that retry EINTR,
 * and a character position search.
 */
#include "unGlobals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "unPaths.h"

bool IsSwitch(std::string_view AArgument, std::string_view ASwitch) {
  return AArgument.size() >= 2 && (AArgument[0] == '-' || AArgument[0] == '/') &&
         SameTextAnsi(AArgument.substr(1), ASwitch);
}

bool FindSwitch(const std::vector<AnsiString>& AArguments, std::string_view ASwitch) {
  // Element 0 is the program's path; the min keeps begin() + 1 from passing end() on an empty
  // list.
  return std::any_of(AArguments.begin() + std::min<size_t>(AArguments.size(), 1), AArguments.end(),
                     [ASwitch](const AnsiString& AArgument) { return IsSwitch(AArgument, ASwitch); });
}

bool FolderExists(const WideString& AFolder) {
  struct stat st {};
  return !AFolder.empty() && ::stat(ToSysPath(AFolder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const WideString& AFileName) { return ::access(ToSysPath(AFileName).c_str(), F_OK) == 0; }

// Creates parents first by recursion on the name without its trailing delimiter. For "/a/b/" it
// reaches "/a", whose parent "/" strips to empty and counts as present, then makes "/a" and
// "/a/b". A failed mkdir still succeeds when the folder exists by then.
bool ForceFolder(const WideString& AFolder) {
  if (AFolder.empty()) return true;
  WideString name = AFolder;
  if (name.back() == PathDelim) name.pop_back();
  // The root folder plays the bare drive.
  if (name.empty() || FolderExists(name)) return true;
  const WideString parent = ExtractFilePath(name);
  if (parent == name) return true;
  if (!parent.empty() && !ForceFolder(parent)) return false;
  return ::mkdir(ToSysPath(name).c_str(), 0777) == 0 || FolderExists(name);
}

AnsiString GetLocalHostName() {
  char buffer[513] = {};
  // The zeroed buffer and one spare byte keep a terminator even when the name is cut.
  if (::gethostname(buffer, sizeof buffer - 1) != 0 || buffer[0] == '\0') return "localhost";
  return buffer;
}

bool WriteAll(int AHandle, std::string_view ABytes) {
  while (!ABytes.empty()) {
    const ssize_t written = ::write(AHandle, ABytes.data(), ABytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, so the loop cannot spin.
    if (written <= 0) return false;
    ABytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool CopyFileContents(const WideString& ASource, const WideString& ADestination) {
  const int in = ::open(ToSysPath(ASource).c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = ::open(ToSysPath(ADestination).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  bool ok = out >= 0;
  char buffer[65536];
  while (ok) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    ok = WriteAll(out, std::string_view(buffer, static_cast<size_t>(got)));
  }
  // Close can report write errors, so a failed close of the destination fails the copy.
  if (out >= 0 && ::close(out) != 0) ok = false;
  ::close(in);
  return ok;
}

int32_t LastCharPos(std::u16string_view AText, WideChar AChar) {
  const size_t pos = AText.rfind(AChar);
  return pos == std::u16string_view::npos ? 0 : static_cast<int32_t>(pos + 1);
}

AnsiString SystemErrorText(int AErrorCode) {
  char buffer[256];
  // The GNU form answers a text that may or may not lie in the buffer.
  return Utf8ToAnsi(::strerror_r(AErrorCode, buffer, sizeof buffer));
}

bool AddToLogSafely(const TAddToLog& ALog, TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                    const TVarRecs& AParams) noexcept {
  if (!ALog) return false;
  try {
    return ALog(AGroup, AType, AStrMsg, AParams);
  } catch (...) {
    return false;
  }
}
