// The log service's file: one line per entry, fields separated by tabs,
// appended and flushed at once, so that whatever the service has answered
// is on disk even if it is killed right after. Text is UTF-8.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

class TLogServiceFile {
 public:
  // Opens AFileName for appending, creating the file and its folder.
  // Throws std::runtime_error naming the file and the reason on failure.
  explicit TLogServiceFile(const QString& AFileName);

  // Writes the local time ("yyyy-MM-dd hh:mm:ss.zzz") and the fields as one
  // line. False when the write failed.
  bool AppendLine(const QStringList& AFields);

 private:
  QFile FFile;
};

// A field as written: line breaks, tabs and other control characters become
// escapes ("\n", "\r", "\t", "\xHH"), so that no client can start a new line
// or a new field of its own.
QString EscapeLogField(const QString& AField);

// The file used when the command line names none:
// $XDG_STATE_HOME (or ~/.local/state) + "/ZEL_LogSystem/ZEL_LogSystem.log".
QString DefaultLogFileName();
