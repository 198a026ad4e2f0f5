/*
 * Tests the string helpers: code-page conversion to and from UTF-16 and UTF-8, Cyrillic-aware case
 * folding, Val-style integer parsing, and general-form float formatting and parsing. Each test
 * walks a table of inputs and expected outputs, and SCOPED_TRACE names the failing row.
 * Conversions are checked byte by byte and over whole texts, so the block path and the
 * per-character path must agree. The parsers are also checked to leave their output variable
 * untouched when they fail.
 */
#include <gtest/gtest.h>

#include "unDateTime.h"
#include "unStrings.h"

namespace {

// Each of the 256 bytes must map to exactly one UTF-16 unit and back, both alone and inside one
// 256-byte text. The code page therefore has no holes: even an unassigned byte keeps a unit of its
// own.
TEST(CodePage, EveryByteSurvivesTheRoundTrip) {
  AnsiString all;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const AnsiString text(1, static_cast<char>(b));
    const WideString wide = AnsiToWide(text);
    // A wrong length ends the test here, because the round-trip checks below would only repeat the
    // failure.
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(WideToAnsi(wide), text);
    EXPECT_EQ(WideCharToAnsi(AnsiCharToWide(static_cast<char>(b))), static_cast<char>(b));
    all.push_back(static_cast<char>(b));
  }
  // The full range in one text runs the whole-text conversion as well as the single-character one.
  EXPECT_EQ(WideToAnsi(AnsiToWide(all)), all);
  // The byte the code page leaves unassigned: the second of a UTF-8 "И".
  EXPECT_EQ(AnsiCharToWide('\x98'), char16_t{0x0098});
  // A UTF-8 byte pair read as two code-page bytes still comes back unchanged, so a round trip
  // never damages text in the wrong encoding.
  EXPECT_EQ(WideToAnsi(AnsiToWide("\xD0\x98")), "\xD0\x98");
}

// Whole texts are converted in blocks, ASCII ones faster: every byte must
// come out as it does alone, wherever it stands in a block.
TEST(CodePage, TextsConvertAsTheirBytesDo) {
  // For length 3, the inner loop puts the 0xC0 byte at positions 0, 1 and 2, then tries upper 3
  // with pure ASCII. Every position of one non-ASCII byte in texts up to 39 bytes long is covered
  // this way.
  for (size_t length = 0; length < 40; ++length) {
    for (size_t upper = 0; upper <= length; ++upper) {
      SCOPED_TRACE(testing::Message() << "length " << length << ", upper-half byte at " << upper);
      AnsiString text(length, 'a');
      if (upper < length) text[upper] = '\xC0';
      WideString expected;
      // The expected text is built one byte at a time, so the whole-text conversion is measured
      // against the per-character one.
      for (const char c : text) expected.push_back(AnsiCharToWide(c));
      EXPECT_EQ(AnsiToWide(text), expected);
    }
  }
}

// Fixed pairs, each checked both ways, tie the table to known characters: both ends of the
// Cyrillic upper half, the Yo letters, euro, numero, Ukrainian Ghe, dash, no-break space and
// ellipsis.
TEST(CodePage, KnownCharactersBothWays) {
  const struct {
    unsigned char Byte;
    char16_t Wide;
  } cases[] = {{'A', u'A'}, {0xC0, u'А'}, {0xFF, u'я'}, {0xA8, u'Ё'}, {0xB8, u'ё'},  {0x88, u'€'},
               {0xB9, u'№'}, {0xA5, u'Ґ'}, {0xB4, u'ґ'}, {0x96, u'–'}, {0xA0, 0x00A0}, {0x85, u'…'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Byte));
    EXPECT_EQ(AnsiCharToWide(static_cast<char>(c.Byte)), c.Wide);
    EXPECT_EQ(WideCharToAnsi(c.Wide), static_cast<char>(c.Byte));
  }
}

