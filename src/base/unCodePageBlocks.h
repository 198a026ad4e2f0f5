// Windows-1251 to UTF-16 in blocks of 16 bytes, for readers of large texts
// (AnsiToWide does the same for a text at once).
#pragma once

#include <string_view>

// AnsiToWide into ATarget, which has room for AText.size() characters;
// answers the end of what was written.
char16_t* AnsiToWideInto(std::string_view AText, char16_t* ATarget) noexcept;
// AnsiToWide of exactly 16 bytes from AFrom into 16 characters at ATarget.
void AnsiBlockToWide(const char* AFrom, char16_t* ATarget) noexcept;
