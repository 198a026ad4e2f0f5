#include <gtest/gtest.h>

#include <string_view>

#include "unGlobals.h"
#include "unStrings.h"

namespace {

// Pinned while compiling as well: a build that turns narrow literals into
// UTF-8 stops here.
static_assert(std::string_view("Ошибка"_ansi) == "\xCE\xF8\xE8\xE1\xEA\xE0");

TEST(AnsiLiterals, SpellEveryCharacterOfTheCodePage) {
  // 0x80..0xFF in byte order; the control character that stands for the
  // unassigned 0x98, the no-break space and the soft hyphen are written as
  // escapes to stay visible.
  constexpr std::string_view text =
      "ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏђ‘’“”•–—\u0098™љ›њќћџ\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї°±Ііґµ¶·ё№є»јЅѕї"
      "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя"_ansi;
  AnsiString expected;
  for (int b = 0x80; b <= 0xFF; ++b) expected.push_back(static_cast<char>(b));
  EXPECT_EQ(text, expected);
}

TEST(AnsiLiterals, KeepWhatIsNotCyrillic) {
  const struct {
    std::string_view Converted;
    std::string_view Bytes;
  } cases[] = {
      {""_ansi, ""},
      {"Ошибка %s"_ansi, "\xCE\xF8\xE8\xE1\xEA\xE0 %s"},
      {"tab\t, \"quote\", back\\slash, \x7F"_ansi, "tab\t, \"quote\", back\\slash, \x7F"},
      {"\u0401 \u2116"_ansi, "\xA8 \xB9"},
      {R"((\d\d) Старт)"_ansi, "(\\d\\d) \xD1\xF2\xE0\xF0\xF2"},
      {"Фрейм "
       "Id=%d"_ansi,
       "\xD4\xF0\xE5\xE9\xEC Id=%d"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Converted, c.Bytes);
}

// Texts from this layer that go into files and to other programs.
TEST(AnsiLiterals, ClientTypeNamesAreWindows1251) {
  EXPECT_STREQ(ClientTypeNames[0], "\xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xEE");
  EXPECT_STREQ(ClientTypeNames[1], "\xC8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF");
  EXPECT_STREQ(ClientTypeNames[2], "\xCA\xEE\xED\xF4\xE8\xE3\xF3\xF0\xE8\xF0\xEE\xE2\xE0\xED\xE8\xFF");
  EXPECT_STREQ(ClientTypeNames[3], "\xD0\xE0\xE1\xEE\xF7\xE8\xE9");
}

}  // namespace
