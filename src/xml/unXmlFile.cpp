// Documents and their files: reading a file line by line into the scanner,
// and saving through a temporary file so that a failed save never leaves a
// half-written or empty file behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "unExceptions.h"
#include "unGlobals.h"
#include "unPaths.h"
#include "unXml.h"
#include "unXmlText.h"

namespace {

// Closes a descriptor when it goes out of scope.
class TFileHandle {
 public:
  explicit TFileHandle(int AHandle) : FHandle(AHandle) {}
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  ~TFileHandle() {
    if (FHandle >= 0) ::close(FHandle);
  }
  int Get() const noexcept { return FHandle; }
  bool Valid() const noexcept { return FHandle >= 0; }
  // Closes now; false when the close reports an error (a late write error).
  bool Close() noexcept {
    const int handle = FHandle;
    FHandle = -1;
    return ::close(handle) == 0;
  }

 private:
  int FHandle;
};

// The bytes of a file; false when it cannot be opened for reading (missing,
// not allowed, a folder). A failure while reading raises EInOutError.
bool ReadFileBytes(const WideString& AFileName, std::string& ABytes) {
  TFileHandle file(::open(ToSysPath(AFileName).c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.Valid()) return false;
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  ABytes.clear();
  if (S_ISREG(info.st_mode)) ABytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
    if (count == 0) return true;
    if (count < 0) {
      if (errno == EINTR) continue;
      throw EInOutError("Ошибка чтения файла \""_ansi + WideToAnsi(AFileName) + "\": " + std::strerror(errno));
    }
    ABytes.append(buffer, static_cast<size_t>(count));
  }
}

// Lines end at LF (a CR before it belongs to the line end); each line is
// trimmed and the lines are joined with nothing between them.
WideString JoinTrimmedLines(std::string_view ABytes) {
  const WideString all = AnsiToWide(ABytes);
  const std::u16string_view text(all);
  WideString result;
  result.reserve(text.size());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = FindXmlChar(text, start, u'\n');
    const size_t next = end == std::u16string_view::npos ? text.size() : end + 1;
    if (end == std::u16string_view::npos) end = text.size();
    std::u16string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    result.append(TrimXmlView(line, xtBoth));
    start = next;
  }
  return result;
}

// A new, empty file beside APath with a name no one else uses.
int CreateTemporaryBeside(const std::string& APath, std::string& ATempPath) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    ATempPath = APath + ".~" + std::to_string(::getpid()) + "." + std::to_string(counter++);
    const int handle = ::open(ATempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (handle >= 0 || errno != EEXIST) return handle;
  }
  return -1;
}

void SyncFolderOf(const std::string& APath) {
  const size_t slash = APath.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : APath.substr(0, slash);
  TFileHandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.Valid()) ::fsync(handle.Get());
}

// Writes ABytes into a temporary file beside APath and renames it over
// APath. An old file keeps its permissions; on any failure it stays as it
// was and the temporary file is removed.
bool ReplaceFileContents(const std::string& APath, std::string_view ABytes) {
  if (APath.empty()) return false;
  std::string tempPath;
  TFileHandle file(CreateTemporaryBeside(APath, tempPath));
  if (!file.Valid()) return false;
  struct stat old {};
  const bool kept = ::stat(APath.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const bool written = (!kept || ::fchmod(file.Get(), old.st_mode & 07777) == 0) && WriteAll(file.Get(), ABytes) &&
                       ::fsync(file.Get()) == 0 && file.Close() && ::rename(tempPath.c_str(), APath.c_str()) == 0;
  if (!written) {
    ::unlink(tempPath.c_str());
    return false;
  }
  SyncFolderOf(APath);
  return true;
}

}  // namespace

bool TVornXmlDocument1::LoadFromFile(const WideString& AFileName) {
  const WideString name = AFileName.empty() ? FileName : AFileName;
  if (FileName.empty()) FileName = name;
  AddToLog(lgGeneral, ltInformation, "Загрузка XML файла \"%s\""_ansi, {name});
  std::string bytes;
  if (!ReadFileBytes(name, bytes)) return false;
  return LoadXml(JoinTrimmedLines(bytes));
}

bool TVornXmlDocument1::SaveToFile(const WideString& AFileName) {
  try {
    AnsiString bytes = WideToAnsi(GetXml());
    bytes.append("\r\n");
    return ReplaceFileContents(ToSysPath(AFileName.empty() ? FileName : AFileName), bytes);
  } catch (const std::exception&) {
    return false;
  }
}
