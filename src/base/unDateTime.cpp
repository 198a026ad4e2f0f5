/*
 * Converts between calendar parts and day counts, writes date texts from patterns, reads them
 * back, and fills the process-wide format settings from the locale. EncodeDateTime and
 * DecodeDateTime work through day numbers relative to 01.01.1970, shifted by kDaysTo1970 to the
 * 1899 epoch. FormatDateTime decodes once and then walks its pattern in runs of one letter.
 * TryStrToDateTime reads the date fields in the order DateOrder finds in the short date format,
 * then leaves every range check to EncodeDateTime.
 */
#include "unDateTime.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <ctime>

#include <QLocale>

#include "unExceptions.h"

namespace {

constexpr int64_t kDaysTo1970 = 25569;  // 30.12.1899 .. 01.01.1970
constexpr double kMsPerDay = 86400000.0;
// The day counts of 01.01.0001 and 31.12.9999, the valid dates.
constexpr double kFirstDay = -693593.0;
constexpr double kLastDay = 2958465.0;

[[noreturn]] void RaiseInvalidDate() { throw EConvertError("Invalid argument to date encode"); }

// Days since 01.01.1970 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March so that the leap day falls last. For 01.01.1970 this is year 1969
  // and day 306 of it, 719468 days after 01.03.0000, so the result is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil: z is shifted to 01.03.0000 and split into 400-year eras of 146097
// days, then into a year of the era and a March-based month. Values 10 and 11 of mp are January
// and February of the next year.
void CivilFromDays(int64_t z, int& AYear, int& AMonth, int& ADay) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  ADay = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  AMonth = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  AYear = static_cast<int>(yoe + era * 400 + (AMonth <= 2));
}

// Digits are gathered least significant first, padded with zeros up to AWidth, then appended in
// reverse. 7 at width 2 gives "07"; 2024 at width 2 stays "2024", because the width only pads.
void AppendNumber(AnsiString& AOut, int AValue, int AWidth) {
  char buffer[16];
  int len = 0;
  unsigned v = static_cast<unsigned>(AValue < 0 ? -AValue : AValue);
  do {
    buffer[len++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (len < AWidth) buffer[len++] = '0';
  if (AValue < 0) AOut.push_back('-');
  while (len) AOut.push_back(buffer[--len]);
}

size_t RunLength(std::string_view AText, size_t APos) {
  // Case is ignored, so "DD" and "dd" both count as a run of 2.
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(AText[APos])));
  size_t n = 0;
  while (APos + n < AText.size() && std::tolower(static_cast<unsigned char>(AText[APos + n])) == c) ++n;
  return n;
}

// Reads 1..AMax digits at APos.
bool ReadNumber(std::u16string_view AText, size_t& APos, int AMax, int& AValue) {
  // Reading stops after AMax digits: "1225" with AMax 2 gives 12 and leaves APos on the "2".
  // AValue changes only when at least one digit was read.
  const size_t start = APos;
  int value = 0;
  while (APos < AText.size() && APos - start < static_cast<size_t>(AMax) && AText[APos] >= u'0' && AText[APos] <= u'9')
    value = value * 10 + (AText[APos++] - u'0');
  if (APos == start) return false;
  AValue = value;
  return true;
}

void SkipSpaces(std::u16string_view AText, size_t& APos) {
  while (APos < AText.size() && AText[APos] == u' ') ++APos;
}

// Order of day, month and year in a short date format such as "dd.mm.yyyy".
std::string DateOrder(std::string_view AFormat) {
  // Only the first occurrence of each letter counts, so "mm/dd/yyyy" gives "mdy". A format that
  // lacks one of the three letters falls back to "dmy".
  std::string order;
  for (char c : AFormat) {
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos) order.push_back(l);
  }
  return order.size() == 3 ? order : "dmy";
}

// One field of a short date notation in Qt's letters (d, dd, M, MM, yy,
// yyyy) at APos, appended in the system's letters; false for any other
// (names of days or months) or a field already read.
bool ReadDateField(QStringView AText, qsizetype& APos, std::string& AOrder, AnsiString& AFormat) {
  if (APos >= AText.size()) return false;
  const char16_t c = AText[APos].unicode();
  qsizetype run = 0;
  while (APos + run < AText.size() && AText[APos + run].unicode() == c) ++run;
  // APos moves past the run even when the field is rejected; the caller then gives up on the whole
  // notation.
  APos += run;
  const char letter = c == u'd' ? 'd' : c == u'M' ? 'm' : c == u'y' ? 'y' : 0;
  if (!letter || AOrder.find(letter) != std::string::npos || (letter != 'y' && run > 2)) return false;
  AOrder.push_back(letter);
  // Day and month keep their run length. The year is two letters only for "yy", and any other run
  // becomes "yyyy", so "d.M.y" gives "d.m.yyyy".
  AFormat.append(letter != 'y' ? static_cast<size_t>(run) : run == 2 ? 2 : 4, letter);
  return true;
}

