// Date-times as days since 30 December 1899 (the fraction is the time of day),
// and the number and date notation of the system.
#pragma once

#include <cstdint>

#include "unStrings.h"

using TDateTime = double;

struct TFormatSettings {
  AnsiChar DecimalSeparator = '.';
  AnsiChar ThousandSeparator = ',';
  AnsiChar DateSeparator = '.';
  AnsiChar TimeSeparator = ':';
  AnsiString ShortDateFormat = "dd.mm.yyyy";
  AnsiString LongTimeFormat = "hh:nn:ss";
  AnsiString CurrencyString = "$";
  int CurrencyDecimals = 2;
};

// The process-wide settings. Taken from the locale by InitFormatSettingsFromLocale
// (the separators of numbers, and the short date notation with its separator
// from the user's locale for dates, LC_TIME first); tests assign them directly.
TFormatSettings& FormatSettings();
void InitFormatSettingsFromLocale();

struct TDateTimeParts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
};

// Throw EConvertError for an invalid date or time: parts that name none, a
// value whose day lies outside the years 1..9999.
TDateTime EncodeDateTime(const TDateTimeParts& AParts);
TDateTimeParts DecodeDateTime(TDateTime AValue);
bool IsValidDate(int AYear, int AMonth, int ADay);

// The current local time, with milliseconds.
TDateTime Now();

// Delphi-style pattern: d dd m mm yy yyyy h hh n nn s ss z zzz, "mm" right
// after an hour stands for minutes; quoted text ("..." or '...') is copied.
// An invalid date raises, as DecodeDateTime.
AnsiString FormatDateTime(std::string_view AFormat, TDateTime AValue);

// A date in the settings' short date notation, optionally followed by a
// time (h:n[:s[.z]]). False, with AValue untouched, for anything else.
bool TryStrToDateTime(std::u16string_view AText, TDateTime& AValue, const TFormatSettings& ASettings);
bool TryStrToDateTime(std::u16string_view AText, TDateTime& AValue);
