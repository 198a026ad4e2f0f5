#include <gtest/gtest.h>

#include "TempFolder.h"
#include "unGlobals.h"
#include "unPaths.h"

namespace fs = std::filesystem;

namespace {

WideString Wide(const fs::path& APath) { return FromSysPath(APath.string()); }

TEST(Globals, SwitchesNeedOneDashOrSlashAndIgnoreCase) {
  const struct {
    std::vector<AnsiString> Arguments;
    bool Found;
  } cases[] = {
      {{"prog", "/debug"}, true},  {{"prog", "-Debug"}, true},   {{"prog", "/DEBUG"}, true},
      {{"prog", "x", "-dEbUg"}, true}, {{"prog", "--debug"}, false}, {{"prog", "debug"}, false},
      {{"prog", "/debugs"}, false}, {{"prog", "-"}, false},       {{"/debug"}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Arguments.empty() ? "(none)" : c.Arguments.back()));
    EXPECT_EQ(FindSwitch(c.Arguments, SwitchNames[swDebug]), c.Found);
  }
}

TEST(Globals, LastCharPosCountsFromOne) {
  const struct {
    std::u16string_view Text;
    WideChar Char;
    int32_t Expected;
  } cases[] = {{u"a\\b\\c", u'\\', 4}, {u"abc", u'\\', 0}, {u"", u'\\', 0}, {u"my.chat.exe", u'.', 8}, {u".", u'.', 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Text));
    EXPECT_EQ(LastCharPos(c.Text, c.Char), c.Expected);
  }
}

TEST(Globals, FolderExistsOnlyForFolders) {
  TTempFolder folder;
  WriteBytes(folder / "file", "x");
  EXPECT_TRUE(FolderExists(Wide(folder.Path())));
  EXPECT_FALSE(FolderExists(Wide(folder / "file")));
  EXPECT_FALSE(FolderExists(Wide(folder / "missing")));
  EXPECT_FALSE(FolderExists(u""));
}

TEST(Globals, ForceFolderCreatesEveryMissingLevel) {
  TTempFolder folder;
  const fs::path deep = folder / "one" / "two" / "three";
  EXPECT_TRUE(ForceFolder(Wide(deep) + u"/"));
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_TRUE(ForceFolder(Wide(deep))) << "an existing folder is fine";
  EXPECT_TRUE(ForceFolder(u"/"));
  EXPECT_TRUE(ForceFolder(u""));
}

TEST(Globals, ForceFolderFailsButKeepsWhatItCreated) {
  TTempFolder folder;
  WriteBytes(folder / "file", "x");
  EXPECT_FALSE(ForceFolder(Wide(folder / "file" / "sub")));
  const fs::path tooLong = folder / "made" / std::string(300, 'n');
  EXPECT_FALSE(ForceFolder(Wide(tooLong)));
  EXPECT_TRUE(fs::is_directory(folder / "made"));
}

TEST(Globals, CopyFileContentsReplacesTheWholeDestination) {
  TTempFolder folder;
  WriteBytes(folder / "source", std::string("short\0bytes", 11));
  WriteBytes(folder / "destination", std::string(1000, 'x'));
  CopyFileContents(Wide(folder / "source"), Wide(folder / "destination"));
  EXPECT_EQ(ReadBytes(folder / "destination"), std::string("short\0bytes", 11));

  CopyFileContents(Wide(folder / "source"), Wide(folder / "new"));
  EXPECT_EQ(ReadBytes(folder / "new").size(), 11u);

  CopyFileContents(Wide(folder / "missing"), Wide(folder / "destination"));
  EXPECT_EQ(ReadBytes(folder / "destination").size(), 11u) << "a missing source changes nothing";
  CopyFileContents(Wide(folder / "source"), Wide(folder / "no-folder" / "x"));
  EXPECT_FALSE(fs::exists(folder / "no-folder"));
}

TEST(Globals, HostNameIsNeverEmpty) { EXPECT_FALSE(GetLocalHostName().empty()); }

}  // namespace