// Anything outside the code page becomes one '?' per character. A surrogate pair gives a single
// '?', and so does a lone high or lone low surrogate. U+FFFD and Omega are outside the page as
// well.
TEST(CodePage, CharactersOutsideBecomeAQuestionMark) {
  const struct {
    std::u16string_view Wide;
    const char* Expected;
  } cases[] = {
      {u"日本", "??"},
      {u"a😀b", "a?b"},  // a surrogate pair is one character
      {u"\xD800x", "?x"},
      {u"x\xDC00", "x?"},
      {u"\xFFFD", "?"},
      {u"Ω", "?"},
      {u"", ""},
  };
  for (const auto& c : cases) {
    // The trace is converted to UTF-8 so gtest can print the UTF-16 input.
    SCOPED_TRACE(WideToUtf8(c.Wide));
    EXPECT_EQ(WideToAnsi(c.Wide), c.Expected);
  }
}

// Utf8ToWide keeps surrogate pairs intact. Utf8ToAnsi goes through the code page, so the CJK
// character turns into '?'. A stray 0xFF byte becomes U+FFFD in wide text and '?' in code-page
// text.
TEST(CodePage, Utf8Edges) {
  const WideString mixed = u"Привет, 日本 😀";
  EXPECT_EQ(Utf8ToWide(WideToUtf8(mixed)), mixed);
  EXPECT_EQ(AnsiToUtf8("Привет"_ansi), WideToUtf8(u"Привет"));
  const WideString mixedTree = u"Ёлка 日";
  EXPECT_EQ(Utf8ToAnsi(WideToUtf8(mixedTree)), "Ёлка ?"_ansi);
  EXPECT_EQ(Utf8ToWide("a\xFF" "b"), u"a\xFFFD" "b");
  EXPECT_EQ(Utf8ToAnsi("a\xFF" "b"), "a?b");
}

