// Text types and conversions shared by every subsystem.
// Wide text is UTF-16 (std::u16string); 8-bit text holds Windows-1251 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using AnsiString = std::string;
using WideString = std::u16string;
using AnsiChar = char;
using WideChar = char16_t;

// ---------------------------------------------------------------------------
// The code page, for the run-time conversions and "..."_ansi alike

// Windows-1251 bytes 0x80..0xFF. The code page leaves 0x98 unassigned; it maps
// to the control character U+0098 and back, so that every byte survives a
// load and save (a UTF-8 "И" read as Windows-1251 is D0 98).
inline constexpr std::array<char16_t, 128> Cp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// Reverse map for U+0400..U+04FF (the Cyrillic block), 0 where the code page
// has no byte; the few other characters are found by a scan.
inline constexpr std::array<unsigned char, 256> Cp1251Cyrillic = [] {
  std::array<unsigned char, 256> table{};
  for (int i = 0; i < 128; ++i) {
    const char16_t c = Cp1251High[i];
    if (c >= 0x0400 && c <= 0x04FF) table[c - 0x0400] = static_cast<unsigned char>(0x80 + i);
  }
  return table;
}();

// The Windows-1251 byte of a character, -1 when the code page has none.
constexpr int Cp1251ByteOf(char32_t AChar) {
  if (AChar < 0x80) return static_cast<int>(AChar);
  if (AChar >= 0x0400 && AChar <= 0x04FF) {
    const unsigned char b = Cp1251Cyrillic[AChar - 0x0400];
    return b ? b : -1;
  }
  for (int i = 0; i < 128; ++i)
    if (Cp1251High[i] == AChar) return 0x80 + i;
  return -1;
}

// The character whose UTF-8 form starts at AText[APos]; APos moves past it.
// A malformed sequence gives U+FFFD and moves on by one byte.
constexpr char32_t Utf8CharAt(std::string_view AText, size_t& APos) {
  const auto lead = static_cast<unsigned char>(AText[APos]);
  char32_t cp;
  size_t extra;
  if (lead < 0x80) { cp = lead; extra = 0; }
  else if ((lead & 0xE0) == 0xC0) { cp = lead & 0x1F; extra = 1; }
  else if ((lead & 0xF0) == 0xE0) { cp = lead & 0x0F; extra = 2; }
  else if ((lead & 0xF8) == 0xF0) { cp = lead & 0x07; extra = 3; }
  else { ++APos; return 0xFFFD; }
  for (size_t k = 1; k <= extra; ++k) {
    if (APos + k >= AText.size() || (static_cast<unsigned char>(AText[APos + k]) & 0xC0) != 0x80) {
      ++APos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(AText[APos + k]) & 0x3F);
  }
  // Overlong forms (such as C0 AF for "/"), surrogates and values beyond
  // U+10FFFF are no characters: they must not turn into ones.
  constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++APos;
    return 0xFFFD;
  }
  APos += extra + 1;
  return cp;
}

// ---------------------------------------------------------------------------
// Narrow literals in Windows-1251, whatever the compiler
//
// The sources are UTF-8, and so is a narrow literal unless the compiler is
// told otherwise. "Ошибка %s"_ansi is the literal's text in Windows-1251
// bytes, converted while compiling: a const char* to a zero-terminated
// constant, the same address for the same literal. A character the code page
// lacks stops the build.

// A narrow literal as the source spells it: the template argument.
template <size_t N>
struct TUtf8Literal {
  char Chars[N]{};
  consteval TUtf8Literal(const char (&AText)[N]) {
    for (size_t i = 0; i < N; ++i) Chars[i] = AText[i];
  }
};

// Only declared: a conversion that reaches it is no constant expression, so
// the compiler stops there and names it.
void LiteralCharacterHasNoWindows1251Form();

// The Windows-1251 form of a UTF-8 text; never longer, so N bytes hold it
// with its terminating zero.
template <size_t N>
struct TAnsiLiteral {
  char Chars[N]{};
  size_t Length = 0;
  consteval explicit TAnsiLiteral(const char (&AUtf8)[N]) {
    const std::string_view text(AUtf8, N - 1);
    for (size_t i = 0; i < text.size();) {
      const int b = Cp1251ByteOf(Utf8CharAt(text, i));
      if (b < 0) LiteralCharacterHasNoWindows1251Form();
      Chars[Length++] = static_cast<char>(b);
    }
  }
};

template <TUtf8Literal AText>
inline constexpr TAnsiLiteral<sizeof AText.Chars> AnsiLiteral{AText.Chars};

// constexpr rather than consteval: clang 14 turns a consteval call inside a
// function template into a call of a function it never emits. The text is
// converted while compiling all the same, as AnsiLiteral is a constant.
template <TUtf8Literal AText>
constexpr const char* operator""_ansi() {
  return AnsiLiteral<AText>.Chars;
}

// ---------------------------------------------------------------------------
// Conversions at run time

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
