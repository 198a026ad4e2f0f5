/*
 * Checks Format, WideFormat and FloatToStrGeneral in three ways: against fixed expected texts,
 * against bad patterns that must raise, and against a reference that rounds each double's exact
 * decimal expansion by hand. Every call passes the shared default settings, except the separator
 * test, which builds its own. The random test derives its expected fixed and general texts from
 * two local helpers built on std::to_chars: RoundedExactly rounds the exact value, and
 * FirstDigitPower reads the power of ten of its first significant digit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <random>

#include "unExceptions.h"
#include "unFormat.h"

namespace {

// One default-constructed settings object shared by the cases; the expected texts below rely on
// its '.' decimal point, ',' thousands separator and '$' currency sign.
const TFormatSettings Default;

TEST(Format, Conversions) {
  // Each row gives a pattern, its arguments in order and the exact narrow result. An index sets
  // the argument position and a later plain conversion continues after it: "%1:s %0:s %s" takes b,
  // then a, then index 1 again, giving "b a b". Surplus arguments are ignored, and %x width
  // follows the argument's type (8 or 16 hex digits for -1).
  const struct {
    const char* Pattern;
    TVarRecs Params;
    const char* Expected;
  } cases[] = {
      {"%d", {42}, "42"},
      {"%d", {-7}, "-7"},
      {"%d", {int64_t(-9000000000)}, "-9000000000"},
      {"%5d|", {42}, "   42|"},
      {"%-5d|", {42}, "42   |"},
      {"%.5d", {-12}, "-00012"},
      {"%*d", {5, 42}, "   42"},
      {"%u", {-1}, "4294967295"},
      {"%x", {255}, "FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%.4x", {26}, "001A"},
      {"%x", {int64_t(-1)}, "FFFFFFFFFFFFFFFF"},
      {"%s", {"text"}, "text"},
      {"%s", {u"Слово"}, "Слово"_ansi},
      {"%s", {'c'}, "c"},
      {"%s", {u'Ж'}, "Ж"_ansi},
      {"%.3s", {"abcdef"}, "abc"},
      {"%6s|%-6s|", {"ab", "cd"}, "    ab|cd    |"},
      {"%f", {3.14159}, "3.14"},
      {"%.3f", {3.14159}, "3.142"},
      {"%.0f", {1234.4}, "1234"},
      {"%e", {1234.5}, "1.23450000000000E+003"},
      {"%.3e", {-0.000123}, "-1.23E-004"},
      {"%g", {1.5}, "1.5"},
      {"%g", {1e20}, "1E20"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%m", {5.0}, "$5.00"},
      {"%p", {nullptr}, "0000000000000000"},
      {"100%%", {}, "100%"},
      {"%1:s %0:s %s", {"a", "b", "c"}, "b a b"},
      {"%d and %s", {1, "more", "unused"}, "1 and more"},
      {"plain", {}, "plain"},
  };
  // SCOPED_TRACE labels each failure with its pattern, so a failing row can be told apart from the
  // others.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Pattern);
    EXPECT_EQ(Format(c.Pattern, c.Params, Default), c.Expected);
  }
}

// Wrong argument types, missing arguments, a trailing bare '%', an unknown letter, an index past
// the arguments and widths or precisions over a million must all raise.
TEST(Format, PatternsThatDoNotFitTheirArgumentsRaise) {
  // Conversion is the piece of the pattern the message must quote; for example, "%5" when the
  // pattern ends right after the width.
  const struct {
    const char* Pattern;
    TVarRecs Params;
    const char* Conversion;
  } cases[] = {
      {"%d", {"x"}, "%d"},        {"%d", {}, "%d"},         {"%s", {true}, "%s"},    {"%f", {1}, "%f"},
      {"a %", {}, "%"},           {"%5", {1}, "%5"},        {"%k", {1}, "%k"},       {"%2:s", {"a"}, "%2:s"},
      {"%*d", {"w", 1}, "%*d"},   {"%p", {1}, "%p"},        {"%x", {1.5}, "%x"},
      // a width or precision above a million, written out or given by "*"
      {"%2000000d", {1}, "%2000000d"}, {"%*d", {2000000, 1}, "%*d"}, {"%.*f", {2000000, 1.5}, "%.*f"},
      {"%-*s", {1000001, "a"}, "%-*s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Pattern);
    try {
      Format(c.Pattern, c.Params, Default);
      // Reaching this line means Format returned normally, which is itself the failure.
      ADD_FAILURE() << "no error";
    } catch (const EFormatError& e) {
      EXPECT_STREQ(e.ClassName(), "EFormatError");
      EXPECT_EQ(e.Message(), std::string("Format '") + c.Conversion + "' invalid or incompatible with argument");
    }
    // The widened pattern must fail in WideFormat as well; only the exception type is checked
    // there, not the message.
    EXPECT_THROW(WideFormat(AnsiToWide(c.Pattern), c.Params, Default), EConvertError);
  }
}

// Ties are judged on the double's exact binary value. 0.125 and 2.5 are exact and round away from
// zero, while 1.005 and 0.35 lie just below their decimal form and round down.
TEST(Format, ExactTiesRoundAwayFromZero) {
  const struct {
    const char* Pattern;
    double Value;
    const char* Expected;
  } cases[] = {
      {"%.2f", 0.125, "0.13"},
      {"%.2f", -0.125, "-0.13"},
      {"%.0f", 2.5, "3"},
      {"%.0f", 0.5, "1"},
      {"%.0f", -2.5, "-3"},
      {"%.0f", 9.5, "10"},
      {"%.0f", 99.5, "100"},
      {"%.3f", 1.0625, "1.063"},
      {"%.0f", 4503599627370494.5, "4503599627370495"},
      {"%.1f", -0.05, "-0.1"},  // not a tie: 0.05 is 0.05000000000000000277...
      {"%.2f", 0.145, "0.14"},  // not a tie: 0.145 is 0.14499999999999999001...
      {"%.2f", 1.005, "1.00"},
      {"%.1f", 0.35, "0.3"},
      {"%.2f", 0.375, "0.38"},
      {"%.1f", 0.25, "0.3"},
      {"%.0e", 25.0, "3E+001"},
      {"%.2e", 125.0, "1.3E+002"},
      {"%.2e", 1250000.0, "1.3E+006"},
      {"%.1e", 9.5, "1E+001"},
      {"%.1e", -9.5, "-1E+001"},
      {"%.4e", 1.0625, "1.063E+000"},
      {"%.2e", 0.125, "1.3E-001"},
      {"%.2e", 0.145, "1.4E-001"},
      {"%.2g", 0.125, "0.13"},
      {"%.1g", 2.5, "3"},
      {"%.1g", 9.5, "1E1"},
      {"%.3g", 99.95, "100"},  // not a tie, but rounds up all the same
      {"%g", 1234567890123.125, "1234567890123.13"},
      {"%n", 1234.125, "1,234.13"},
      {"%.0n", 999.5, "1,000"},
      {"%m", 0.125, "$0.13"},
      {"%.0m", -2.5, "-$3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Pattern << " " << c.Value);
    // {c.Value} builds a one-element argument list holding the double.
    EXPECT_EQ(Format(c.Pattern, {c.Value}, Default), c.Expected);
  }
  // A tie far below the first digit, in the subnormal range: 2^-1074 ends in 5.
  const AnsiString exact = Format("%.1074f", {0x1p-1074}, Default);
  ASSERT_EQ(exact.back(), '5');
  // With one place fewer, the final 5 becomes an exact tie, and rounding away from zero must raise
  // the new last digit by one; the comparison assumes that digit is below 9, so no carry spreads.
  const AnsiString rounded = Format("%.1073f", {0x1p-1074}, Default);
  EXPECT_EQ(rounded.substr(0, rounded.size() - 1), exact.substr(0, exact.size() - 2));
  EXPECT_EQ(rounded.back(), exact[exact.size() - 2] + 1);
}

// The reference: the exact decimal expansion of AValue, rounded half away
// from zero by hand to APlaces after the point.
std::string RoundedExactly(double AValue, int APlaces) {
  // 1500 bytes hold the largest double's 309 integer digits, the point and 1100 fraction digits.
  // 1100 places exceed the 1074 any double can need, so the text is exact; resize trims to the ptr
  // that to_chars returns.
  std::string text(1500, '\0');
  text.resize(static_cast<size_t>(
      std::to_chars(text.data(), text.data() + text.size(), std::fabs(AValue), std::chars_format::fixed, 1100).ptr -
      text.data()));
  const size_t point = text.find('.');
  // The digit just past the kept places decides. Since the text is exact and unsigned, '5' or more
  // means at least half, so up is half away from zero.
  const bool up = text[point + 1 + static_cast<size_t>(APlaces)] >= '5';
  // The digits with the point removed: 0.125 at 2 places gives "012" with next digit '5', so up is
  // true.
  std::string digits = text.substr(0, point) + text.substr(point + 1, static_cast<size_t>(APlaces));
  // Carry from the right: each 9 becomes 0 and the carry moves on, and a carry out of the first
  // digit prepends a 1. For example, 99.5 at 0 places turns "99" into "00" and then "100".
  for (size_t i = digits.size(); up && i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      break;
    }
    digits[i] = '0';
    if (i == 0) digits.insert(0, 1, '1');
  }
  // The point goes back APlaces digits from the end, so an extra carried digit joins the integer
  // part.
  const size_t integers = digits.size() - static_cast<size_t>(APlaces);
  std::string result = digits.substr(0, integers);
  if (APlaces > 0) result += "." + digits.substr(integers);
  // A result of only zeros, such as -0.001 at 2 places giving "0.00", drops the minus sign.
  const bool zero = result.find_first_of("123456789") == std::string::npos;
  return AValue < 0 && !zero ? "-" + result : result;
}

// The power of ten of the first significant digit of a plain decimal text.
int FirstDigitPower(const std::string& AText) {
  // The power is measured from the point: "123.4" gives 3 - 0 - 1 = 2, and "0.004" has its first
  // digit at index 4 with the point at 1, giving -3. A text without a point counts its full
  // length.
  const size_t first = AText.find_first_of("123456789");
  const size_t point = std::min(AText.find('.'), AText.size());
  return first < point ? static_cast<int>(point - first) - 1 : static_cast<int>(point) - static_cast<int>(first);
}

// The doubles come in four kinds: raw bit patterns, binary fractions with few bits, halves of odd
// multiples of powers of ten (each ends in a 5, a tie at some precision), and more binary
// fractions.
TEST(Format, NumbersAgreeWithRoundingTheExactValue) {
  // A fixed seed gives the same values on every run, so a failure reproduces.
  std::mt19937_64 random(20051206);
  std::vector<double> values;
  for (int i = 0; i < 1500; ++i) {
    const double sign = random() % 2 ? -1.0 : 1.0;
    values.push_back(std::bit_cast<double>(random() & 0xFFEFFFFFFFFFFFFFull));  // any finite magnitude
    values.push_back(sign * std::ldexp(static_cast<double>(random() % 2000001), -static_cast<int>(random() % 24)));
    values.push_back(sign * static_cast<double>(2 * (random() % 100000) + 1) *
                     std::pow(10.0, static_cast<int>(random() % 12)) / 2);
    values.push_back(sign * std::ldexp(static_cast<double>(random() % 1000000), -static_cast<int>(random() % 60)));
  }
  for (double value : values) {
    // Zero is skipped because FirstDigitPower needs a nonzero digit.
    if (value == 0) continue;
    // Precision runs 0..16 for the fixed form and is reused modulo 15 for the general one.
    const int precision = static_cast<int>(random() % 17);
    SCOPED_TRACE(testing::Message() << std::hexfloat << value << " precision " << precision);
    // Fixed, where the value has no more than 300 digits before the point.
    if (std::fabs(value) < 1e300) {
      // The precision reaches Format through '*' as the argument before the value.
      ASSERT_EQ(Format("%.*f", {precision, value}, Default), RoundedExactly(value, precision));
    }
    // The general form with 1..15 significant digits, as FloatToStr writes
    // it: fixed where the rounded value's exponent lies in -4 .. digits - 1.
    const int digits = precision % 15 + 1;
    // Rounding can only raise the first digit's power by one. So a first power below -5 can never
    // reach -4, and one already at digits or more stays in E form; both kinds are skipped.
    const int first = FirstDigitPower(RoundedExactly(value, 1099));
    if (first < -5 || first >= digits) continue;
    // Keeping digits significant digits needs digits - 1 - first places. For example, 99.95 with 3
    // digits has first 1, so 1 place; "999" with next '5' carries to "100.0".
    std::string expected = RoundedExactly(value, digits - 1 - first);
    const int exponent = FirstDigitPower(expected);
    // An exponent outside -4 .. digits - 1 would print in E form, which this reference does not
    // build.
    if (exponent < -4 || exponent >= digits) continue;
    // A carry raised the power, as in the 99.95 example (1 to 2), so the places are recomputed: 3
    // - 1 - 2 = 0 gives "100", keeping the digit count.
    if (exponent != first) expected = RoundedExactly(value, digits - 1 - exponent);
    // The general form drops trailing zeros and then a bare point: "2.50" becomes "2.5", and
    // "100." becomes "100".
    if (expected.find('.') != std::string::npos) {
      expected.erase(expected.find_last_not_of('0') + 1);
      if (expected.back() == '.') expected.pop_back();
    }
    ASSERT_EQ(FloatToStrGeneral(value, digits, Default), expected);
  }
}

// A width of exactly a million is still accepted, while a million and one raises; the '*'
// precision is read from the argument list.
TEST(Format, CountsFromTheArgumentsUpToTheLimit) {
  EXPECT_EQ(Format("%*d", {1000000, 7}, Default).size(), 1000000u);
  EXPECT_EQ(Format("%.*f", {3, 0.0625}, Default), "0.063");
  EXPECT_EQ(Format("%*d|", {-4, 7}, Default), "7|") << "a negative width is none";
}

// WideFormat keeps characters the narrow code page lacks, while narrow Format turns each of them
// into '?'.
TEST(Format, WidePatternsKeepEveryCharacter) {
  const WideString japanese = u"日本";
  const WideString expected = u"да и 日本: 3";
  // The arguments mix an _ansi narrow string, a wide string and an int in one list.
  EXPECT_EQ(WideFormat(u"%s и %s: %d", {"да"_ansi, japanese, 3}, Default), expected);
  EXPECT_EQ(Format("%s", {japanese}, Default), "??") << "narrow text has no place for them";
}

// Both separators come from the settings passed in, and %f, %n and %g all use them.
TEST(Format, TheSettingsGiveTheSeparators) {
  TFormatSettings settings;
  settings.DecimalSeparator = ',';
  settings.ThousandSeparator = ' ';
  EXPECT_EQ(Format("%.2f %n %g", {1.5, 1234.5, 0.25}, settings), "1,50 1 234,50 0,25");
}

// A 1 MiB argument must pass through whole. 1e300 has 301 integer digits in fixed form, so its
// lengths are 301 plus the point plus the places.
TEST(Format, LongArgumentsAndLongNumbers) {
  const AnsiString big(1 << 20, 'q');
  EXPECT_EQ(Format("<%s>", {big}, Default), "<" + big + ">");
  const AnsiString huge = Format("%.2f", {1e300}, Default);
  EXPECT_EQ(huge.size(), 301u + 3u);
  EXPECT_EQ(huge.substr(huge.size() - 3), ".00");
  EXPECT_EQ(Format("%.200f", {1e300}, Default).size(), 301u + 1u + 200u) << "no silent truncation";
  // The e precision counts significant digits: one digit, the point, 59 more digits and "E+000".
  EXPECT_EQ(Format("%.60e", {1.0}, Default).size(), 1u + 1u + 59u + 5u);
  // 0.5 is exact in binary, so 40 places are a 5 followed by 39 zeros, with no noise digits.
  EXPECT_EQ(Format("%.40f", {0.5}, Default), "0." + std::string("5") + std::string(39, '0'));
}

}  // namespace
