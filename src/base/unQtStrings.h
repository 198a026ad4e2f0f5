// The system's text types to and from Qt's strings, for the layers that
// talk to Qt. Includers bring Qt's own headers.
#pragma once

#include "unStrings.h"

class QString;

QString ToQString(std::u16string_view AText);
WideString FromQString(const QString& AText);
// Windows-1251 text to and from Qt.
QString AnsiToQString(std::string_view AText);
AnsiString QStringToAnsi(const QString& AText);
