// Documents and their files: reading a file line by line into the scanner,
// and saving through a temporary file so that a failed save never leaves a
// half-written or empty file behind (and tidying up after saves that were
// killed half-way).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "unCodePageBlocks.h"
#include "unExceptions.h"
#include "unFileHandle.h"
#include "unGlobals.h"
#include "unPaths.h"
#include "unXml.h"
#include "unXmlArena.h"
#include "unXmlReader.h"
#include "unXmlStore.h"

namespace {

// No configuration comes near this; a larger file is refused unread.
constexpr size_t LargestReadableFile = 64u << 20;

[[noreturn]] void RaiseSystemError(int AErrorCode) { throw EInOutError(SystemErrorText(AErrorCode)); }

[[noreturn]] void RaiseNotRegularFile() { throw EInOutError("это не обычный файл"_ansi); }

enum class TFileRead { Read, Unreadable, TooLarge };

// A file's bytes. The buffer is not cleared first: the file is read
// straight into it, and clearing would write every byte twice.
class TFileBytes {
 public:
  std::string_view View() const noexcept { return {FData.get(), FSize}; }
  size_t Size() const noexcept { return FSize; }
  size_t Capacity() const noexcept { return FCapacity; }
  char* End() noexcept { return FData.get() + FSize; }
  void Grow(size_t ACount) noexcept { FSize += ACount; }
  // Room for ACapacity bytes; the bytes read so far stay.
  void Reserve(size_t ACapacity) {
    auto data = std::make_unique_for_overwrite<char[]>(ACapacity);
    std::copy_n(FData.get(), FSize, data.get());
    FData = std::move(data);
    FCapacity = ACapacity;
  }

 private:
  std::unique_ptr<char[]> FData;
  size_t FSize = 0;
  size_t FCapacity = 0;
};

// The bytes of a regular file. Anything else counts as unreadable, and is
// opened without blocking: a pipe with no writer must not hang the caller.
// A failure while reading raises EInOutError. The bytes are read straight
// into their place, with one byte to spare to notice a file that grew.
TFileRead ReadRegularFile(const WideString& AFileName, TFileBytes& ABytes) {
  TFileHandle file(::open(ToSysPath(AFileName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.Valid()) return TFileRead::Unreadable;
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return TFileRead::Unreadable;
  if (static_cast<uintmax_t>(info.st_size) > LargestReadableFile) return TFileRead::TooLarge;
  ABytes.Reserve(static_cast<size_t>(info.st_size) + 1);
  for (;;) {
    if (ABytes.Size() == ABytes.Capacity()) {
      // It may grow while being read.
      if (ABytes.Size() > LargestReadableFile) return TFileRead::TooLarge;
      ABytes.Reserve(std::min(2 * ABytes.Size(), LargestReadableFile + 1));
    }
    const ssize_t count = ::read(file.Get(), ABytes.End(), ABytes.Capacity() - ABytes.Size());
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      throw EInOutError("Ошибка чтения файла \""_ansi + WideToAnsi(AFileName) + "\": " + SystemErrorText(errno));
    }
    ABytes.Grow(static_cast<size_t>(count));
  }
  return TFileRead::Read;
}

// Where the line that starts at AFrom ends: its first CR or LF, or the end.
size_t LineEnd(std::string_view ABytes, size_t AFrom) noexcept {
  const char* const data = ABytes.data();
  size_t i = AFrom;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; i + 16 <= ABytes.size(); i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const int ends = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
    if (ends != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(ends)));
  }
#endif
  for (; i < ABytes.size(); ++i)
    if (data[i] == '\r' || data[i] == '\n') return i;
  return ABytes.size();
}

// The first byte at or after AFrom that is not a space, AEnd at the most.
// Lines of these files are indented by several spaces each.
size_t SkipSpaces(std::string_view ABytes, size_t AFrom, size_t AEnd) noexcept {
  size_t i = AFrom;
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  // The blocks may reach past AEnd, as long as they stay inside the bytes.
  for (; i < AEnd && i + 16 <= ABytes.size(); i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ABytes.data() + i));
    const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, space))) & 0xFFFFu;
    if (others != 0) return std::min(i + static_cast<size_t>(__builtin_ctz(others)), AEnd);
  }
#endif
  while (i < AEnd && ABytes[i] == ' ') ++i;
  return std::min(i, AEnd);
}

// The text a file's lines make, joined.
struct TJoinedText {
  std::unique_ptr<char16_t[]> Chars;
  size_t Size = 0;
  std::u16string_view View() const noexcept { return {Chars.get(), Size}; }
};

