/*
 * Builds log lines in memory and appends them to the file. Add escapes each field, adds the line
 * to FWaiting and notes where the line ends. WriteWaiting hands the whole buffer to Append in one
 * write and falls back to writing line by line only when that fails. Append either gets all its
 * bytes in or cuts the file back to where it ended before. Fields are escaped one code point at a
 * time.
 */
#include "unLogServiceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "unGlobals.h"
#include "unLogTime.h"
#include "unStrings.h"

namespace {

bool IsEscaped(char16_t ACode) {
  return ACode < 0x20 || ACode == u'\\' || (ACode >= 0x7F && ACode <= 0x9F) || ACode == 0x061C || ACode == 0x200E ||
         ACode == 0x200F || (ACode >= 0x2028 && ACode <= 0x202E) || (ACode >= 0x2066 && ACode <= 0x2069);
}

void AppendEscape(std::string& ALine, char16_t ACode) {
  static constexpr char Digits[] = "0123456789abcdef";
  switch (ACode) {
    case u'\\': ALine += "\\\\"; return;
    case u'\n': ALine += "\\n"; return;
    case u'\r': ALine += "\\r"; return;
    case u'\t': ALine += "\\t"; return;
    default: break;
  }
  if (ACode <= 0x7F) {
    ALine += "\\x";
  } else {
    ALine += "\\u";
    ALine += Digits[ACode >> 12];
    ALine += Digits[(ACode >> 8) & 0xF];
  }
  ALine += Digits[(ACode >> 4) & 0xF];
  ALine += Digits[ACode & 0xF];
}

// "yyyy-MM-dd hh:mm:ss.zzz" of the local time now.
void AppendTimeStamp(std::string& ALine) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const tm& local = LocalTimeOf(now.tv_sec);
  char stamp[32];
  const int length = std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                                   local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                                   static_cast<int>(now.tv_nsec / 1000000));
  ALine.append(stamp, static_cast<size_t>(length));
}

}  // namespace

TLogServiceFile::TLogServiceFile(const QString& AFileName) {
  const QFileInfo info(AFileName);
  // A failure to create the folder or to open the file reaches the same throw. O_APPEND puts every
  // write at the current end, and O_CLOEXEC keeps the handle out of child processes.
  FHandle = QDir().mkpath(info.absolutePath())
                ? ::open(QFile::encodeName(AFileName).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666)
                : -1;
  if (FHandle < 0)
    throw std::runtime_error("cannot open the log file \"" + AFileName.toStdString() + "\": " + std::strerror(errno));
}

TLogServiceFile::~TLogServiceFile() { ::close(FHandle); }

void TLogServiceFile::Add(std::initializer_list<std::string_view> AFields) {
  AppendTimeStamp(FWaiting);
  for (const std::string_view field : AFields) {
    FWaiting += '\t';
    AppendEscapedField(FWaiting, field);
  }
  FWaiting += '\n';
  // Records each line's end offset: lines of 40 and 25 bytes give 40 and 65.
  FLineEnds.push_back(FWaiting.size());
}

std::vector<bool> TLogServiceFile::WriteWaiting() {
  std::vector<bool> written(FLineEnds.size(), true);
  if (!Append(FWaiting)) {
    // Line by line, so that as many as fit get in.
    size_t start = 0;
    // Each pass slices [start, end) and then moves start to that end: with ends 40 and 65 the
    // slices are [0,40) and [40,65). A failed line does not stop the ones after it.
    for (size_t i = 0; i < FLineEnds.size(); start = FLineEnds[i++])
      written[i] = Append(std::string_view(FWaiting).substr(start, FLineEnds[i] - start));
  }
  FWaiting.clear();
  FLineEnds.clear();
  return written;
}

bool TLogServiceFile::Append(std::string_view ABytes) {
  // A write almost always takes everything; only when it does not is the
  // end before it looked up (no other process writes this file).
  ssize_t written = 0;
  while ((written = ::write(FHandle, ABytes.data(), ABytes.size())) < 0 && errno == EINTR) {
  }
  if (written == static_cast<ssize_t>(ABytes.size())) return true;
  const size_t taken = written > 0 ? static_cast<size_t>(written) : 0;
  // With O_APPEND the bytes already taken sit at the end of the file. For example, if 60 of 100
  // bytes were taken and the end is 1060, this append began at 1000; the remaining 40 bytes go to
  // WriteAll, and on failure the file is cut back to 1000.
  const off_t end = ::lseek(FHandle, 0, SEEK_END);
  if (end < 0) return false;
  const off_t before = end - static_cast<off_t>(taken);
  if (WriteAll(FHandle, ABytes.substr(taken))) return true;
  // A full disk may have taken part of the lines; a line answered as not
  // written must not appear, not even in part.
  while (::ftruncate(FHandle, before) != 0 && errno == EINTR) {
  }
  return false;
}

void AppendEscapedField(std::string& ALine, std::string_view AField) {
  size_t plainFrom = 0;
  for (size_t i = 0; i < AField.size();) {
    const size_t at = i;
    // Utf8CharAt advances i past the character; a run of plain characters is copied in one append
    // when an escape interrupts it.
    const char32_t code = Utf8CharAt(AField, i);
    // Code points above U+FFFF are tested before the cast, because U+1200E cut to 16 bits would be
    // taken for U+200E and escaped.
    if (code > 0xFFFF || !IsEscaped(static_cast<char16_t>(code))) continue;
    ALine.append(AField.substr(plainFrom, at - plainFrom));
    AppendEscape(ALine, static_cast<char16_t>(code));
    plainFrom = i;
  }
  ALine.append(AField.substr(plainFrom));
}

QString DefaultLogFileName() {
  QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
  // An empty or relative XDG_STATE_HOME is not used.
  if (!QDir::isAbsolutePath(stateHome)) stateHome = QDir::homePath() + QStringLiteral("/.local/state");
  return stateHome + QStringLiteral("/ZEL_LogSystem/ZEL_LogSystem.log");
}
