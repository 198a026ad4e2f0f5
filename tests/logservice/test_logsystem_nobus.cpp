// The log service output in a process that has no session bus at all.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>

#include "TempFolder.h"
#include "unLogDocumentsAll.h"
#include "unLogSystem.h"

namespace {

// Global environment that makes the session bus unreachable. It points the bus address at a name
// inside a temporary folder, which nothing here creates, and builds the Qt application only after
// that.
class TNoBusEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", (Folder / "no-bus-here").c_str(), 1);
    App = std::make_unique<QCoreApplication>(Argc, Argv);
  }
  void TearDown() override { App.reset(); }

 private:
  TTempFolder Folder;
  int Argc = 1;
  // The 24-byte buffer holds the 20-character program name and its terminator. Argv stays
  // null-terminated and, as a member, lives as long as App, which keeps pointers to Argc and Argv.
  char Name[24] = "test_logsystem_nobus";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<QCoreApplication> App;
};

[[maybe_unused]] testing::Environment* const Environment = testing::AddGlobalTestEnvironment(new TNoBusEnvironment);

TEST(LogSystemWithoutBus, TheOutputIsThereAndTakesNothingWhileTheFileLogs) {
  TTempFolder folder;
  TLogDocumentsAll root(nullptr, TLogTypeSet{lFile, lLogSystem}, AnsiToWide(folder.Path().string() + "/"), 3,
                        "VX_Chat");
  ASSERT_EQ(root.Documents.size(), 2u);
  auto* output = dynamic_cast<TLogSystem*>(root.Documents[1].get());
  ASSERT_NE(output, nullptr);
  ASSERT_NE(output->Client, nullptr);
  // With no bus, the client holds no work interface. The system output then returns -1 while the
  // root still writes the line to the file and returns 1.
  EXPECT_EQ(output->Client->ServiceWork, nullptr);
  EXPECT_EQ(output->WriteToLog(lgGeneral, ltInformation, u"x", {}), -1);
  EXPECT_EQ(root.WriteToLog(lgGeneral, ltInformation, u"only the file %d", {1}), 1);
  EXPECT_NE(ReadBytes(folder / "test_logsystem_nobus.log").find("only the file 1"), std::string::npos);

  // Requesting all three interface bits on a dead bus yields none of them, and SendToLog reports
  // false.
  TClient_LogSystem all(LogServiceInfoBit | LogServiceConfigBit | LogServiceWorkBit, 3, "VX_Chat");
  EXPECT_EQ(all.ServiceInfo, nullptr);
  EXPECT_EQ(all.ServiceConfig, nullptr);
  EXPECT_EQ(all.ServiceWork, nullptr);
  EXPECT_FALSE(all.SendToLog(lgGeneral, ltInformation, "x", {}));
}

}  // namespace
