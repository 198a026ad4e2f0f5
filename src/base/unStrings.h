// Text types and conversions shared by every subsystem.
// Wide text is UTF-16 (std::u16string); 8-bit text holds Windows-1251 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using AnsiString = std::string;
using WideString = std::u16string;
using AnsiChar = char;
using WideChar = char16_t;

// Windows-1251 <-> UTF-16. Characters outside Windows-1251 become "?".
WideString AnsiToWide(std::string_view AText);
AnsiString WideToAnsi(std::u16string_view AText);
WideChar AnsiCharToWide(AnsiChar AChar);
AnsiChar WideCharToAnsi(WideChar AChar);

// UTF-8 <-> UTF-16, for the edges that speak UTF-8 (paths, D-Bus, Qt, tests).
WideString Utf8ToWide(std::string_view AText);
std::string WideToUtf8(std::u16string_view AText);
// Windows-1251 <-> UTF-8.
std::string AnsiToUtf8(std::string_view AText);
AnsiString Utf8ToAnsi(std::string_view AText);

// Upper case in the system code page (Cyrillic letters included).
AnsiString AnsiUpperCase(std::string_view AText);
WideString WideUpperCase(std::u16string_view AText);
bool SameTextAnsi(std::string_view A, std::string_view B);

AnsiString IntToStr(int64_t AValue);
WideString IntToWide(int64_t AValue);

// Integer text as Delphi's Val reads it: optional leading spaces, an optional
// sign, decimal digits or hexadecimal digits after "$", "x" or "0x"; nothing
// may follow. False on an empty text, junk, or a value out of range (hex may
// fill all bits, so "$FFFFFFFF" is -1 for 32 bits).
bool TryStrToInt(std::u16string_view AText, int32_t& AValue);
bool TryStrToInt64(std::u16string_view AText, int64_t& AValue);

// Float text with "." as the separator: optional sign, digits, optional
// exponent. Surrounding spaces are not accepted.
bool TryStrToFloat(std::u16string_view AText, double& AValue);

struct TFormatSettings;
// General form, at most 15 significant digits, exponent for very large or
// very small values ("1E20", "1.5E-7"), the settings' decimal separator.
AnsiString FloatToStr(double AValue, const TFormatSettings& ASettings);
// The same general form with APrecision (1..15) significant digits.
AnsiString FloatToStrGeneral(double AValue, int APrecision, const TFormatSettings& ASettings);
AnsiString FloatToStr(double AValue);
