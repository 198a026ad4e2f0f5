#include "unLogServiceFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <stdexcept>

TLogServiceFile::TLogServiceFile(const QString& AFileName) : FFile(AFileName) {
  const QFileInfo info(AFileName);
  if (!QDir().mkpath(info.absolutePath()) || !FFile.open(QIODevice::WriteOnly | QIODevice::Append))
    throw std::runtime_error("cannot open the log file \"" + AFileName.toStdString() +
                             "\": " + FFile.errorString().toStdString());
}

bool TLogServiceFile::AppendLine(const QStringList& AFields) {
  QStringList fields{QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))};
  for (const QString& field : AFields) fields.append(EscapeLogField(field));
  const QByteArray line = fields.join(QLatin1Char('\t')).toUtf8() + '\n';
  return FFile.write(line) == line.size() && FFile.flush();
}

QString EscapeLogField(const QString& AField) {
  QString result;
  result.reserve(AField.size());
  for (const QChar c : AField) {
    const char16_t code = c.unicode();
    if (code == u'\n')
      result += QStringLiteral("\\n");
    else if (code == u'\r')
      result += QStringLiteral("\\r");
    else if (code == u'\t')
      result += QStringLiteral("\\t");
    else if (code < 0x20 || code == 0x7F)
      result += QStringLiteral("\\x%1").arg(static_cast<int>(code), 2, 16, QLatin1Char('0'));
    else
      result += c;
  }
  return result;
}

QString DefaultLogFileName() {
  QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
  if (!QDir::isAbsolutePath(stateHome)) stateHome = QDir::homePath() + QStringLiteral("/.local/state");
  return stateHome + QStringLiteral("/ZEL_LogSystem/ZEL_LogSystem.log");
}