// A locale's short date notation in Qt's letters ("M/d/yy") as the system
// writes it ("m/d/yy") and its separator. False for a notation that the
// system could not read back: day, month and year, each once and in
// numbers, between them one and the same plain character.
bool ShortDateFromLocale(QStringView AText, AnsiString& AFormat, AnsiChar& ASeparator) {
  std::string order;
  AnsiString format;
  char16_t separator = 0;
  qsizetype pos = 0;
  for (int field = 0; field < 3; ++field) {
    if (field > 0) {
      if (pos >= AText.size()) return false;
      const char16_t c = AText[pos++].unicode();
      // The test for 0x80 comes first, so isalnum only sees ASCII values. "M/d/yy" passes with
      // '/', while "d MMM y" fails later in ReadDateField on the run of three M.
      if (c >= 0x80 || std::isalnum(c) || c == u'\'' || c == u'"' || (separator && c != separator)) return false;
      separator = c;
      format.push_back(static_cast<char>(c));
    }
    if (!ReadDateField(AText, pos, order, format)) return false;
  }
  // Anything after the third field rejects the notation.
  if (pos != AText.size()) return false;
  // The work is done on locals and assigned only here, so a rejected notation leaves AFormat and
  // ASeparator as they were.
  AFormat = format;
  ASeparator = static_cast<AnsiChar>(separator);
  return true;
}

}  // namespace

TFormatSettings& FormatSettings() {
  // Constructed on first use with the defaults of TFormatSettings.
  static TFormatSettings settings;
  return settings;
}

void InitFormatSettingsFromLocale() {
  const std::lconv* conv = std::localeconv();
  auto& settings = FormatSettings();
  // Only a one-byte separator is taken; an empty or longer one keeps the default.
  if (conv && conv->decimal_point && conv->decimal_point[0] && !conv->decimal_point[1])
    settings.DecimalSeparator = conv->decimal_point[0];
  if (conv && conv->thousands_sep && conv->thousands_sep[0] && !conv->thousands_sep[1])
    settings.ThousandSeparator = conv->thousands_sep[0];
  // Qt knows every locale's notation, installed on the system or not; one
  // it cannot give in numbers (the "C" locale names the month) keeps the
  // default.
  ShortDateFromLocale(QLocale::system().dateFormat(QLocale::ShortFormat), settings.ShortDateFormat,
                      settings.DateSeparator);
}

bool IsValidDate(int AYear, int AMonth, int ADay) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (AYear < 1 || AYear > 9999 || AMonth < 1 || AMonth > 12 || ADay < 1) return false;
  // Gregorian rule: 2000 is a leap year and 1900 is not, so 29.02.1900 fails.
  const bool leap = (AYear % 4 == 0 && AYear % 100 != 0) || AYear % 400 == 0;
  return ADay <= kDays[AMonth - 1] + (AMonth == 2 && leap ? 1 : 0);
}

TDateTime EncodeDateTime(const TDateTimeParts& AParts) {
  if (!IsValidDate(AParts.Year, AParts.Month, AParts.Day) || AParts.Hour < 0 || AParts.Hour > 23 ||
      AParts.Minute < 0 || AParts.Minute > 59 || AParts.Second < 0 || AParts.Second > 59 ||
      AParts.MilliSecond < 0 || AParts.MilliSecond > 999)
    RaiseInvalidDate();
  const double days = static_cast<double>(DaysFromCivil(AParts.Year, AParts.Month, AParts.Day) + kDaysTo1970);
  // 12:00 is 43200000 ms, half of kMsPerDay, so the fraction is 0.5.
  const double time =
      (((AParts.Hour * 60.0 + AParts.Minute) * 60.0 + AParts.Second) * 1000.0 + AParts.MilliSecond) / kMsPerDay;
  // Before 30.12.1899 the day count is negative while the time still counts forward.
  return days < 0 ? days - time : days + time;
}

TDateTimeParts DecodeDateTime(TDateTime AValue) {
  TDateTimeParts parts;
  // trunc keeps the sign, and the fraction is taken through fabs. So -1.25 gives day -1 and 06:00,
  // mirroring the negative encoding in EncodeDateTime.
  const double day = std::trunc(AValue);
  // Beyond the valid dates (a stored 1e300, NaN) the day count would not
  // even fit an integer.
  if (!(day >= kFirstDay && day <= kLastDay)) RaiseInvalidDate();
  int64_t ms = std::llround(std::fabs(AValue - day) * kMsPerDay);
  // A fraction that rounds up to a whole day is clamped to 23:59:59.999, so the day already chosen
  // does not change.
  if (ms >= static_cast<int64_t>(kMsPerDay)) ms = static_cast<int64_t>(kMsPerDay) - 1;
  // CivilFromDays counts from 1970, so the 1899 offset is taken off again.
  CivilFromDays(static_cast<int64_t>(day) - kDaysTo1970, parts.Year, parts.Month, parts.Day);
  parts.MilliSecond = static_cast<int>(ms % 1000);
  parts.Second = static_cast<int>(ms / 1000 % 60);
  parts.Minute = static_cast<int>(ms / 60000 % 60);
  parts.Hour = static_cast<int>(ms / 3600000);
  return parts;
}

