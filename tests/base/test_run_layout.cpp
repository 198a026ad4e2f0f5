/*
 * Tests how the program decides where its files live. IsInstalledFolder matches an executable
 * folder ending in lib/vxagentchat/bin; XdgFolder takes an XDG variable or a default under home;
 * and the user folders sit beside the executable when it is not installed. Environment variables
 * are changed through TScopedVariable objects local to each test or loop step.
 */
#include <gtest/gtest.h>

#include "ScopedVariable.h"
#include "unPaths.h"
#include "unRunLayout.h"

namespace {

// Only the whole components lib/vxagentchat/bin at the end match, with or without a trailing
// slash, and any prefix may come before lib; a longer name, an extra level or bin2 does not match.
TEST(RunLayout, InstalledWhenTheExecutableLiesInLibVxagentchatBin) {
  const struct {
    std::u16string_view Folder;
    bool Installed;
  } cases[] = {
      {u"/usr/lib/vxagentchat/bin/", true},
      {u"/usr/lib/vxagentchat/bin", true},
      {u"/usr/local/lib/vxagentchat/bin/", true},
      {u"/home/ann/.local/lib/vxagentchat/bin/", true},
      {u"/tmp/scratch/usr/lib/vxagentchat/bin/", true},
      {u"/home/ann/src/vx/build/bin/", false},
      {u"/usr/lib/vxagentchat/", false},
      {u"/usr/lib/vxagentchat/bin/tools/", false},
      {u"/usr/lib/my-vxagentchat/bin/", false},
      {u"/usr/lib/vxagentchat/bin2/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Folder));
    EXPECT_EQ(IsInstalledFolder(c.Folder), c.Installed);
  }
}

// An absolute value is used with one trailing slash; an unset, empty or relative value falls back
// to HOME plus the default.
TEST(RunLayout, XdgFolderTakesAnAbsoluteValueOtherwiseTheDefaultUnderHome) {
  const TScopedVariable home("HOME", "/home/ann");
  const struct {
    const char* Value;
    std::u16string_view Folder;
  } cases[] = {
      {"/data/ann/config", u"/data/ann/config/"}, {"/data/ann/config/", u"/data/ann/config/"},
      {nullptr, u"/home/ann/.config/"},           {"", u"/home/ann/.config/"},
      {"relative/config", u"/home/ann/.config/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value ? c.Value : "(unset)");
    const TScopedVariable variable("XDG_CONFIG_HOME", c.Value);
    EXPECT_EQ(XdgFolder("XDG_CONFIG_HOME", u".config"), c.Folder);
  }
}

// With HOME unset, the result must still be absolute and end in the default, so the home part
// comes from somewhere other than HOME.
TEST(RunLayout, WithoutHomeTheUserDatabaseNamesIt) {
  const TScopedVariable home("HOME", nullptr);
  const TScopedVariable state("XDG_STATE_HOME", nullptr);
  const WideString folder = XdgFolder("XDG_STATE_HOME", u".local/state");
  EXPECT_TRUE(folder.starts_with(u"/")) << WideToUtf8(folder);
  EXPECT_TRUE(folder.ends_with(u"/.local/state/")) << WideToUtf8(folder);
}

// This test program runs from the build tree: its files stay beside it.
TEST(RunLayout, FromTheBuildTreeEverythingLiesBesideTheExecutable) {
  // XDG_CONFIG_HOME points elsewhere to show that a build-tree run ignores it.
  const TScopedVariable config("XDG_CONFIG_HOME", "/elsewhere");
  ASSERT_FALSE(RunsInstalled());
  EXPECT_EQ(UserConfigFolder(), ExecutableFolder() + u"Configs/");
  EXPECT_EQ(UserLogFolder(), ExecutableFolder() + u"Logs/");
  EXPECT_EQ(UserDataFolder(), ExecutableFolder());
}

}  // namespace
