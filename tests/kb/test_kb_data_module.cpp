/*
 * Tests TVornDataModule, which joins the check library, the knowledge-base files and a connection.
 * It covers the defaults for empty paths, the password taken from an environment setting,
 * CheckDB's checks and their log lines, OpenDB and OpenTable, how failures are reported, and
 * folder names Windows-1251 cannot spell. The fixture builds a knowledge base in a temporary
 * folder, and FLog records what the module writes through its handler. Module makes a module on a
 * chosen library folder and data file.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "KnowledgeBaseFiles.h"
#include "LogRecorder.h"
#include "Vorn_AI_Source_Ado_Struct.h"
#include "unDataModule.h"
#include "unExceptions.h"

namespace {

class DataModule : public ::testing::Test {
 protected:
  void SetUp() override { MakeKnowledgeBase(FFolder); }

  std::unique_ptr<TVornDataModule> Module(const WideString& ADllPath, const std::string& AFile = "a.mdb") {
    // The false argument keeps the module from checking and connecting when made.
    // OpeningAtCreationChecksAndConnects passes true instead.
    return std::make_unique<TVornDataModule>(ADllPath, FFolder.WideFolder(), FFolder.WideFile(AFile),
                                             SourceAdoStruct, DescMainStruct, nullptr, false, FLog.WriteHandler());
  }

  TTempFolder FFolder;
  TLogRecorder FLog;
};

TEST(DataModuleDefaults, EmptyPathsLieBesideTheProgram) {
  // Empty paths fall back to DataBase/ and Modules/ beside the program's folder. There is no
  // handler, so WriteToLog returns -1.
  TVornDataModule module(u"", u"", u"", SourceAdoStruct, DescMainStruct, nullptr, false, nullptr);
  EXPECT_EQ(module.DataBasePath, ExecutableFolder() + u"../DataBase/");
  EXPECT_EQ(module.DllPath, ExecutableFolder() + u"../Modules/");
  EXPECT_EQ(module.DataBaseFile, ExecutableFolder() + u"../DataBase/Data.mdb");
  EXPECT_EQ(module.Connection, nullptr);
  EXPECT_EQ(module.WriteToLog(lgGeneral, ltError, u"x", {}), -1);
}

TEST(DataModuleDefaults, TheHandlersFailureStopsAtTheModule) {
  TVornDataModule module(u"/k/", u"/k/", u"/k/a.mdb", SourceAdoStruct, DescMainStruct, nullptr, false,
                         [](TLogGroupMessage, TLogTypeMessage, const WideString&, const TVarRecs&) -> int32_t {
                           throw Exception("handler");
                         });
  // A throwing handler is caught inside the module: WriteToLog gives -1 and LibraryLog false
  // rather than passing the exception on.
  EXPECT_EQ(module.WriteToLog(lgGeneral, ltError, u"x", {}), -1);
  EXPECT_FALSE(module.LibraryLog(lgGeneral, ltError, "x", {}));
}

TEST(DataModuleDefaults, ThePasswordComesFromTheSetting) {
  TVornDataModule module(u"/k/", u"/k/", u"/k/a.mdb", SourceAdoStruct, DescMainStruct, nullptr, false, nullptr);
  // With no setting, the default password and user appear, and the workgroup file is taken from
  // DataBasePath.
  EXPECT_EQ(module.JetConnectionString(),
            u"Provider=Microsoft.Jet.OLEDB.4.0;Password=mabrutel;User ID=ZEL;Data Source=/k/a.mdb;Mode=ReadWrite;"
            u"Persist Security Info=True;Jet OLEDB:System database=/k/tuvek.mdw");
  setenv(DataBasePasswordVariable, "other;\"pw\"", 1);
  EXPECT_EQ(DataBasePasswordSetting(), u"other;\"pw\"");
  TVornDataModule changed(u"/k/", u"/k/", u"/k/a.mdb", SourceAdoStruct, DescMainStruct, nullptr, false, nullptr);
  // A password holding ';' and quotes parses back whole, so it is written quoted and cannot split
  // the connection string.
  EXPECT_EQ(TConnectionString(changed.JetConnectionString()).Value(u"Password"), u"other;\"pw\"");
  // An empty setting counts as none. Unsetting it at the end leaves later tests the default.
  setenv(DataBasePasswordVariable, "", 1);
  EXPECT_EQ(DataBasePasswordSetting(), u"mabrutel");
  unsetenv(DataBasePasswordVariable);
  EXPECT_EQ(DataBasePasswordSetting(), u"mabrutel");
}

TEST_F(DataModule, CheckDBWithoutTheLibraryReportsEveryCheckInOrder) {
  auto module = Module(FFolder.WideFolder() + u"no-such-folder/");
  // The library folder does not exist, so no check reaches a file. Each of the five checks only
  // warns, after the opening line.
  EXPECT_FALSE(module->CheckDB());
  const std::vector<WideString> expected = {
      u"Проверка БД \"" + FFolder.WideFile("a.mdb") + u"\" DllPath=\"" + FFolder.WideFolder() + u"no-such-folder/\"",
      u"MSAccess_CheckUser(ReportBuilder) = False <TVornDataModule.CheckDB>",
      u"MSAccess_CheckData(ReportBuilder) = False <TVornDataModule.CheckDB>",
      u"MSAccess_CheckUser = False <TVornDataModule.CheckDB>",
      u"MSAccess_CheckData = False <TVornDataModule.CheckDB>",
      u"MSAccess_CheckDescr = False <TVornDataModule.CheckDB>",
  };
  EXPECT_EQ(FLog.Texts(), expected);
  EXPECT_EQ(FLog.CountOf(ltWarning), 5u);
}

// With the built library and no files, each check's own message comes
// right before the warning about that check.
TEST_F(DataModule, CheckDBWarnsRightAfterEachCheck) {
  TTempFolder empty;
  TVornDataModule module(BuildModulesFolder(), empty.WideFolder(), empty.WideFile("a.mdb"), SourceAdoStruct,
                         DescMainStruct, nullptr, false, FLog.WriteHandler());
  EXPECT_FALSE(module.CheckDB());
  const auto missing = [](const WideString& AFile) { return u"Файл БД \"" + AFile + u"\" не найден"; };
  const WideString descr = empty.WideFile("descr_db.mdb");
  const WideString data = empty.WideFile("a.mdb");
  // Each check names its own missing file before its warning: the description database for the two
  // ReportBuilder checks and for the last check, and the data file for the middle two.
  const std::vector<WideString> expected = {
      u"Проверка БД \"" + data + u"\" DllPath=\"" + BuildModulesFolder() + u"\"",
      missing(descr),
      u"MSAccess_CheckUser(ReportBuilder) = False <TVornDataModule.CheckDB>",
      missing(descr),
      u"MSAccess_CheckData(ReportBuilder) = False <TVornDataModule.CheckDB>",
      missing(data),
      u"MSAccess_CheckUser = False <TVornDataModule.CheckDB>",
      missing(data),
      u"MSAccess_CheckData = False <TVornDataModule.CheckDB>",
      missing(descr),
      u"MSAccess_CheckDescr = False <TVornDataModule.CheckDB>",
  };
  EXPECT_EQ(FLog.Texts(), expected) << FLog.All();
}

TEST_F(DataModule, CheckDBPassesSoundFilesWithTheBuiltLibrary) {
  auto module = Module(BuildModulesFolder());
  EXPECT_TRUE(module->CheckDB()) << FLog.All();
  EXPECT_EQ(FLog.CountOf(ltWarning), 0u) << FLog.All();
}

TEST_F(DataModule, OpenDBConnectsAndOpensTables) {
  auto module = Module(BuildModulesFolder());
  EXPECT_TRUE(module->OpenDB(u""));
  EXPECT_TRUE(FLog.Contains(u"Соединено"));
  auto freims = module->OpenTable(u"Freims");
  ASSERT_NE(freims, nullptr);
  EXPECT_TRUE(freims->Active());
  EXPECT_TRUE(FLog.Contains(u"Таблица Freims открыта"));
  EXPECT_EQ(module->OpenTable(u"Nope"), nullptr);
  EXPECT_TRUE(FLog.Contains(u"Ошибка при открытии таблици Nope \"Таблица \"Nope\" не найдена\""));

  // Opening again closes the first connection and its tables.
  CreateDataDatabase(FFolder.WideFile("b.mdb"));
  // Opening again closes the first connection along with the tables opened on it, and the new
  // connection points at b.mdb.
  module->DataBaseFile = FFolder.WideFile("b.mdb");
  EXPECT_TRUE(module->OpenDB(u""));
  EXPECT_FALSE(freims->Active());
  EXPECT_EQ(TConnectionString(module->Connection->ConnectionString()).Value(u"Data Source"),
            FFolder.WideFile("b.mdb"));
}

TEST_F(DataModule, AFailedConnectionIsReportedNotCelebrated) {
  const struct {
    const char* Name;
    std::string File;
    const char16_t* Password;
  } cases[] = {
      {"wrong password", "a.mdb", u"not the password"},
      {"missing file", "none.mdb", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Cleared per case so that exactly one message can be demanded of each failed attempt.
    FLog.Messages.clear();
    auto module = Module(BuildModulesFolder(), c.File);
    if (c.Password) module->DataBasePassword = c.Password;
    EXPECT_FALSE(module->OpenDB(u""));
    EXPECT_FALSE(module->Connection->Connected());
    EXPECT_FALSE(FLog.Contains(u"Соединено"));
    ASSERT_EQ(FLog.Messages.size(), 1u);
    EXPECT_EQ(FLog.Messages[0].Type, ltError);
    EXPECT_EQ(FLog.Messages[0].Text.rfind(u"Ошибка при присоединении к БД \"" + FFolder.WideFile(c.File), 0), 0u)
        << FLog.All();
    // The log must carry neither the default password, nor the one tried, nor the connection
    // string.
    EXPECT_EQ(FLog.All().find("mabrutel"), std::string::npos);
    EXPECT_EQ(FLog.All().find("not the password"), std::string::npos);
    EXPECT_EQ(FLog.All().find("Provider="), std::string::npos);
  }
  // The failed attempt on the missing file does not create it.
  EXPECT_FALSE(std::filesystem::exists(FFolder.File("none.mdb")));
}

TEST_F(DataModule, OpenTableWithoutAConnectionSaysSo) {
  auto module = Module(BuildModulesFolder());
  std::unique_ptr<TADOTable> table = std::make_unique<TADOTable>();
  // Without OpenDB there is no connection: the call fails, resets the caller's table pointer and
  // logs one line.
  EXPECT_FALSE(module->OpenTableEx(table, u"Freims"));
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(FLog.Texts(), std::vector<WideString>{u"Соединение не создано"});
}

TEST_F(DataModule, AFileNameWithSeparatorsCannotRedirectTheConnection) {
  CreateDataDatabase(FFolder.WideFile("x;Mode=Read.mdb"));
  // The ';' and "Mode=Read" in the file name must stay part of Data Source, so the connection
  // stays writable and Post succeeds.
  auto module = Module(BuildModulesFolder(), "x;Mode=Read.mdb");
  ASSERT_TRUE(module->OpenDB(u"")) << FLog.All();
  auto freims = module->OpenTable(u"Freims");
  ASSERT_NE(freims, nullptr);
  freims->Insert();
  freims->FieldByName(u"Id").SetAsLargeInt(1);
  freims->FieldByName(u"Typ").SetAsLargeInt(1);
  freims->FieldByName(u"DTCreate").SetAsDateTime(1.0);
  freims->FieldByName(u"DataSize").SetAsLargeInt(0);
  freims->FieldByName(u"ConnectCount").SetAsLargeInt(0);
  freims->Post();  // written: the file name did not switch the mode to reading
}

// Paths stay wide up to the check library, which takes 8-bit text: a folder
// name that Windows-1251 cannot spell must reach it in a form that survives.
TEST(DataModuleFolders, AFolderNamedOutsideWindows1251IsCheckedAndOpened) {
  TTempFolder outer;
  const std::filesystem::path named = outer / WideToUtf8(u"Données 日本");
  std::filesystem::create_directory(named);
  // The temporary folder is made on the existing folder with the non-Windows-1251 name, so the
  // whole knowledge base lies inside it.
  TTempFolder folder(named);
  MakeKnowledgeBase(folder);
  // A file with Connects but no Freims, so the second CheckDB finds the file yet fails on the
  // missing table.
  ExecuteSql(folder.File("nofreims.mdb"), "CREATE TABLE Connects (Id long, Con long)");
  TLogRecorder log;
  TVornDataModule module(BuildModulesFolder(), folder.WideFolder(), folder.WideFile("a.mdb"), SourceAdoStruct,
                         DescMainStruct, nullptr, false, log.WriteHandler());
  EXPECT_TRUE(module.CheckDB()) << log.All();
  EXPECT_TRUE(module.OpenDB(u"")) << log.All();
  EXPECT_TRUE(module.OpenTable(u"Freims")->Active());

  // A check that fails still reaches the file and names what differs.
  module.DataBaseFile = folder.WideFile("nofreims.mdb");
  EXPECT_FALSE(module.CheckDB());
  EXPECT_NE(log.All().find(WideToUtf8(u"нет таблицы \"Freims\"")), std::string::npos) << log.All();
  EXPECT_EQ(log.All().find(WideToUtf8(u"не найден")), std::string::npos) << log.All();
  // No "not found" and no '?' show that the folder name reached the library intact rather than
  // being lost in conversion.
  EXPECT_EQ(log.All().find('?'), std::string::npos) << log.All();

  TVornAdoConnection bare;
  // A bare connection given only a file name under that folder must open as well.
  bare.FileName = folder.WideFile("a.mdb");
  EXPECT_TRUE(bare.OpenConnection()) << AnsiToUtf8(bare.LastError());
}

TEST_F(DataModule, OpeningAtCreationChecksAndConnects) {
  // Passing true makes the constructor itself check the files and connect.
  TVornDataModule module(BuildModulesFolder(), FFolder.WideFolder(), FFolder.WideFile("a.mdb"), SourceAdoStruct,
                         DescMainStruct, nullptr, true, FLog.WriteHandler());
  EXPECT_TRUE(module.Connection && module.Connection->Connected()) << FLog.All();
  EXPECT_TRUE(FLog.Contains(u"Соединено"));
}

}  // namespace
