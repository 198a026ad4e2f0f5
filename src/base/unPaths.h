// File names in the Delphi manner, on "/"-separated paths.
#pragma once

#include "unStrings.h"

constexpr WideChar PathDelim = u'/';

// The folder part including its trailing separator ("" when there is none).
WideString ExtractFilePath(std::u16string_view AFileName);
// The name after the last separator.
WideString ExtractFileName(std::u16string_view AFileName);
// The extension including its dot, "" when the name has none.
WideString ExtractFileExt(std::u16string_view AFileName);
// Replaces (or adds) the extension of the name part.
WideString ChangeFileExt(std::u16string_view AFileName, std::u16string_view AExt);
WideString IncludeTrailingPathDelimiter(std::u16string_view AFolder);

// The running executable's full path (from /proc/self/exe).
WideString ExecutablePath();
WideString ExecutableFolder();
// The name that an executable's own files (".config", ".log") take: the file
// name without folder and without a trailing ".exe" in any letter case. An
// executable has no extension here, so "my.chat" stays whole.
WideString ProgramBaseName(std::u16string_view AExecutablePath);

// File-system names for the C library: paths travel as UTF-8.
std::string ToSysPath(std::u16string_view APath);
WideString FromSysPath(std::string_view APath);
