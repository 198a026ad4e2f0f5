// Text helpers shared by the reader and the writer; not part of the public
// interface of unXml.
#pragma once

#include <string_view>

#include "unStrings.h"

// TrimXmlText without copying: the trimmed part of AText.
std::u16string_view TrimXmlView(std::u16string_view AText, uint8_t AFlags);
void AppendDecodedXmlText(WideString& ATarget, std::u16string_view AText);
void AppendEncodedXmlText(WideString& ATarget, std::u16string_view AText);
// Position of the first AChar at or after AFrom, npos when none.
size_t FindXmlChar(std::u16string_view AText, size_t AFrom, char16_t AChar) noexcept;
