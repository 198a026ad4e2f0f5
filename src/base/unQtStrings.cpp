/*
 * Passes UTF-16 units between WideString and QString as they are, without transcoding; the
 * Windows-1251 forms go through WideString.
 */
#include "unQtStrings.h"

#include <QString>

QString ToQString(std::u16string_view AText) {
  return QString(reinterpret_cast<const QChar*>(AText.data()), static_cast<qsizetype>(AText.size()));
}

WideString FromQString(const QString& AText) {
  return WideString(reinterpret_cast<const char16_t*>(AText.utf16()), static_cast<size_t>(AText.size()));
}

QString AnsiToQString(std::string_view AText) { return ToQString(AnsiToWide(AText)); }

AnsiString QStringToAnsi(const QString& AText) { return WideToAnsi(FromQString(AText)); }