// Lines end at CR, LF or CR LF; each line is trimmed and the lines are
// joined with nothing between them. A line holds no line break, so trimming
// it takes spaces only, and that is done on the bytes: they are converted
// once, straight into the joined text. The joined text is never longer than
// the bytes before it, so a line is converted in whole blocks of 16 while
// they lie inside the bytes: what a block writes past the line's end is
// overwritten by the next line or left beyond the end.
TJoinedText JoinTrimmedLines(std::string_view ABytes) {
  TJoinedText joined{std::make_unique_for_overwrite<char16_t[]>(ABytes.size()), 0};
  char16_t* const begin = joined.Chars.get();
  char16_t* out = begin;
  size_t start = 0;
  while (start < ABytes.size()) {
    const size_t end = LineEnd(ABytes, start);
    const size_t first = SkipSpaces(ABytes, start, end);
    size_t last = end;
    while (last > first && ABytes[last - 1] == ' ') --last;
    size_t from = first;
    for (; from < last && from + 16 <= ABytes.size(); from += 16)
      AnsiBlockToWide(ABytes.data() + from, out + (from - first));
    if (from < last) AnsiToWideInto(ABytes.substr(from, last - from), out + (from - first));
    out += last - first;
    if (end == ABytes.size()) break;
    start = end + (ABytes[end] == '\r' && end + 1 < ABytes.size() && ABytes[end + 1] == '\n' ? 2 : 1);
  }
  joined.Size = static_cast<size_t>(out - begin);
  return joined;
}

// The file a save writes: APath, or the file at the end of the chain of
// symbolic links APath starts, so that the links stay links.
std::string SaveTarget(std::string APath) {
  // The system's own limit on links followed in one path.
  for (int followed = 0; followed < 40; ++followed) {
    struct stat info {};
    if (::lstat(APath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return APath;
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(APath.c_str(), buffer, sizeof buffer);
    if (length < 0) RaiseSystemError(errno);
    if (length == 0 || static_cast<size_t>(length) == sizeof buffer) RaiseSystemError(ENAMETOOLONG);
    const std::string target(buffer, static_cast<size_t>(length));
    const size_t slash = APath.rfind('/');
    APath = target.front() == '/' || slash == std::string::npos ? target : APath.substr(0, slash + 1) + target;
  }
  RaiseSystemError(ELOOP);
}

// Temporary files of saves are named APath + ".~" + process id + "." + a counter.
constexpr std::string_view TemporaryMark = ".~";

// A new, empty file beside APath with a name no one else uses.
int CreateTemporaryBeside(const std::string& APath, std::string& ATempPath) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    ATempPath = APath + std::string(TemporaryMark) + std::to_string(::getpid()) + "." + std::to_string(counter++);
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

// Writes ABytes into the existing regular file APath itself. Not atomic:
// only for a file whose folder takes no new files.
void RewriteInPlace(const std::string& APath, std::string_view ABytes) {
  TFileHandle file(::open(APath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.Valid()) RaiseSystemError(errno);
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) RaiseSystemError(errno);
  if (!S_ISREG(info.st_mode)) RaiseNotRegularFile();
  // Room first, so that a full disk fails before a byte is changed.
  if (static_cast<uintmax_t>(info.st_size) < ABytes.size()) {
    const int error = ::posix_fallocate(file.Get(), 0, static_cast<off_t>(ABytes.size()));
    if (error != 0 && error != EOPNOTSUPP && error != EINVAL) RaiseSystemError(error);
  }
  if (!WriteAll(file.Get(), ABytes) || ::ftruncate(file.Get(), static_cast<off_t>(ABytes.size())) != 0 ||
      ::fsync(file.Get()) != 0 || !file.Close())
    RaiseSystemError(errno);
}

// Writes ABytes into a temporary file beside APath (beside the target of a
// link) and renames it over the old file, which keeps its permissions; on
// any failure the old file stays as it was and the temporary file goes.
// Where the folder takes no new files, a writable file is rewritten in
// place. Raises EInOutError with the cause.
void SaveFileBytes(const std::string& APath, std::string_view ABytes) {
  const std::string target = SaveTarget(APath);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) RaiseNotRegularFile();
  std::string tempPath;
  TFileHandle file(CreateTemporaryBeside(target, tempPath));
  if (!file.Valid()) {
    if (exists && (errno == EACCES || errno == EPERM)) return RewriteInPlace(target, ABytes);
    RaiseSystemError(errno);
  }
  const bool written = (!exists || ::fchmod(file.Get(), old.st_mode & 07777) == 0) && WriteAll(file.Get(), ABytes) &&
                       ::fsync(file.Get()) == 0 && file.Close() && ::rename(tempPath.c_str(), target.c_str()) == 0;
  if (!written) {
    const int error = errno;
    ::unlink(tempPath.c_str());
    RaiseSystemError(error);
  }
  SyncFolderOf(target);
}

// True when a process of AProcessId may still be writing: it is this
// process, or alive and running this program (also a copy replaced on disk
// since it started), or alive and not to be looked into.
bool MayStillBeSaving(pid_t AProcessId) {
  if (AProcessId == ::getpid()) return true;
  if (::kill(AProcessId, 0) != 0 && errno == ESRCH) return false;
  const std::string theirs = "/proc/" + std::to_string(AProcessId) + "/exe";
  struct stat theirFile {}, ourFile {};
  if (::stat(theirs.c_str(), &theirFile) != 0) return errno != ENOENT;
  if (::stat("/proc/self/exe", &ourFile) != 0) return true;
  if (theirFile.st_dev == ourFile.st_dev && theirFile.st_ino == ourFile.st_ino) return true;
  constexpr std::string_view Replaced = " (deleted)";
  std::error_code error;
  std::string path = std::filesystem::read_symlink(theirs, error).native();
  if (path.ends_with(Replaced)) path.resize(path.size() - Replaced.size());
  return error || path == ToSysPath(ExecutablePath());
}

// The process id in the name of a temporary file of APath's saves, 0 when
// AName is not one.
pid_t SaverOf(std::string_view AName, std::string_view AFileName) {
  if (!AName.starts_with(AFileName) || !AName.substr(AFileName.size()).starts_with(TemporaryMark)) return 0;
  const std::string_view rest = AName.substr(AFileName.size() + TemporaryMark.size());
  pid_t processId = 0;
  unsigned counter = 0;
  const auto [afterId, idError] = std::from_chars(rest.data(), rest.data() + rest.size(), processId);
  if (idError != std::errc() || processId <= 0 || afterId == rest.data() + rest.size() || *afterId != '.') return 0;
  const auto [afterCounter, counterError] = std::from_chars(afterId + 1, rest.data() + rest.size(), counter);
  return counterError == std::errc() && afterCounter == rest.data() + rest.size() ? processId : 0;
}

// Removes what saves of APath that never finished (the process was killed)
// left beside it.
void RemoveSaveLeftovers(const std::string& APath) {
  namespace fs = std::filesystem;
  const fs::path file(APath);
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path(), error)) {
    const pid_t saver = SaverOf(entry.path().filename().native(), file.filename().native());
    if (saver > 0 && !MayStillBeSaving(saver)) fs::remove(entry.path(), error);
  }
}

}  // namespace

