#include "unStrings.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>

#include "unDateTime.h"

namespace {

// Windows-1251 bytes 0x80..0xFF; 0xFFFD marks the one unassigned byte (0x98).
constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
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

// Reverse map for U+0400..U+04FF (Cyrillic block); the rest goes through a scan.
struct TReverseTable {
  std::array<unsigned char, 256> Cyrillic{};
  TReverseTable() {
    for (int i = 0; i < 128; ++i) {
      const char16_t c = kCp1251High[i];
      if (c >= 0x0400 && c <= 0x04FF) Cyrillic[c - 0x0400] = static_cast<unsigned char>(0x80 + i);
    }
  }
};
const TReverseTable& Reverse() {
  static const TReverseTable table;
  return table;
}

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
    if (value > (limit - digit) / base) return false;
    value = value * base + digit;
  }
  AValue = static_cast<Int>(negative ? UInt(0) - value : value);
  return true;
}

}  // namespace

WideChar AnsiCharToWide(AnsiChar AChar) {
  const auto b = static_cast<unsigned char>(AChar);
  if (b < 0x80) return b;
  const char16_t c = kCp1251High[b - 0x80];
  return c == 0xFFFD ? u'?' : c;
}

AnsiChar WideCharToAnsi(WideChar AChar) {
  if (AChar < 0x80) return static_cast<char>(AChar);
  if (AChar >= 0x0400 && AChar <= 0x04FF) {
    const unsigned char b = Reverse().Cyrillic[AChar - 0x0400];
    return b ? static_cast<char>(b) : '?';
  }
  // U+FFFD only marks the unassigned byte in the table; it is no character of the code page.
  if (AChar == 0xFFFD) return '?';
  for (int i = 0; i < 128; ++i)
    if (kCp1251High[i] == AChar) return static_cast<char>(0x80 + i);
  return '?';
}

WideString AnsiToWide(std::string_view AText) {
  WideString result;
  result.resize(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) result[i] = AnsiCharToWide(AText[i]);
  return result;
}

AnsiString WideToAnsi(std::u16string_view AText) {
  AnsiString result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    const char16_t c = AText[i];
    // A surrogate pair is one character outside the code page.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 && AText[i + 1] <= 0xDFFF) ++i;
    result.push_back(c >= 0xD800 && c <= 0xDFFF ? '?' : WideCharToAnsi(c));
  }
  return result;
}

WideString Utf8ToWide(std::string_view AText) {
  WideString result;
  result.reserve(AText.size());
  size_t i = 0;
  while (i < AText.size()) {
    const auto b = static_cast<unsigned char>(AText[i]);
    char32_t cp;
    size_t extra;
    if (b < 0x80) { cp = b; extra = 0; }
    else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; extra = 1; }
    else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; extra = 2; }
    else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; extra = 3; }
    else { result.push_back(0xFFFD); ++i; continue; }
    bool ok = true;
    for (size_t k = 1; k <= extra; ++k) {
      if (i + k >= AText.size() || (static_cast<unsigned char>(AText[i + k]) & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (static_cast<unsigned char>(AText[i + k]) & 0x3F);
    }
    // Overlong forms (such as C0 AF for "/"), surrogates and values beyond
    // U+10FFFF are no characters: they must not turn into ones.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) { result.push_back(0xFFFD); ++i; continue; }
    i += extra + 1;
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

bool SameTextAnsi(std::string_view A, std::string_view B) {
  return A.size() == B.size() && AnsiUpperCase(A) == AnsiUpperCase(B);
}

AnsiString IntToStr(int64_t AValue) { return std::to_string(AValue); }

WideString IntToWide(int64_t AValue) {
  const std::string s = std::to_string(AValue);
  return WideString(s.begin(), s.end());
}

bool TryStrToInt(std::u16string_view AText, int32_t& AValue) { return ParseInteger(AText, AValue); }
bool TryStrToInt64(std::u16string_view AText, int64_t& AValue) { return ParseInteger(AText, AValue); }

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

AnsiString FloatToStrGeneral(double AValue, int APrecision, const TFormatSettings& ASettings) {
  if (std::isnan(AValue)) return "NAN";
  if (std::isinf(AValue)) return AValue > 0 ? "INF" : "-INF";
  APrecision = std::clamp(APrecision, 1, 15);
  // to_chars writes the "C" notation whatever the process's locale says.
  char buffer[64];
  *std::to_chars(buffer, buffer + sizeof buffer - 1, AValue, std::chars_format::general, APrecision).ptr = '\0';
  AnsiString result;
  for (const char* p = buffer; *p; ++p) {
    if (*p == '.') {
      result.push_back(ASettings.DecimalSeparator);
    } else if (*p == 'e') {
      // C writes e+20 / e-07; the general form here is E20 / E-7.
      result.push_back('E');
      ++p;
      if (*p == '-') result.push_back('-');
      ++p;
      while (*p == '0' && p[1] != '\0') ++p;
      result.append(p);
      break;
    } else {
      result.push_back(*p);
    }
  }
  return result;
}

AnsiString FloatToStr(double AValue, const TFormatSettings& ASettings) {
  return FloatToStrGeneral(AValue, 15, ASettings);
}

AnsiString FloatToStr(double AValue) { return FloatToStr(AValue, FormatSettings()); }