TDateTime Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  localtime_r(&ts.tv_sec, &local);
  // A leap second (tm_sec 60) becomes 59, since EncodeDateTime rejects seconds above 59.
  TDateTimeParts parts{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min,         std::min(local.tm_sec, 59),  static_cast<int>(ts.tv_nsec / 1000000)};
  return EncodeDateTime(parts);
}

AnsiString FormatDateTime(std::string_view AFormat, TDateTime AValue) {
  const TDateTimeParts p = DecodeDateTime(AValue);
  AnsiString out;
  out.reserve(AFormat.size() + 8);
  bool afterHour = false;
  for (size_t i = 0; i < AFormat.size();) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(AFormat[i])));
    // Quoted text is copied without its quotes. An unclosed quote copies the rest of the pattern
    // and ends the loop.
    if (AFormat[i] == '"' || AFormat[i] == '\'') {
      const size_t end = AFormat.find(AFormat[i], i + 1);
      const size_t stop = end == std::string_view::npos ? AFormat.size() : end;
      out.append(AFormat.substr(i + 1, stop - i - 1));
      i = stop + 1;
      continue;
    }
    const size_t n = RunLength(AFormat, i);
    // "m" reads as minutes only when the last letter before it was an hour.
    const bool minutes = afterHour;
    // Only letters update the flag; punctuation does not. In "hh:mm" the colon keeps it set and
    // "mm" reads minutes, while in "dd.mm" it reads the month.
    if (std::isalpha(static_cast<unsigned char>(c))) afterHour = c == 'h';
    switch (c) {
      // One or two y give the year modulo 100 in two digits, and longer runs give four digits:
      // 2007 becomes "07" or "2007".
      case 'y': AppendNumber(out, n <= 2 ? p.Year % 100 : p.Year, n <= 2 ? 2 : 4); break;
      case 'm': AppendNumber(out, minutes ? p.Minute : p.Month, n >= 2 ? 2 : 1); break;
      case 'd': AppendNumber(out, p.Day, n >= 2 ? 2 : 1); break;
      case 'h': AppendNumber(out, p.Hour, n >= 2 ? 2 : 1); break;
      case 'n': AppendNumber(out, p.Minute, n >= 2 ? 2 : 1); break;
      case 's': AppendNumber(out, p.Second, n >= 2 ? 2 : 1); break;
      // "z" and "zz" give the bare milliseconds, while "zzz" and longer pad to three: 5 ms is "5"
      // or "005".
      case 'z': AppendNumber(out, p.MilliSecond, n >= 3 ? 3 : 1); break;
      // Letters with no meaning and punctuation are copied as the whole run.
      default: out.append(AFormat.substr(i, n)); break;
    }
    i += n;
  }
  return out;
}

bool TryStrToDateTime(std::u16string_view AText, TDateTime& AValue, const TFormatSettings& ASettings) {
  const std::string order = DateOrder(ASettings.ShortDateFormat);
  const char16_t dateSep = AnsiCharToWide(ASettings.DateSeparator);
  const char16_t timeSep = AnsiCharToWide(ASettings.TimeSeparator);
  TDateTimeParts parts;
  size_t pos = 0;
  SkipSpaces(AText, pos);
  for (size_t k = 0; k < 3; ++k) {
    if (k > 0) {
      if (pos >= AText.size() || AText[pos] != dateSep) return false;
      ++pos;
    }
    int value = 0;
    // The year takes up to four digits; day and month take up to two.
    if (!ReadNumber(AText, pos, order[k] == 'y' ? 4 : 2, value)) return false;
    if (order[k] == 'd') parts.Day = value;
    else if (order[k] == 'm') parts.Month = value;
    else parts.Year = value < 100 ? value + (value < 50 ? 2000 : 1900) : value;
  }
  SkipSpaces(AText, pos);
  // Text after the date must be a time. With the default settings, "1.2.2024 9:05" gives hour 9
  // and minute 5, with seconds and milliseconds optional.
  if (pos < AText.size()) {
    if (!ReadNumber(AText, pos, 2, parts.Hour)) return false;
    if (pos >= AText.size() || AText[pos] != timeSep) return false;
    ++pos;
    if (!ReadNumber(AText, pos, 2, parts.Minute)) return false;
    if (pos < AText.size() && AText[pos] == timeSep) {
      ++pos;
      if (!ReadNumber(AText, pos, 2, parts.Second)) return false;
      // The dot before milliseconds is fixed rather than taken from the settings, and a dot
      // without digits after it fails.
      if (pos < AText.size() && AText[pos] == u'.' && !ReadNumber(AText, ++pos, 3, parts.MilliSecond)) return false;
    }
    SkipSpaces(AText, pos);
    if (pos != AText.size()) return false;
  }
  try {
    // Ranges are checked only here. "31.02.2024" throws, which becomes false, so AValue stays
    // untouched.
    AValue = EncodeDateTime(parts);
  } catch (const EConvertError&) {
    return false;
  }
  return true;
}

bool TryStrToDateTime(std::u16string_view AText, TDateTime& AValue) {
  return TryStrToDateTime(AText, AValue, FormatSettings());
}
