// The log file output: one line per message, appended to a text file that
// is opened and closed again for every line, so it is complete on disk after
// each message. A file above LogFileSizeLimit bytes is moved aside to the
// ".old" file before the next line; when several processes write the same
// log, an advisory lock (flock) on it lets exactly one of them move it.
#pragma once

#include <cstdint>

#include "unLogDocuments.h"

inline constexpr int64_t LogFileSizeLimit = 500000;

// Appends "yyyy.mm.dd hh:nn:ss:zzz" (local time), the type word of AType
// and AText, ended by CR LF. AText "=" or "-" alone becomes 61 of that
// character. An empty AFileName means the executable's ProgramBaseName with ".log";
// an empty AOldFileName means AFileName + ".old"; a name without a folder
// lies in the executable's folder. A non-empty ADir becomes the process's
// current folder. Answers true when the line was written; false on any
// failure, in which case the file keeps what it had. A large log that cannot
// be moved aside completely stays where it is and keeps growing.
// Names are system code page text.
bool WriteLogFile(TLogTypeMessage AType, const AnsiString& AText, const AnsiString& AFileName,
                  const AnsiString& AOldFileName, const AnsiString& ADir);
// The same with wide file names.
bool WriteLogFile(TLogTypeMessage AType, const AnsiString& AText, const WideString& AFileName,
                  const WideString& AOldFileName, const WideString& ADir);

// The output document for lFile. A line is the group's short name, ": " and
// the formatted message; a pattern that does not fit its arguments is
// written unformatted.
class TLogFileText : public TLogDocument {
 public:
  // Creates the folder of AFileName with every missing level; a folder that
  // cannot be created shows later as failed writes.
  explicit TLogFileText(const WideString& AFileName);

  // Slot 0. True when the line was written.
  bool AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                const TVarRecs& AParams) override;
  // Slot 2. 1 when the line was written, -1 when not.
  int32_t WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                     const TVarRecs& AParams) override;

  WideString FileName;
};
