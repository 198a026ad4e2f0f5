#include "unLogServiceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "unGlobals.h"

namespace {

bool IsEscaped(char16_t ACode) {
  return ACode < 0x20 || ACode == u'\\' || (ACode >= 0x7F && ACode <= 0x9F) || ACode == 0x061C || ACode == 0x200E ||
         ACode == 0x200F || (ACode >= 0x2028 && ACode <= 0x202E) || (ACode >= 0x2066 && ACode <= 0x2069);
}

void AppendEscape(QByteArray& ALine, char16_t ACode) {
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

}  // namespace

TLogServiceFile::TLogServiceFile(const QString& AFileName) {
  const QFileInfo info(AFileName);
  FHandle = QDir().mkpath(info.absolutePath())
                ? ::open(QFile::encodeName(AFileName).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666)
                : -1;
  if (FHandle < 0)
    throw std::runtime_error("cannot open the log file \"" + AFileName.toStdString() + "\": " + std::strerror(errno));
}

TLogServiceFile::~TLogServiceFile() { ::close(FHandle); }

bool TLogServiceFile::AppendLine(const QStringList& AFields) {
  QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8();
  for (const QString& field : AFields) {
    line += '\t';
    AppendEscapedField(line, field);
  }
  line += '\n';
  struct stat before {};
  if (::fstat(FHandle, &before) != 0) return false;
  if (WriteAll(FHandle, std::string_view(line.constData(), static_cast<size_t>(line.size())))) return true;
  // A full disk may have taken part of the line; a line answered as not
  // written must not appear, not even in part.
  while (::ftruncate(FHandle, before.st_size) != 0 && errno == EINTR) {
  }
  return false;
}

void AppendEscapedField(QByteArray& ALine, QStringView AField) {
  qsizetype plainFrom = 0;
  for (qsizetype i = 0; i < AField.size(); ++i) {
    const char16_t code = AField[i].unicode();
    if (!IsEscaped(code)) continue;
    ALine += AField.sliced(plainFrom, i - plainFrom).toUtf8();
    AppendEscape(ALine, code);
    plainFrom = i + 1;
  }
  ALine += AField.sliced(plainFrom).toUtf8();
}

QString DefaultLogFileName() {
  QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
  if (!QDir::isAbsolutePath(stateHome)) stateHome = QDir::homePath() + QStringLiteral("/.local/state");
  return stateHome + QStringLiteral("/ZEL_LogSystem/ZEL_LogSystem.log");
}
