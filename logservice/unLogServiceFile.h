// The log service's file: one line per entry, fields separated by tabs. The
// lines of the calls served together are handed to the file together, in
// one write, before any of them is answered, so that whatever the service
// has answered as written is in the file even if it is killed right after,
// and a line that could not be written whole never shows up later. Text is
// UTF-8.
#pragma once

#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class TLogServiceFile {
 public:
  // Opens AFileName for appending, creating the file and its folder.
  // Throws std::runtime_error naming the file and the reason on failure.
  explicit TLogServiceFile(const QString& AFileName);
  ~TLogServiceFile();
  TLogServiceFile(const TLogServiceFile&) = delete;
  TLogServiceFile& operator=(const TLogServiceFile&) = delete;

  // Adds a line of the local time ("yyyy-MM-dd hh:mm:ss.zzz") and the
  // escaped fields (UTF-8) to those waiting for WriteWaiting.
  void Add(std::initializer_list<std::string_view> AFields);
  // Writes the waiting lines in order and answers, line by line, whether it
  // is in the file: a line that is not is not there in part either.
  std::vector<bool> WriteWaiting();

 private:
  // Appends ABytes whole, or nothing (what a full disk took is taken back).
  bool Append(std::string_view ABytes);

  int FHandle;
  std::string FWaiting;           // the waiting lines
  std::vector<size_t> FLineEnds;  // where each of them ends in FWaiting
};

// Appends AField (UTF-8) to ALine, escaped so that no field holds a tab, a
// line break of any kind or a character that changes the direction of the
// text around it. The escapes, each reversible: "\\" for the backslash;
// "\n", "\r", "\t"; "\xHH" for the other characters below U+0020 and U+007F;
// "\uHHHH" for U+0080..U+009F, U+061C, U+200E, U+200F, U+2028..U+202E and
// U+2066..U+2069 (H a lower-case hexadecimal digit).
void AppendEscapedField(std::string& ALine, std::string_view AField);

// The file used when the command line names none:
// $XDG_STATE_HOME (or ~/.local/state) + "/ZEL_LogSystem/ZEL_LogSystem.log".
QString DefaultLogFileName();
