#include <gtest/gtest.h>

#include "unExceptions.h"
#include "unFormat.h"

namespace {

const TFormatSettings Default;

TEST(Format, Conversions) {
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Pattern);
    EXPECT_EQ(Format(c.Pattern, c.Params, Default), c.Expected);
  }
}

TEST(Format, PatternsThatDoNotFitTheirArgumentsRaise) {
  const struct {
    const char* Pattern;
    TVarRecs Params;
    const char* Conversion;
  } cases[] = {
      {"%d", {"x"}, "%d"},        {"%d", {}, "%d"},         {"%s", {true}, "%s"},    {"%f", {1}, "%f"},
      {"a %", {}, "%"},           {"%5", {1}, "%5"},        {"%k", {1}, "%k"},       {"%2:s", {"a"}, "%2:s"},
      {"%*d", {"w", 1}, "%*d"},   {"%p", {1}, "%p"},        {"%x", {1.5}, "%x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Pattern);
    try {
      Format(c.Pattern, c.Params, Default);
      ADD_FAILURE() << "no error";
    } catch (const EFormatError& e) {
      EXPECT_STREQ(e.ClassName(), "EFormatError");
      EXPECT_EQ(e.Message(), std::string("Format '") + c.Conversion + "' invalid or incompatible with argument");
    }
    EXPECT_THROW(WideFormat(AnsiToWide(c.Pattern), c.Params, Default), EConvertError);
  }
}

TEST(Format, WidePatternsKeepEveryCharacter) {
  const WideString japanese = u"日本";
  const WideString expected = u"да и 日本: 3";
  EXPECT_EQ(WideFormat(u"%s и %s: %d", {"да"_ansi, japanese, 3}, Default), expected);
  EXPECT_EQ(Format("%s", {japanese}, Default), "??") << "narrow text has no place for them";
}

TEST(Format, TheSettingsGiveTheSeparators) {
  TFormatSettings settings;
  settings.DecimalSeparator = ',';
  settings.ThousandSeparator = ' ';
  EXPECT_EQ(Format("%.2f %n %g", {1.5, 1234.5, 0.25}, settings), "1,50 1 234,50 0,25");
}

TEST(Format, LongArgumentsAndLongNumbers) {
  const AnsiString big(1 << 20, 'q');
  EXPECT_EQ(Format("<%s>", {big}, Default), "<" + big + ">");
  const AnsiString huge = Format("%.2f", {1e300}, Default);
  EXPECT_EQ(huge.size(), 301u + 3u);
  EXPECT_EQ(huge.substr(huge.size() - 3), ".00");
  EXPECT_EQ(Format("%.200f", {1e300}, Default).size(), 301u + 1u + 200u) << "no silent truncation";
  EXPECT_EQ(Format("%.60e", {1.0}, Default).size(), 1u + 1u + 59u + 5u);
  EXPECT_EQ(Format("%.40f", {0.5}, Default), "0." + std::string("5") + std::string(39, '0'));
}

}  // namespace
