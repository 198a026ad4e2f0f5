/*
 * Converts text among Windows-1251 (AnsiString), UTF-16 (WideString) and UTF-8, and parses and
 * writes numbers. Windows-1251 bytes decode through a 256-entry table built at compile time,
 * characters encode through Cp1251ByteOf, and UTF-8 to or from Windows-1251 pivots through UTF-16.
 * Numbers are read and written in the "C" notation, with the decimal separator swapped in on
 * output.
 */
#include "unStrings.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

#include "unCodePageBlocks.h"
#include "unDateTime.h"
#include "unFloatText.h"

namespace {

// Accepts leading spaces, a sign, and a hex prefix '$', 'x' or "0x"; trailing characters fail.
// Decimal limits allow one more on the negative side, while hex takes the whole unsigned range, so
// "$FFFFFFFF" gives -1 as int32_t.
template <class Int>
bool ParseInteger(std::u16string_view AText, Int& AValue) {
  using UInt = std::make_unsigned_t<Int>;
  size_t i = 0;
  while (i < AText.size() && AText[i] == u' ') ++i;
  bool negative = false;
  if (i < AText.size() && (AText[i] == u'-' || AText[i] == u'+')) negative = AText[i++] == u'-';
  bool hex = false;
  if (i < AText.size() && (AText[i] == u'$' || AText[i] == u'x' || AText[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < AText.size() && AText[i] == u'0' && (AText[i + 1] == u'x' || AText[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  if (i >= AText.size()) return false;
  const UInt limit = hex ? std::numeric_limits<UInt>::max()
                         : static_cast<UInt>(std::numeric_limits<Int>::max()) + (negative ? 1u : 0u);
  const unsigned base = hex ? 16 : 10;
  UInt value = 0;
  for (; i < AText.size(); ++i) {
    const char16_t c = AText[i];
    unsigned digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (hex && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (hex && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else return false;
    // Rejects when value * base + digit would exceed limit. For int32_t decimal, value 214748364
    // with digit 8 gives (2147483647 - 8) / 10 = 214748363 and fails, but a negative number (limit
    // 2147483648) allows it and yields the minimum.
    if (value > (limit - digit) / base) return false;
    value = value * base + digit;
  }
  // Negating in unsigned arithmetic avoids signed overflow for the minimum.
  AValue = static_cast<Int>(negative ? UInt(0) - value : value);
  return true;
}

}  // namespace

WideChar AnsiCharToWide(AnsiChar AChar) {
  const auto b = static_cast<unsigned char>(AChar);
  if (b < 0x80) return b;
  return Cp1251High[b - 0x80];
}

// Characters outside the code page become '?'.
AnsiChar WideCharToAnsi(WideChar AChar) {
  const int b = Cp1251ByteOf(AChar);
  return b < 0 ? '?' : static_cast<char>(b);
}

namespace {

// Every byte's character, so that a byte takes no branch.
constexpr std::array<char16_t, 256> Cp1251Wide = [] {
  std::array<char16_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = b < 0x80 ? static_cast<char16_t>(b) : Cp1251High[b - 0x80];
  return table;
}();

}  // namespace

void AnsiBlockToWideByTable(const char* AFrom, char16_t* ATarget) noexcept {
  for (int i = 0; i < 16; ++i) ATarget[i] = Cp1251Wide[static_cast<unsigned char>(AFrom[i])];
}

// Whole 16-byte blocks go through AnsiBlockToWide and the rest byte by byte. ATarget needs room
// for AText.size() units, and the answer points one past the last written.
char16_t* AnsiToWideInto(std::string_view AText, char16_t* ATarget) noexcept {
  const char* from = AText.data();
  const char* const end = from + AText.size();
  for (; end - from >= 16; from += 16, ATarget += 16) AnsiBlockToWide(from, ATarget);
  for (; from != end; ++from) *ATarget++ = Cp1251Wide[static_cast<unsigned char>(*from)];
  return ATarget;
}

WideString AnsiToWide(std::string_view AText) {
  WideString result;
  result.resize(AText.size());
  AnsiToWideInto(AText, result.data());
  return result;
}

AnsiString WideToAnsi(std::u16string_view AText) {
  AnsiString result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    const char16_t c = AText[i];
    // A surrogate pair is one character outside the code page.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 && AText[i + 1] <= 0xDFFF) ++i;
    // Lone surrogates also become '?'.
    result.push_back(c >= 0xD800 && c <= 0xDFFF ? '?' : WideCharToAnsi(c));
  }
  return result;
}

WideString Utf8ToWide(std::string_view AText) {
  WideString result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size();) {
    // Utf8CharAt must advance i, since the loop has no other step.
    char32_t cp = Utf8CharAt(AText, i);
    // Code points from 0x10000 become a surrogate pair: U+1F600 gives 0xD83D, 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      result.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      result.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      result.push_back(static_cast<char16_t>(cp));
    }
  }
  return result;
}

std::string WideToUtf8(std::u16string_view AText) {
  std::string result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    char32_t cp = AText[i];
    // A pair combines into one code point; a lone surrogate becomes U+FFFD.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 && AText[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (AText[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      result.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      result.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      result.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      result.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      result.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      result.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return result;
}

std::string AnsiToUtf8(std::string_view AText) { return WideToUtf8(AnsiToWide(AText)); }
AnsiString Utf8ToAnsi(std::string_view AText) { return WideToAnsi(Utf8ToWide(AText)); }

// Only ASCII and Cyrillic letters are raised: 0x0430–0x044F by 32, 0x0450–0x045F by 80 into
// 0x0400–0x040F, and 0x0491 to 0x0490; others stay.
WideString WideUpperCase(std::u16string_view AText) {
  WideString result(AText);
  for (auto& c : result) {
    if (c >= u'a' && c <= u'z') c -= 32;
    else if (c >= 0x0430 && c <= 0x044F) c -= 32;
    else if (c >= 0x0450 && c <= 0x045F) c -= 80;
    else if (c == 0x0491) c = 0x0490;
  }
  return result;
}

AnsiString AnsiUpperCase(std::string_view AText) { return WideToAnsi(WideUpperCase(AnsiToWide(AText))); }

// Upper-casing keeps one byte per byte, so unequal sizes can answer false early.
bool SameTextAnsi(std::string_view A, std::string_view B) {
  return A.size() == B.size() && AnsiUpperCase(A) == AnsiUpperCase(B);
}

AnsiString IntToStr(int64_t AValue) { return std::to_string(AValue); }

// Digits and '-' are ASCII, so widening each byte is exact.
WideString IntToWide(int64_t AValue) {
  const std::string s = std::to_string(AValue);
  return WideString(s.begin(), s.end());
}

bool TryStrToInt(std::u16string_view AText, int32_t& AValue) { return ParseInteger(AText, AValue); }
bool TryStrToInt64(std::u16string_view AText, int64_t& AValue) { return ParseInteger(AText, AValue); }

// Takes [sign] digits [. digits] [e [sign] digits] with at least one mantissa digit, so ".5" and
// "5." pass and "1e" fails; the point is always '.'. Overflow to infinity fails, while underflow
// passes.
bool TryStrToFloat(std::u16string_view AText, double& AValue) {
  // Checked by hand so that strtod's extras (hex floats, "inf", "nan",
  // leading blanks) are refused.
  std::string ascii;
  ascii.reserve(AText.size());
  size_t i = 0;
  auto digits = [&] {
    const size_t start = i;
    while (i < AText.size() && AText[i] >= u'0' && AText[i] <= u'9') ascii.push_back(static_cast<char>(AText[i++]));
    return i - start;
  };
  if (i < AText.size() && (AText[i] == u'+' || AText[i] == u'-')) ascii.push_back(static_cast<char>(AText[i++]));
  size_t mantissa = digits();
  if (i < AText.size() && AText[i] == u'.') {
    ascii.push_back('.');
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < AText.size() && (AText[i] == u'e' || AText[i] == u'E')) {
    ascii.push_back('e');
    ++i;
    if (i < AText.size() && (AText[i] == u'+' || AText[i] == u'-')) ascii.push_back(static_cast<char>(AText[i++]));
    if (digits() == 0) return false;
  }
  if (i != AText.size()) return false;
  // Read in the "C" locale: the process's own locale may write a decimal comma.
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", nullptr);
  errno = 0;
  const double value = strtod_l(ascii.c_str(), nullptr, classic);
  if (errno == ERANGE && std::isinf(value)) return false;
  AValue = value;
  return true;
}

// Precision is clamped to 1..15, matching the buffer. The exponent loses '+' and leading zeros but
// keeps its last digit: "1.5e-07" gives "1.5E-7", and "1e+20" gives "1E20".
AnsiString FloatToStrGeneral(double AValue, int APrecision, const TFormatSettings& ASettings) {
  if (std::isnan(AValue)) return "NAN";
  if (std::isinf(AValue)) return AValue > 0 ? "INF" : "-INF";
  // Zero has no sign in this notation.
  if (AValue == 0) AValue = 0;
  const int precision = std::clamp(APrecision, 1, 15);
  char buffer[FloatCTextRoom(15)];
  const std::string_view text(buffer, FloatCText(AValue, std::chars_format::general, precision, buffer));
  AnsiString result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '.') {
      result.push_back(ASettings.DecimalSeparator);
    } else if (text[i] == 'e') {
      // C writes e+20 / e-07; the general form here is E20 / E-7.
      result.push_back('E');
      if (text[i + 1] == '-') result.push_back('-');
      size_t digits = i + 2;
      while (text[digits] == '0' && digits + 1 < text.size()) ++digits;
      result.append(text.substr(digits));
      break;
    } else {
      result.push_back(text[i]);
    }
  }
  return result;
}

AnsiString FloatToStr(double AValue, const TFormatSettings& ASettings) {
  return FloatToStrGeneral(AValue, 15, ASettings);
}

AnsiString FloatToStr(double AValue) { return FloatToStr(AValue, FormatSettings()); }
