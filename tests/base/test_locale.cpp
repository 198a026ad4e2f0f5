// A Qt program takes the user's locale for the whole process; numbers in
// patterns, settings and files must not change with it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "unDateTime.h"
#include "unFormat.h"
#include "unStrings.h"

namespace {

// Switches LC_NUMERIC to a locale written with a decimal comma, built into a
// temporary folder; restores "C" afterwards.
class CommaLocale : public testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(Folder / "comma.src",
               "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n");
    const std::string command = "localedef -c -i '" + (Folder / "comma.src").string() + "' -f UTF-8 '" +
                                (Folder / "xx_XX.UTF-8").string() + "' >/dev/null 2>&1";
    std::system(command.c_str());
    ::setenv("LOCPATH", Folder.Path().c_str(), 1);
    if (!std::setlocale(LC_NUMERIC, "xx_XX.UTF-8")) GTEST_SKIP() << "cannot build a locale here";
  }
  void TearDown() override {
    std::setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");
  }
  TTempFolder Folder;
};

TEST_F(CommaLocale, NumbersKeepTheirOwnNotation) {
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  const TFormatSettings settings;
  EXPECT_EQ(FloatToStr(1.5, settings), "1.5");
  EXPECT_EQ(FloatToStr(2.5e-9, settings), "2.5E-9");
  EXPECT_EQ(Format("%.2f|%e|%g|%n|%m", {1.5, 1234.5, 0.25, 1234.5, 2.0}, settings),
            "1.50|1.23450000000000E+003|0.25|1,234.50|$2.00");
  double value = 0;
  EXPECT_TRUE(TryStrToFloat(u"1.5", value));
  EXPECT_DOUBLE_EQ(value, 1.5);
  EXPECT_FALSE(TryStrToFloat(u"1,5", value));
}

// The settings a fresh process takes from its locale variables: a fork that
// sets them before anything asks for the locale, and writes the short date
// notation and its separator into AFile.
std::string ShortDateTakenWith(const char* ALang, const char* ALcTime, const std::string& AFile) {
  TChildProcess child([&] {
    ::unsetenv("LC_ALL");
    ALang ? ::setenv("LANG", ALang, 1) : ::unsetenv("LANG");
    ALcTime ? ::setenv("LC_TIME", ALcTime, 1) : ::unsetenv("LC_TIME");
    InitFormatSettingsFromLocale();
    WriteBytes(AFile, FormatSettings().ShortDateFormat + " " + FormatSettings().DateSeparator);
    return 0;
  });
  if (child.Wait() != 0) return "child failed";
  return ReadBytes(AFile);
}

TEST(LocaleDates, TheShortDateNotationComesFromTheUsersLocale) {
  const struct {
    const char* Lang;
    const char* LcTime;
    const char* Expected;
  } cases[] = {
      {"ru_RU.UTF-8", nullptr, "dd.mm.yyyy ."},
      {"en_US.UTF-8", nullptr, "m/d/yy /"},
      {"en_US.UTF-8", "de_DE.UTF-8", "dd.mm.yy ."},  // dates follow LC_TIME
      {"ja_JP.UTF-8", nullptr, "yyyy/mm/dd /"},
      {"sv_SE.UTF-8", nullptr, "yyyy-mm-dd -"},
      // none, or none that reads back in numbers: the default stays
      {"C", nullptr, "dd.mm.yyyy ."},
      {nullptr, nullptr, "dd.mm.yyyy ."},
      {"hu_HU.UTF-8", nullptr, "dd.mm.yyyy ."},
  };
  TTempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "LANG=" << (c.Lang ? c.Lang : "") << " LC_TIME=" << (c.LcTime ? c.LcTime : ""));
    EXPECT_EQ(ShortDateTakenWith(c.Lang, c.LcTime, folder.File("settings")), c.Expected);
  }
  // A date in the notation taken reads back.
  TFormatSettings american;
  american.ShortDateFormat = ShortDateTakenWith("en_US.UTF-8", nullptr, folder.File("settings")).substr(0, 6);
  american.DateSeparator = '/';
  TDateTime date = 0;
  ASSERT_TRUE(TryStrToDateTime(u"12/6/05", date, american));
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy", date), "06.12.2005");
}

}  // namespace
