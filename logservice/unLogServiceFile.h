// The log service's file: one line per entry, fields separated by tabs, each
// line handed to the file in one write as it comes, so that whatever the
// service has answered as written is in the file even if it is killed right
// after, and a line that could not be written whole never shows up later.
// Text is UTF-8.
#pragma once

#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>

class TLogServiceFile {
 public:
  // Opens AFileName for appending, creating the file and its folder.
  // Throws std::runtime_error naming the file and the reason on failure.
  explicit TLogServiceFile(const QString& AFileName);
  ~TLogServiceFile();
  TLogServiceFile(const TLogServiceFile&) = delete;
  TLogServiceFile& operator=(const TLogServiceFile&) = delete;

  // Writes the local time ("yyyy-MM-dd hh:mm:ss.zzz") and the escaped
  // fields (UTF-8) as one line. False when the line is not in the file: then none
  // of it is (a part written before the file was full is taken back).
  bool AppendLine(std::initializer_list<std::string_view> AFields);

 private:
  int FHandle;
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
