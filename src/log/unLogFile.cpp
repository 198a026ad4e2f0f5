#include "unLogFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>

#include "unFormat.h"
#include "unLogTime.h"
#include "unPaths.h"

namespace {

constexpr size_t SeparatorLength = 61;

const char* TypeWord(TLogTypeMessage AType) {
  static constexpr std::array<const char*, 4> Words = {" ", " ERROR   ", " WARNING ", " INFO    "};
  return AType < Words.size() ? Words[AType] : " UNCNOWN ";
}

void AppendDigits(AnsiString& AOut, int AValue, int ACount) {
  char digits[4];
  for (int i = ACount - 1; i >= 0; --i, AValue /= 10) digits[i] = static_cast<char>('0' + AValue % 10);
  AOut.append(digits, static_cast<size_t>(ACount));
}

// "yyyy.mm.dd hh:nn:ss:zzz" of the local time now.
void AppendTimeStamp(AnsiString& AOut) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const tm& local = LocalTimeOf(now.tv_sec);
  AppendDigits(AOut, local.tm_year + 1900, 4);
  AOut += '.';
  AppendDigits(AOut, local.tm_mon + 1, 2);
  AOut += '.';
  AppendDigits(AOut, local.tm_mday, 2);
  AOut += ' ';
  AppendDigits(AOut, local.tm_hour, 2);
  AOut += ':';
  AppendDigits(AOut, local.tm_min, 2);
  AOut += ':';
  AppendDigits(AOut, local.tm_sec, 2);
  AOut += ':';
  AppendDigits(AOut, static_cast<int>(now.tv_nsec / 1000000), 3);
}

AnsiString LogLine(TLogTypeMessage AType, const AnsiString& AText) {
  AnsiString line;
  line.reserve(AText.size() + 40);
  AppendTimeStamp(line);
  line += TypeWord(AType);
  if (AText == "=" || AText == "-") line.append(SeparatorLength, AText[0]);
  else line += AText;
  line += "\r\n";
  return line;
}

// The system path of AFileName; a name without a folder lies in the executable's folder.
std::string SysPathInExecutableFolder(const WideString& AFileName) {
  return AFileName.find(PathDelim) == WideString::npos ? ToSysPath(ExecutableFolder() + AFileName) : ToSysPath(AFileName);
}

// Moves the log to AOldFile, replacing what was there. A copy stands in
// where a rename cannot; the log is deleted only after a complete copy.
bool MoveAside(const std::string& ALogFile, const std::string& AOldFile) {
  if (::rename(ALogFile.c_str(), AOldFile.c_str()) == 0) return true;
  return CopyFileContents(FromSysPath(ALogFile), FromSysPath(AOldFile)) && ::unlink(ALogFile.c_str()) == 0;
}

// An open descriptor for appending, after moving a large log aside to the
// file AOldFile() names; -1 when the file cannot be opened (an existing file
// is never emptied).
template <class TOldFile>
int OpenForAppend(const std::string& ALogFile, const TOldFile& AOldFile) {
  constexpr int Flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;
  int file = ::open(ALogFile.c_str(), Flags, 0666);
  if (file < 0) return -1;
  // The end of an appending descriptor is its size, and the cheapest way to it.
  struct stat opened {};
  if (::lseek(file, 0, SEEK_END) > LogFileSizeLimit && ::fstat(file, &opened) == 0) {
    // Another writer of the same log may have moved it aside meanwhile; its
    // fresh log must not be moved over the older content. The lock on the
    // full log makes the check and the move one step for all its writers.
    if (::flock(file, LOCK_EX) == 0) {
      struct stat now {};
      if (::stat(ALogFile.c_str(), &now) == 0 && now.st_ino == opened.st_ino && now.st_dev == opened.st_dev)
        MoveAside(ALogFile, AOldFile());
    }
    ::close(file);  // releases the lock
    file = ::open(ALogFile.c_str(), Flags, 0666);
  }
  return file;
}

template <class TOldFile>
bool AppendLine(const std::string& ALogFile, const TOldFile& AOldFile, TLogTypeMessage AType, const AnsiString& AText) {
  const int file = OpenForAppend(ALogFile, AOldFile);
  if (file < 0) return false;
  const AnsiString line = LogLine(AType, AText);
  const bool written = WriteAll(file, line);
  return ::close(file) == 0 && written;
}

}  // namespace

bool WriteLogFile(TLogTypeMessage AType, const AnsiString& AText, const WideString& AFileName,
                  const WideString& AOldFileName, const WideString& ADir) {
  try {
    const WideString defaultName = AFileName.empty() ? ProgramBaseName(ExecutablePath()) + u".log" : u"";
    const WideString& fileName = AFileName.empty() ? defaultName : AFileName;
    // Worked out only when a move needs it: most lines do not.
    const auto oldFile = [&] {
      return SysPathInExecutableFolder(AOldFileName.empty() ? fileName + u".old" : AOldFileName);
    };
    if (!ADir.empty() && ::chdir(ToSysPath(ADir).c_str()) != 0) return false;
    return AppendLine(SysPathInExecutableFolder(fileName), oldFile, AType, AText);
  } catch (...) {
    // Logging never stops its caller; the answer tells the line was not written.
    return false;
  }
}

bool WriteLogFile(TLogTypeMessage AType, const AnsiString& AText, const AnsiString& AFileName,
                  const AnsiString& AOldFileName, const AnsiString& ADir) {
  try {
    return WriteLogFile(AType, AText, AnsiToWide(AFileName), AnsiToWide(AOldFileName), AnsiToWide(ADir));
  } catch (...) {
    return false;
  }
}

// ---- TLogFileText

TLogFileText::TLogFileText(const WideString& AFileName) : TLogDocument(lFile, WideString(), nullptr), FileName(AFileName) {
  ForceFolder(ExtractFilePath(FileName));
}

bool TLogFileText::AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                            const TVarRecs& AParams) {
  const AnsiString prefix = AnsiString(AGroup < LogGroupShortNames.size() ? LogGroupShortNames[AGroup] : "") + ": ";
  AnsiString text;
  try {
    text = prefix + Format(AStrMsg, AParams);
  } catch (...) {
    // A pattern that does not fit its arguments is still worth a line.
    text = prefix + AStrMsg;
  }
  return WriteLogFile(AType, text, FileName, FileName + u".old", WideString());
}

int32_t TLogFileText::WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                                 const TVarRecs& AParams) {
  try {
    return AddToLog(AGroup, AType, WideToAnsi(AStrMsg), AParams) ? 1 : -1;
  } catch (...) {
    return -1;
  }
}