// Each byte of an overlong form, an encoded surrogate or a value past U+10FFFF gets its own
// U+FFFD: the bytes E0 80 AF give three replacements, not one. The last valid code point still
// decodes to the pair DBFF DFFF.
TEST(CodePage, MalformedUtf8NeverBecomesACharacter) {
  const struct {
    const char* Bytes;
    std::u16string_view Wide;
  } cases[] = {
      {"a\xC0\xAF" "b", u"a\xFFFD\xFFFD" "b"},           // an overlong "/"
      {"\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},          // another overlong "/"
      {"\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},          // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},  // beyond U+10FFFF
      {"\xC3", u"\xFFFD"},                              // cut short
      {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},            // the last character there is
      {"\xC2\xA0", u"\x00A0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bytes);
    EXPECT_EQ(Utf8ToWide(c.Bytes), c.Wide);
  }
}

// Upper-casing covers the Cyrillic upper half, e.g. ё to Ё and ђ to Ђ. SameTextAnsi ignores case
// but still needs equal lengths.
TEST(CodePage, UpperCaseKnowsCyrillic) {
  EXPECT_EQ(AnsiUpperCase("abc абвя ёђ ґ"_ansi), "ABC АБВЯ ЁЂ Ґ"_ansi);
  EXPECT_TRUE(SameTextAnsi("/NoSplash", "/NOSPLASH"));
  EXPECT_FALSE(SameTextAnsi("abc", "abcd"));
}

// Each row starts value at 77, so a failed parse is seen to leave it alone. Hex may start with
// '$', '0x' or 'x', and $FFFFFFFF wraps to -1. A decimal must fit int32, so 2147483648 fails.
// Leading blanks are accepted; trailing blanks and non-ASCII digits are not.
TEST(Numbers, TryStrToIntReadsLikeVal) {
  const struct {
    std::u16string_view Text;
    bool Ok;
    int32_t Value;
  } cases[] = {
      {u"12", true, 12},           {u" 12", true, 12},          {u"  -5", true, -5},
      {u"+7", true, 7},            {u"$1F", true, 31},          {u"$1f", true, 31},
      {u"0x1F", true, 31},         {u"x1F", true, 31},          {u"-$1F", true, -31},
      {u"$FFFFFFFF", true, -1},    {u"2147483647", true, 2147483647},
      {u"-2147483648", true, INT32_MIN},
      {u"12a", false, 0},          {u"", false, 0},             {u" ", false, 0},
      {u"12 ", false, 0},          {u"-", false, 0},            {u"$", false, 0},
      {u"1F", false, 0},           {u"2147483648", false, 0},   {u"-2147483649", false, 0},
      {u"$100000000", false, 0},   {u"1.5", false, 0},          {u"١٢", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Text));
    int32_t value = 77;
    EXPECT_EQ(TryStrToInt(c.Text, value), c.Ok);
    EXPECT_EQ(value, c.Ok ? c.Value : 77) << "a failure leaves the variable";
  }
}

// The same rules apply at 64 bits. $FFFFFFFFFFFFFFFF is -1, and 2^63 in decimal fails. 4294967296
// is accepted, so there is no 32-bit limit here.
TEST(Numbers, TryStrToInt64Range) {
  int64_t value = 0;
  EXPECT_TRUE(TryStrToInt64(u"9223372036854775807", value));
  EXPECT_EQ(value, INT64_MAX);
  EXPECT_TRUE(TryStrToInt64(u"-9223372036854775808", value));
  EXPECT_EQ(value, INT64_MIN);
  EXPECT_FALSE(TryStrToInt64(u"9223372036854775808", value));
  EXPECT_TRUE(TryStrToInt64(u"$FFFFFFFFFFFFFFFF", value));
  EXPECT_EQ(value, -1);
  EXPECT_TRUE(TryStrToInt64(u"4294967296", value));
  EXPECT_EQ(value, 4294967296LL);
}

TEST(Numbers, FloatToStrGeneralForm) {
  const TFormatSettings settings;
  const struct {
    double Value;
    const char* Expected;
  } cases[] = {
      {0.0, "0"},          {1.5, "1.5"},      {-2.25, "-2.25"},  {1e20, "1E20"},
      {1.5e-7, "1.5E-7"},  {0.0001, "0.0001"}, {0.00001, "1E-5"}, {1e15, "1E15"},
      {123456789012345.0, "123456789012345"}, {1.0 / 3.0, "0.333333333333333"},
      {0.1, "0.1"},        {-1e-300, "-1E-300"}, {100.0, "100"},
      {-0.0, "0"},
      // exact ties round away from zero; 0.145 is no tie but 0.14499...
      {1234567890123.125, "1234567890123.13"}, {-1234567890123.125, "-1234567890123.13"},
      {0.1234567890123125, "0.123456789012312"}, {999999999999999.5, "1E15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expected);
    EXPECT_EQ(FloatToStr(c.Value, settings), c.Expected);
  }
  // With 2 digits, 0.125 is an exact binary tie and goes up to 0.13, while 0.145 is stored just
  // below and goes down to 0.14. Negative zero still prints as plain 0.
  EXPECT_EQ(FloatToStrGeneral(0.125, 2, settings), "0.13");
  EXPECT_EQ(FloatToStrGeneral(0.145, 2, settings), "0.14");
  EXPECT_EQ(FloatToStrGeneral(2.5, 1, settings), "3");
  EXPECT_EQ(FloatToStrGeneral(-0.0, 3, settings), "0");
  // The decimal separator is taken from the settings passed in.
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  EXPECT_EQ(FloatToStr(1.5, comma), "1,5");
}

// Unlike TryStrToInt, no blanks are allowed and the separator is '.'. Infinity, NaN, hex and an
// exponent past the double range such as 1e400 all fail, leaving 9.0 in value.
TEST(Numbers, TryStrToFloatWantsThePlainForm) {
  const struct {
    std::u16string_view Text;
    bool Ok;
    double Value;
  } cases[] = {
      {u"1.5", true, 1.5}, {u"-0.25", true, -0.25}, {u".5", true, 0.5}, {u"5.", true, 5.0},
      {u"1e3", true, 1000}, {u"2E-2", true, 0.02}, {u" 1.5", false, 0}, {u"1.5 ", false, 0},
      {u"1,5", false, 0},  {u"inf", false, 0},     {u"nan", false, 0},  {u"0x10", false, 0},
      {u"", false, 0},     {u"-", false, 0},       {u"1e", false, 0},   {u"1e400", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Text));
    double value = 9.0;
    EXPECT_EQ(TryStrToFloat(c.Text, value), c.Ok);
    EXPECT_DOUBLE_EQ(value, c.Ok ? c.Value : 9.0);
  }
}

// INT64_MIN, whose magnitude has no positive int64, must still print in full.
TEST(Numbers, IntToStr) {
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(IntToWide(-42), u"-42");
}

}  // namespace