bool TVornXmlDocument1::LoadFromFile(const WideString& AFileName) {
  const WideString name = AFileName.empty() ? FileName : AFileName;
  if (FileName.empty()) FileName = name;
  AddToLog(lgGeneral, ltInformation, "Загрузка XML файла \"%s\""_ansi, {name});
  try {
    RemoveSaveLeftovers(SaveTarget(ToSysPath(name)));
  } catch (const std::exception&) {
    // Leftovers are only tidied up; a bad link shows when the file is read.
  }
  TFileBytes bytes;
  switch (ReadRegularFile(name, bytes)) {
    case TFileRead::Unreadable: return false;
    case TFileRead::TooLarge:
      AddToLog(lgGeneral, ltError, "XML файл \"%s\" не загружен: он больше %d МБ"_ansi,
               {name, static_cast<int32_t>(LargestReadableFile >> 20)});
      return false;
    case TFileRead::Read: break;
  }
  // The root's arena keeps the text: the tree's texts are views into it.
  TJoinedText joined = JoinTrimmedLines(bytes.View());
  const std::u16string_view text = joined.View();
  TXmlStore::Arena(*Root).Hold(std::move(joined.Chars));
  return LoadHeldXml(*this, text);
}

bool TVornXmlDocument1::SaveToFile(const WideString& AFileName) {
  const WideString name = AFileName.empty() ? FileName : AFileName;
  try {
    if (name.empty()) throw EInOutError("имя файла не задано"_ansi);
    AnsiString bytes = WideToAnsi(GetXml());
    bytes.append("\r\n");
    SaveFileBytes(ToSysPath(name), bytes);
    return true;
  } catch (...) {
    AddToLogSafely(OnAddToLog, lgGeneral, ltError, "Ошибка сохранения XML файла \"%s\": %s"_ansi,
                   {name, CurrentExceptionMessage()});
    return false;
  }
}
