/*
 * Tests TDateTime as a day count from 1899-12-30 with the time of day as the fraction: encoding
 * and decoding, range checks that raise EConvertError, FormatDateTime patterns, Now, and
 * TryStrToDateTime on the dd.mm.yyyy notation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "unDateTime.h"
#include "unExceptions.h"

namespace {

// Builds parts with the time fields defaulting to zero.
TDateTime Encode(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0, int ASecond = 0, int AMs = 0) {
  return EncodeDateTime({AYear, AMonth, ADay, AHour, AMinute, ASecond, AMs});
}

TEST(DateTime, DayCountsFromTheEpochOfTheSystem) {
  const struct {
    TDateTimeParts Parts;
    TDateTime Value;
  } cases[] = {
      {{1899, 12, 30}, 0.0},
      {{1899, 12, 31}, 1.0},
      {{1900, 1, 1}, 2.0},
      {{1899, 12, 30, 12}, 0.5},
      {{1899, 12, 29, 6}, -1.25},  // before the epoch the time still counts forward
      {{2005, 12, 6}, 38692.0},
      {{2000, 2, 29, 18}, 36585.75},
      {{1, 1, 1}, -693593.0},
      {{9999, 12, 31}, 2958465.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Parts.Year << "-" << c.Parts.Month << "-" << c.Parts.Day);
    EXPECT_DOUBLE_EQ(EncodeDateTime(c.Parts), c.Value);
    const TDateTimeParts back = DecodeDateTime(c.Value);
    EXPECT_EQ(back.Year, c.Parts.Year);
    EXPECT_EQ(back.Month, c.Parts.Month);
    EXPECT_EQ(back.Day, c.Parts.Day);
    EXPECT_EQ(back.Hour, c.Parts.Hour);
  }
}

// A 997 ms step gives about 86,660 samples with varied millisecond digits; each must decode to the
// same total on the same day, with no rounding into the next one.
TEST(DateTime, EveryMillisecondOfADaySurvivesTheRoundTrip) {
  for (int ms = 0; ms < 86400000; ms += 997) {
    const TDateTimeParts parts{2026, 3, 1, ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000};
    const TDateTimeParts back = DecodeDateTime(EncodeDateTime(parts));
    ASSERT_EQ(back.Hour * 3600000 + back.Minute * 60000 + back.Second * 1000 + back.MilliSecond, ms);
    ASSERT_EQ(back.Day, 1);
  }
}

// 1900 is no leap year but 2000 is; months 0 and 13, April 31, years 0 and 10000, hour 24, minute
// 60, second 60, 1000 ms and a negative hour are all rejected.
TEST(DateTime, InvalidPartsRaise) {
  const TDateTimeParts cases[] = {{2005, 2, 29}, {1900, 2, 29}, {2005, 13, 1}, {2005, 0, 1}, {2005, 4, 31},
                                  {0, 1, 1},     {10000, 1, 1}, {2005, 1, 1, 24}, {2005, 1, 1, 0, 60},
                                  {2005, 1, 1, 0, 0, 60}, {2005, 1, 1, 0, 0, 0, 1000}, {2005, 1, 1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Year << "-" << c.Month << "-" << c.Day << " " << c.Hour << ":" << c.Minute);
    EXPECT_THROW(EncodeDateTime(c), EConvertError);
  }
  EXPECT_NO_THROW(Encode(2000, 2, 29));
}

// Values outside 0001-01-01 to 9999-12-31, NaN and infinities raise in both formatting and
// decoding.
TEST(DateTime, ValuesBeyondTheValidDatesRaise) {
  const TDateTime cases[] = {1e300, -1e300, 1e19, -1e19, 2958466.0, -693594.0, std::nan(""), HUGE_VAL, -HUGE_VAL};
  for (const TDateTime value : cases) {
    SCOPED_TRACE(value);
    try {
      FormatDateTime("dd.mm.yyyy", value);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), "Invalid argument to date encode") << "the error of an invalid date";
    }
    EXPECT_THROW(DecodeDateTime(value), EConvertError);
  }
  // The first and the last moment of the valid dates.
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", -693593.99), "01.01.0001 23:45");
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", 2958465.99999), "31.12.9999 23:59:59");
}

// zzz gives three-digit milliseconds, and zzzz gives the same. mm after hh means minutes, but a
// day in between makes it the month again. Single letters are not padded, and quoted text is
// copied as it stands.
TEST(DateTime, FormatDateTimePatterns) {
  const TDateTime value = Encode(2005, 12, 6, 14, 3, 7, 45);
  const struct {
    const char* Pattern;
    const char* Expected;
  } cases[] = {
      {"yyyy.mm.dd hh:nn:ss:zzz", "2005.12.06 14:03:07:045"},
      {"yyyy.mm.dd hh:nn:ss:zzzz", "2005.12.06 14:03:07:045"},
      {"dd.mm.yyyy hh:mm:ss", "06.12.2005 14:03:07"},
      {"nn:ss:zzz", "03:07:045"},
      {"d.m.yy h:n:s.z", "6.12.05 14:3:7.45"},
      {"hh:mm dd.mm", "14:03 06.12"},
      {"hh d mm", "14 6 12"},  // a day between ends the minutes reading of mm
      {"mm", "12"},
      {"'at' hh \"o'clock\"", "at 14 o'clock"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Pattern);
    EXPECT_EQ(FormatDateTime(c.Pattern, value), c.Expected);
  }
}

// Compares with localtime_r and allows 2 seconds for the time passing between the two readings.
TEST(DateTime, NowIsTheLocalTime) {
  const time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  const TDateTimeParts now = DecodeDateTime(Now());
  EXPECT_EQ(now.Year, local.tm_year + 1900);
  EXPECT_EQ(now.Month, local.tm_mon + 1);
  EXPECT_NEAR(now.Hour * 3600 + now.Minute * 60 + now.Second,
              local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, 2);
}

// A two-digit year 05 becomes 2005 and 99 becomes 1999. An impossible date or hour, the wrong
// separator, trailing text or empty input answers false and leaves the preset -7 untouched.
TEST(DateTime, TryStrToDateTimeReadsTheShortDateNotation) {
  const TFormatSettings settings;
  const struct {
    std::u16string_view Text;
    bool Ok;
    TDateTime Value;
  } cases[] = {
      {u"06.12.2005", true, Encode(2005, 12, 6)},
      {u"06.12.2005 14:03:07", true, Encode(2005, 12, 6, 14, 3, 7)},
      {u"6.12.05 14:03", true, Encode(2005, 12, 6, 14, 3)},
      {u"1.1.99", true, Encode(1999, 1, 1)},
      {u"31.02.2005", false, 0},
      {u"06.12.2005 25:00", false, 0},
      {u"06/12/2005", false, 0},
      {u"06.12.2005 x", false, 0},
      {u"", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Text.begin(), c.Text.end()));
    TDateTime value = -7;
    EXPECT_EQ(TryStrToDateTime(c.Text, value, settings), c.Ok);
    EXPECT_DOUBLE_EQ(value, c.Ok ? c.Value : -7);
  }
}

}  // namespace
