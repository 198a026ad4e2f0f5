// A Qt program takes the user's locale for the whole process; numbers in
// patterns, settings and files must not change with it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "TempFolder.h"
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

}  // namespace
