/*
 * Tests TAISourceAdo, the frame store over a knowledge-base file or a server database. The tests
 * cover creation defaults, building the base frames, handing out ids, loading frames, refused rows
 * and what reaches the log. The SourceAdo fixture makes a temporary folder and builds stores whose
 * module looks in that folder and in this build's modules folder. Each store logs into FLog, and
 * the fixture runs SQL straight against the base. SourceAdoOnBoth runs its tests a second time
 * with OnServer true, where each named base is a server database of its own, made the first time
 * its name is used. TReadOnlyFile makes the base unwritable for one test and restores it when
 * destroyed.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "KnowledgeBaseFiles.h"
#include "db/RowidLayout.h"
#include "db/ServerDatabase.h"
#include "LogRecorder.h"
#include "db/LockHolder.h"
#include "Vorn_AI_Source_Ado.h"
#include "aiGlobals.h"

namespace {

using TStore = TOwnedFreim<TAISourceAdo>;

// Makes a file that this process cannot write: its permissions first, and
// for a user whom permissions do not stop, the immutable attribute. Undone
// when it goes; Made() is false when neither works here.
class TReadOnlyFile {
 public:
  // Mode 0444 alone is enough to stop an ordinary user. The early return then leaves FImmutable
  // false, so the destructor only restores the mode.
  explicit TReadOnlyFile(std::string AFileName) : FFileName(std::move(AFileName)) {
    chmod(FFileName.c_str(), 0444);
    if (access(FFileName.c_str(), W_OK) != 0) return;
    FImmutable = SetImmutable(true);
  }
  // The immutable flag has to come off before the chmod, because Linux refuses to change the mode
  // of an immutable file.
  ~TReadOnlyFile() {
    if (FImmutable) SetImmutable(false);
    chmod(FFileName.c_str(), 0644);
  }
  // Asks the system whether writing is allowed now. It is true whichever step worked, and false
  // when neither did.
  bool Made() const { return access(FFileName.c_str(), W_OK) != 0; }

 private:
  // Reads the file's flags, turns the immutable bit on or off, and writes them back. It returns
  // false if the file cannot be opened or either ioctl fails, as when the process may not change
  // that flag.
  bool SetImmutable(bool AOn) {
    const int fd = open(FFileName.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = AOn ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
  }
  std::string FFileName;
  bool FImmutable = false;
};

class SourceAdo : public ::testing::Test {
 protected:
  // On the server the test first needs the test server. In both cases FFolder gets the description
  // files the module looks for.
  void SetUp() override {
    if (OnServer()) VX_REQUIRE_TEST_SERVER();
    MakeKnowledgeBase(FFolder);
  }

  // The plain fixture always works on files.
  virtual bool OnServer() const { return false; }

  // The knowledge base ABase: a file of the test folder, or a database of
  // its own on the server (made with the frame store's tables when first
  // named).
  WideString Location(const std::string& ABase) {
    // A file in FFolder, or the server database made for that name.
    if (!OnServer()) return FFolder.WideFile(ABase);
    return Database(ABase).Uri();
  }
  // Creates a server database the first time a name is used and keeps it in FDatabases for the
  // test's life, so later calls with that name reach the same database.
  TServerDatabase& Database(const std::string& ABase) {
    auto found = FDatabases.find(ABase);
    if (found == FDatabases.end()) found = FDatabases.emplace(ABase, std::make_unique<TServerDatabase>()).first;
    return *found->second;
  }
  // A new knowledge base with empty tables.
  void NewBase(const std::string& ABase) {
    // On the server, naming the base is enough to create it; a file needs its tables made.
    if (OnServer())
      Database(ABase);
    else
      CreateDataDatabase(FFolder.WideFile(ABase));
  }

  // A store on ABase, whose module finds the description database and
  // workgroup file in the test folder and the check library of this build.
  TStore Store(const std::string& ABase = "a.mdb") { return StoreAt(Location(ABase)); }
  // The same on a base named as the setting names it.
  TStore StoreAt(const WideString& ALocation) {
    // Each store logs into FLog through a handler of its own.
    TStore store = TAIFreim::CreateOwned<TAISourceAdo>(ALocation, FLog.AddHandler());
    store->Module->DataBasePath = FFolder.WideFolder();
    store->Module->DllPath = BuildModulesFolder();
    return store;
  }
  TStore InitializedStore(const std::string& ABase = "a.mdb") {
    TStore store = Store(ABase);
    store->Initialize();
    // Clears the log, so a test sees only the messages of its own calls.
    FLog.Messages.clear();
    return store;
  }
  // SQL that both SQLite and PostgreSQL read alike.
  std::string Query(const std::string& ASql, const std::string& ABase = "a.mdb") {
    // On the server the query goes to that base's database; on a file, to the file itself.
    if (OnServer()) return Database(ABase).Query(ASql);
    return QueryText(FFolder.File(ABase), ASql);
  }

  TTempFolder FFolder;
  TLogRecorder FLog;
  std::map<std::string, std::unique_ptr<TServerDatabase>> FDatabases;
};

// The tests that every provider passes: a file and a server.
class SourceAdoOnBoth : public SourceAdo, public ::testing::WithParamInterface<bool> {
 protected:
  // The test parameter picks the provider.
  bool OnServer() const override { return GetParam(); }
};

// Each TEST_P runs twice: with false, reported as File, and with true, reported as Server.
INSTANTIATE_TEST_SUITE_P(Providers, SourceAdoOnBoth, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& AInfo) { return AInfo.param ? "Server" : "File"; });

TEST_F(SourceAdo, CreationSetsNamesAndDefaults) {
  // An empty name falls back to the defaults beside the executable.
  TStore store = TAIFreim::CreateOwned<TAISourceAdo>(u"", FLog.AddHandler());
  EXPECT_EQ(store->DataBaseFile, ExecutableFolder() + u"../DataBase/VX32.mdb");
  EXPECT_EQ(store->Module->DataBasePath, ExecutableFolder() + u"../DataBase/");
  EXPECT_EQ(store->Module->DllPath, ExecutableFolder() + u"../Modules/");
  EXPECT_EQ(store->Name, u"Ado");
  EXPECT_EQ(store->SourceClass, u"SourceAdo");
  // Ordinary ids start at 1024.
  EXPECT_EQ(store->NextId, 1024);
  EXPECT_EQ(store->Id, 0);
  EXPECT_EQ(FLog.Texts(), std::vector<WideString>{u"Объект источник Ado создан"});
  // While Locked is set, SetDataBaseFile keeps the old name; once cleared, it takes the new one.
  store->Locked = true;
  store->SetDataBaseFile(u"/elsewhere.mdb");
  EXPECT_EQ(store->DataBaseFile, ExecutableFolder() + u"../DataBase/VX32.mdb");
  store->Locked = false;
  store->SetDataBaseFile(u"/elsewhere.mdb");
  EXPECT_EQ(store->DataBaseFile, u"/elsewhere.mdb");
}

TEST_P(SourceAdoOnBoth, InitializeCreatesTheBaseFramesOnceAndFindsThemAfterwards) {
  TStore store = Store();
  EXPECT_TRUE(store->Initialize());
  EXPECT_TRUE(FLog.Contains(u"Инициализировано"));
  // An empty table holds no frame; that is no read error.
  EXPECT_EQ(FLog.CountOf(ltError) + FLog.CountOf(ltWarning), 0u) << FLog.All();
  // A new base gets 60 rows, all of them base frames.
  EXPECT_EQ(Query("SELECT count(*) FROM \"Freims\""), "60");
  for (const _Freim& entry : BaseFreims) {
    // Only entries with a positive id are looked up by id.
    if (entry.Id <= 0) continue;
    SCOPED_TRACE(entry.Descript);
    EXPECT_EQ(Query("SELECT \"Typ\" FROM \"Freims\" WHERE \"Id\" = " + std::to_string(entry.Id)), std::to_string(entry.Type));
  }

  FLog.Messages.clear();
  TStore again = Store();
  // A second Initialize finds the base frames and adds none.
  again->Initialize();
  EXPECT_EQ(FLog.CountOf(ltError), 0u) << FLog.All();
  EXPECT_EQ(Query("SELECT count(*) FROM \"Freims\""), "60");
}

TEST_P(SourceAdoOnBoth, NewFreimHandsOutIdsAboveWhatIsStored) {
  TStore store = InitializedStore();
  // NewFreim with id 0 takes the next free id.
  EXPECT_EQ(store->NewFreim(0, 7), 1024);
  EXPECT_EQ(store->NewFreim(0, 7), 1025);
  // An explicit id is taken as given and does not move NextId, which stays at 1026.
  EXPECT_EQ(store->NewFreim(300, 1), 300);
  EXPECT_EQ(store->NextId, 1026);
  // A new frame has no links, a content size of 0 and a NULL Data column, which reads as
  // "300,1,0,0,1".
  EXPECT_EQ(Query("SELECT \"Id\"||','||\"Typ\"||','||\"ConnectCount\"||','||\"DataSize\"||','||"
                  "(CASE WHEN \"Data\" IS NULL THEN 1 ELSE 0 END) FROM \"Freims\" WHERE \"Id\"=300"),
            "300,1,0,0,1");
  EXPECT_EQ(FLog.CountOf(ltError), 0u) << FLog.All();

  TStore reopened = InitializedStore();
  // A reopened store goes on from what is stored, not from 1024.
  EXPECT_EQ(reopened->NewFreim(0, 7), 1026);

  NewBase("new.mdb");
  TStore fresh = InitializedStore("new.mdb");
  EXPECT_EQ(fresh->NewFreim(0, 7), 1024);
}

// Two stores on one knowledge base (as two programs) take identifiers from
// the database: each frame gets its own, none is lost.
TEST_P(SourceAdoOnBoth, StoresSharingABaseNeverTakeTheSameIdentifier) {
  // The calls alternate between two stores open on one base.
  TStore first = InitializedStore();
  TStore second = InitializedStore();
  std::vector<int64_t> ids;
  for (int i = 0; i < 20; ++i) {
    ids.push_back(first->NewFreim(0, 5));
    ids.push_back(second->NewFreim(0, 6));
  }
  EXPECT_EQ(FLog.CountOf(ltError), 0u) << FLog.All();
  std::sort(ids.begin(), ids.end());
  // Sorted and free of duplicates, the 40 ids run from 1024 to 1063 without a gap, and each one
  // has a row.
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
  EXPECT_EQ(ids.front(), 1024);
  EXPECT_EQ(ids.back(), 1024 + 39);
  EXPECT_EQ(Query("SELECT count(*) FROM \"Freims\" WHERE \"Id\" >= 1024"), "40");
}

// A file made before the frames were keyed by "Id" alone works as it is.
TEST_F(SourceAdo, AFileWithTheRowKeyWorksAsItIs) {
  // This file keeps SQLite's row key beside Id.
  CreateRowidDataDatabase(FFolder.WideFile("rowid.mdb"));
  TStore store = Store("rowid.mdb");
  EXPECT_TRUE(store->Initialize());
  EXPECT_EQ(FLog.CountOf(ltWarning), 0u) << FLog.All();
  EXPECT_FALSE(FLog.Contains(u"Ошибка при создании фрейма. Фрейм не создан.")) << FLog.All();
  EXPECT_EQ(store->NewFreim(0, 7), 1024);
  EXPECT_TRUE(store->LoadFreim(1024));
  // Counted by row key: the 60 base frames plus frame 1024.
  EXPECT_EQ(Query("SELECT count(*) FROM Freims WHERE rowid > 0", "rowid.mdb"), "61");
}

TEST_P(SourceAdoOnBoth, LoadFreimReadsTheStoredRow) {
  TStore store = InitializedStore();
  const TDateTime before = Now();
  const int64_t id = store->NewFreim(0, 77);
  TComPtr<IAIFreim> freim = store->LoadFreim(id);
  ASSERT_TRUE(freim);
  int64_t type = 0;
  TDateTime created = 0;
  WideString idText;
  freim->GetType(&type);
  freim->GetDateTimeCreate(&created);
  freim->GetIdText(&idText);
  EXPECT_EQ(idText, u"1024");
  EXPECT_EQ(type, 77);
  // The creation time is within one minute of the call, which is 1/24/60 of a day.
  EXPECT_NEAR(created, before, 1.0 / 24 / 60);
  EXPECT_TRUE(store->GetFreim(id));

  // Ids with no row, including one beyond 32 bits, give null and log nothing.
  EXPECT_FALSE(store->LoadFreim(5000));
  EXPECT_FALSE(store->LoadFreim(int64_t{1} << 40));
  EXPECT_TRUE(FLog.Messages.empty()) << FLog.All();
}

TEST_P(SourceAdoOnBoth, RefusedRowsAreReportedAndLoseNothing) {
  TStore store = InitializedStore();
  // The cases are a duplicate of base frame 1, an id of 2^32, an id one below the least 32-bit
  // value, and a type of 2^33. Each must be refused.
  const struct {
    const char* Name;
    int64_t Id;
    int64_t Type;
  } cases[] = {
      {"duplicate id", 1, 1},
      {"id above 32 bits", int64_t{1} << 32, 1},
      {"id below 32 bits", -(int64_t{1} << 31) - 1, 1},
      {"type above 32 bits", 2000, int64_t{1} << 33},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FLog.Messages.clear();
    EXPECT_EQ(store->NewFreim(c.Id, c.Type), 0);
    // Each refusal is a single line with a fixed opening that names the method.
    ASSERT_EQ(FLog.Messages.size(), 1u);
    EXPECT_EQ(FLog.Messages[0].Text.rfind(u"Произоша ошибка при добавлении новйо записи \"", 0), 0u);
    EXPECT_NE(FLog.Messages[0].Text.find(u"<TAISourceAdo.NewFreim>"), WideString::npos);
  }
  // Nothing was written and 1024 is still the next id, so a refused row uses up no id.
  EXPECT_EQ(Query("SELECT count(*) FROM \"Freims\""), "60");
  EXPECT_EQ(store->NewFreim(0, 1), 1024);
  EXPECT_TRUE(store->LoadFreim(1));
}

TEST_P(SourceAdoOnBoth, ReadinessChecksNameWhatIsMissing) {
  TStore store = Store();
  FLog.Messages.clear();
  // Before Initialize, these two calls give the two lines below, in this order.
  EXPECT_EQ(store->NewFreim(5, 1), 0);
  EXPECT_FALSE(store->LoadFreim(5));
  EXPECT_EQ(FLog.Texts(), (std::vector<WideString>{u"Connection в БЗ не задано", u"Таблица фреймов не задана"}));

  TStore ready = InitializedStore();
  // With the frames table closed, RegisterType logs its start, then the closed table, then its
  // failure.
  ready->FreimsTable->Close();
  EXPECT_EQ(ready->RegisterType("AIType"), 0);
  EXPECT_EQ(FLog.Texts(), (std::vector<WideString>{u"Регистрация типа фрейма \"AIType\"", u"Таблица фреймов не открыта",
                                                   u"Тип фрейма \"AIType\" не зарегистрирован"}));
  FLog.Messages.clear();
  ready->ConnectsTable->Close();
  ready->FreimsTable->Open();
  // The connects table is checked as well, once the frames table is open again.
  EXPECT_EQ(ready->NewFreim(0, 1), 0);
  EXPECT_EQ(FLog.Texts(), std::vector<WideString>{u"Таблица связей не открыта"});
  FLog.Messages.clear();
  // Reset drops the tables, so the store reports that none is set.
  ready->Reset();
  EXPECT_EQ(ready->FreimsTable, nullptr);
  EXPECT_EQ(ready->NewFreim(0, 1), 0);
  EXPECT_EQ(FLog.Texts(), std::vector<WideString>{u"Таблица фреймов не задана"});
  FLog.Messages.clear();
  // After CloseDB only the connection line is logged, although the frames table is also gone, so
  // the connection is checked before the tables.
  ready->Module->CloseDB();
  EXPECT_EQ(ready->NewFreim(0, 1), 0);
  EXPECT_EQ(FLog.Texts(), std::vector<WideString>{u"Connection в БЗ не активно"});
}

// A type frame is keyed by its name: registered again, it is the same frame.
TEST_P(SourceAdoOnBoth, RegisterTypeStoresATypeFrameOnce) {
  TStore store = InitializedStore();
  // A registered type gets a negative id and a row of type 1.
  const int64_t id = store->RegisterType("Слово"_ansi);
  EXPECT_LT(id, 0);
  EXPECT_EQ(FLog.Texts(), (std::vector<WideString>{u"Регистрация типа фрейма \"Слово\"",
                                                   u"Тип фрейма \"Слово\" зарегистрирован. Id=" + IntToWide(id)}));
  EXPECT_EQ(Query("SELECT \"Typ\" FROM \"Freims\" WHERE \"Id\" = " + std::to_string(id)), "1");
  EXPECT_EQ(store->RegisterType("Слово"_ansi), id);
  // Registering the same name again adds no row: 60 base frames and this one.
  EXPECT_EQ(Query("SELECT count(*) FROM \"Freims\""), "61");
}

TEST_P(SourceAdoOnBoth, FinalizeSourceKeepsTheTablesOpen) {
  TStore store = InitializedStore();
  // FinalizeSource logs one line and clears Initialized while the frames table stays active, so
  // InitializeSource can start again.
  EXPECT_TRUE(store->FinalizeSource());
  EXPECT_EQ(FLog.Texts(), std::vector<WideString>{u"Финализировано"});
  EXPECT_FALSE(store->Initialized);
  EXPECT_TRUE(store->FreimsTable->Active());
  EXPECT_TRUE(store->InitializeSource());
}

TEST_F(SourceAdo, BadFilesGiveMessagesAndNoAnswersButNoCrash) {
  // 8192 bytes of text that is not a database.
  WriteTextFile(FFolder.File("text.mdb"), std::string(8192, 'x'));
  // A base that has only a Connects table.
  ExecuteSql(FFolder.File("nofreims.mdb"), "CREATE TABLE Connects (Id long, Con long)");
  CreateDataDatabase(FFolder.WideFile("cut.mdb"));
  {
    TStore filler = InitializedStore("cut.mdb");
    // 2000 frames make the file large enough that cutting it in half removes stored data.
    for (int i = 0; i < 2000; ++i) filler->NewFreim(0, 1);
  }
  // Moves the write-ahead log into the main file and empties it, so the cut below hits committed
  // data.
  ExecuteSql(FFolder.File("cut.mdb"), "PRAGMA wal_checkpoint(TRUNCATE)");
  std::filesystem::resize_file(FFolder.File("cut.mdb"), std::filesystem::file_size(FFolder.File("cut.mdb")) / 2);
  const struct {
    const char* Name;
    std::string File;
    WideString Expected;  // a message that must appear
  } cases[] = {
      {"missing file", "none.mdb", u"Connection в БЗ не активно"},
      {"not a database", "text.mdb", u"Connection в БЗ не активно"},
      {"no Freims", "nofreims.mdb", u"Таблица фреймов не задана"},
      {"truncated", "cut.mdb", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FLog.Messages.clear();
    // Each case opens its own store and logs from a cleared log.
    TStore store = Store(c.File);
    store->Initialize();
    EXPECT_EQ(store->NewFreim(3000, 1), 0);
    EXPECT_FALSE(store->LoadFreim(3000));
    // The truncated file has no fixed message; every case must still log at least one error.
    if (!c.Expected.empty()) {
      EXPECT_TRUE(FLog.Contains(c.Expected)) << FLog.All();
    }
    EXPECT_GT(FLog.CountOf(ltError), 0u);
  }
  // Opening never creates a missing file and never writes into the text file.
  EXPECT_FALSE(std::filesystem::exists(FFolder.File("none.mdb")));
  EXPECT_EQ(std::filesystem::file_size(FFolder.File("text.mdb")), 8192u);
}

TEST_F(SourceAdo, AReadOnlyFileIsRefusedAndLeftAlone) {
  {
    TStore filler = InitializedStore();
    // The filler adds frame 1024, so the base holds 61 rows.
    filler->NewFreim(0, 9);
  }
  const auto size = std::filesystem::file_size(FFolder.File("a.mdb"));
  TReadOnlyFile readOnly(FFolder.File("a.mdb"));
  // The test is skipped when neither permissions nor the immutable flag can stop this process.
  if (!readOnly.Made()) GTEST_SKIP() << "no way to make a read-only file here";
  TStore store = Store();
  store->Initialize();
  // Initialize names the file as read-only.
  EXPECT_NE(FLog.All().find(WideToUtf8(u"доступен только для чтения")), std::string::npos) << FLog.All();
  FLog.Messages.clear();
  EXPECT_EQ(store->NewFreim(0, 1), 0);
  // The store did not open the base: later calls only say that the connection is inactive.
  EXPECT_EQ(FLog.Texts(), std::vector<WideString>{u"Connection в БЗ не активно"});
  // The file's size and its rows are unchanged.
  EXPECT_EQ(std::filesystem::file_size(FFolder.File("a.mdb")), size);
  EXPECT_EQ(Query("SELECT count(*) FROM \"Freims\""), "61");
}

TEST_P(SourceAdoOnBoth, AWrongPasswordKeepsTheStoreClosed) {
  TStore store = Store();
  // Both passwords are wrong, so the login is refused whichever provider is in use.
  store->Module->DataBasePassword = u"wrong";
  store->Module->ServerPassword = u"wrong";
  store->Initialize();
  EXPECT_TRUE(FLog.Contains(u"Проверка базовых фреймов пропущена: нет соединения с БЗ")) << FLog.All();
  FLog.Messages.clear();
  EXPECT_EQ(store->NewFreim(0, 1), 0);
  EXPECT_EQ(FLog.Texts(), std::vector<WideString>{u"Connection в БЗ не активно"});
}

// The log window shows the newest message first: what failed must stay on
// top, not sink under a message for every base frame.
TEST_F(SourceAdo, WhenTheBaseCannotBeReachedItsCauseIsTheLastThingSaid) {
  WriteTextFile(FFolder.File("text.mdb"), std::string(8192, 'x'));
  WriteTextFile(FFolder.File("empty.mdb"), "");
  ExecuteSql(FFolder.File("nofreims.mdb"), "CREATE TABLE Connects (Id long, Con long)");
  const WideString noConnection = u"Проверка базовых фреймов пропущена: нет соединения с БЗ";
  const struct {
    const char* Name;
    std::string File;
    const char16_t* Password;  // nullptr: the right one
    const char16_t* Cause;     // in the message that has to stay on top
    WideString Skipped;
  } cases[] = {
      {"missing file", "none.mdb", nullptr, u"не найден", noConnection},
      {"wrong password", "a.mdb", u"wrong", u"Неверное имя пользователя или пароль", noConnection},
      {"not a database", "text.mdb", nullptr, u"не является базой данных", noConnection},
      {"empty file", "empty.mdb", nullptr, u"не является базой данных: файл пуст", noConnection},
      {"no frames table", "nofreims.mdb", nullptr, u"Ошибка при открытии таблици Freims",
       u"Проверка базовых фреймов пропущена: таблицы БЗ не открыты"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FLog.Messages.clear();
    TStore store = Store(c.File);
    if (c.Password) store->Module->DataBasePassword = c.Password;
    store->Initialize();
    // Searches from the end for the last error that names the cause.
    const auto cause = std::find_if(FLog.Messages.rbegin(), FLog.Messages.rend(), [&](const TLoggedMessage& AMessage) {
      return AMessage.Type == ltError && AMessage.Text.find(c.Cause) != WideString::npos;
    });
    ASSERT_NE(cause, FLog.Messages.rend()) << FLog.All();
    // After the cause: at most one more table report, the skipped check, the end.
    EXPECT_LE(cause - FLog.Messages.rbegin(), 3) << FLog.All();
    ASSERT_GE(FLog.Messages.size(), 2u);
    // The skipped check comes just before the closing line. With the connection open but no frames
    // table, its reason is that the tables are not open.
    EXPECT_EQ(FLog.Messages[FLog.Messages.size() - 2].Text, c.Skipped);
    EXPECT_EQ(FLog.Messages.back().Text, u"Инициализировано");
  }
  // The empty file stays empty, and the missing one is not created.
  EXPECT_EQ(std::filesystem::file_size(FFolder.File("empty.mdb")), 0u) << "nothing is written into it";
  EXPECT_FALSE(std::filesystem::exists(FFolder.File("none.mdb")));
}

// What the user reads about a base that cannot be opened: one line naming the
// file and the cause, then the skipped base-frame check, nothing else that
// warns or errs.
TEST_F(SourceAdo, ABadBaseFileIsOneLineAndTheSkippedCheck) {
  WriteTextFile(FFolder.File("empty.mdb"), "");
  WriteTextFile(FFolder.File("text.mdb"), std::string(8192, 'x'));
  std::filesystem::create_directory(FFolder.File("folder.mdb"));
  const struct {
    const char* Name;
    std::string File;
    const char16_t* Password;  // nullptr: the right one
    const char16_t* Cause;
  } cases[] = {
      {"empty file", "empty.mdb", nullptr, u"не является базой данных: файл пуст"},
      {"not a database", "text.mdb", nullptr, u"не является базой данных: file is not a database"},
      {"missing file", "none.mdb", nullptr, u"не найден"},
      {"wrong password", "a.mdb", u"wrong", u"Неверное имя пользователя или пароль"},
      {"folder", "folder.mdb", nullptr, u"папка, а не файл базы данных"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FLog.Messages.clear();
    TStore store = Store(c.File);
    if (c.Password) store->Module->DataBasePassword = c.Password;
    store->Initialize();
    std::vector<TLoggedMessage> said;
    // Keeps only errors and warnings.
    std::copy_if(FLog.Messages.begin(), FLog.Messages.end(), std::back_inserter(said),
                 [](const TLoggedMessage& AMessage) { return AMessage.Type == ltError || AMessage.Type == ltWarning; });
    // There must be exactly two: the cause, then the skipped check.
    ASSERT_EQ(said.size(), 2u) << FLog.All();
    EXPECT_EQ(said[0].Type, ltError);
    // The first one names the file's full path in double quotes.
    EXPECT_NE(said[0].Text.find(u"\"" + FFolder.WideFile(c.File) + u"\""), WideString::npos) << said[0].Utf8();
    EXPECT_NE(said[0].Text.find(c.Cause), WideString::npos) << said[0].Utf8();
    EXPECT_EQ(said[1].Text, u"Проверка базовых фреймов пропущена: нет соединения с БЗ");
  }
}

// A login refused leaves nothing beside the base: no write-ahead files of a
// base that an earlier run left in that mode.
TEST_F(SourceAdo, ARefusedLoginLeavesNoFilesBesideTheBase) {
  InitializedStore();
  // Lists which SQLite side files are present next to a.mdb.
  const auto leftovers = [this] {
    std::vector<std::string> names;
    for (const char* end : {"-wal", "-shm", "-journal"})
      if (std::filesystem::exists(FFolder.File("a.mdb") + end)) names.push_back(end);
    return names;
  };
  // A normal run leaves none.
  ASSERT_EQ(leftovers(), std::vector<std::string>{});
  {
    TStore store = Store();
    store->Module->DataBasePassword = u"wrong";
    store->Initialize();
    // The wrong password must leave the connection closed.
    ASSERT_FALSE(store->Module->Connection->Connected());
  }
  // None appear after the refused login either.
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// A password in the name of the base, in any form libpq reads or in a name
// taken for a file, never reaches the log; what failed is still named.
TEST_F(SourceAdo, APasswordInTheNameOfTheBaseIsNeverLogged) {
  // No server listens at this path, so every connection fails.
  const std::string nowhere = FFolder.File("no-server");
  const struct {
    const char* Name;
    std::string Location;
    // Said is what the log shows in place of the password. The URI keeps its user and drops the
    // password, the unclosed quote makes the name a file that is reported as not found, and a
    // password inside a file name shows as password=***.
    const char16_t* Said;  // in the log instead
  } cases[] = {
      {"keyword/value", "host=" + nowhere + " port=5499 dbname=kb user=agents password=Secret-1",
       u"host=/"},
      {"keyword/value, quoted", "host='" + nowhere + "' dbname = kb password = 'Secret \\ 2\\' x'",
       u"dbname=kb"},
      {"URI", "postgresql://agents:Secret-3@/kb?host=" + nowhere + "&password=Secret-4&sslpassword=Secret-5",
       u"postgresql://agents@/kb?host="},
      {"damaged, taken as a file", "host=" + nowhere + " password='Secret-6", u"не найден"},
      {"file", FFolder.File("password=Secret-7.mdb"), u"password=***"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FLog.Messages.clear();
    StoreAt(Utf8ToWide(c.Location))->Initialize();
    // Every password contains "Secret", so one case-sensitive search covers all forms.
    EXPECT_EQ(FLog.All().find("Secret"), std::string::npos) << FLog.All();
    EXPECT_NE(FLog.All().find(WideToUtf8(c.Said)), std::string::npos) << FLog.All();
  }
}

// Another program in the middle of a transaction: the start goes on at once,
// says so once, and tries no frame after the first that the lock refused.
TEST_F(SourceAdo, ABaseHeldByAnotherProgramIsReportedOnceAndTheStartGoesOn) {
  InitializedStore();
  // Removes the 15 base frames with the highest ids, leaving 45, so Initialize has frames to
  // recreate.
  ExecuteSql(FFolder.File("a.mdb"), "DELETE FROM Freims WHERE Id IN (SELECT Id FROM Freims ORDER BY Id DESC LIMIT 15)");
  ASSERT_EQ(Query("SELECT count(*) FROM \"Freims\""), "45");
  const WideString locked = u"База знаний заблокирована другой программой: проверка базовых фреймов прервана";
  const auto count = [this](const WideString& APrefix) {
    return std::count_if(FLog.Messages.begin(), FLog.Messages.end(),
                         [&](const TLoggedMessage& AMessage) { return AMessage.Text.starts_with(APrefix); });
  };
  {
    // Holds a.mdb as another program in a transaction would; Holding() confirms the lock.
    TLockHolder holder(FFolder.File("a.mdb"));
    ASSERT_TRUE(holder.Holding());
    TStore store = Store();
    FLog.Messages.clear();
    store->Initialize();
    // The lock is reported once, and only the first missing frame is tried.
    EXPECT_EQ(count(locked), 1) << FLog.All();
    EXPECT_EQ(count(u"Фрейм не найден -> Создание"), 1) << FLog.All();
    EXPECT_EQ(FLog.Messages.back().Text, u"Инициализировано");
    // The connection stays open and the frames already there can be read.
    EXPECT_TRUE(store->Module->Connection->Connected());
    EXPECT_TRUE(store->LoadFreim(1)) << "the frames that are there can be read";
  }
  FLog.Messages.clear();
  TStore store = Store();
  store->Initialize();
  EXPECT_EQ(count(locked), 0) << FLog.All();
  // Without the lock, all 15 are recreated and the base is back to 60 rows.
  EXPECT_EQ(count(u"Фрейм не найден -> Создание"), 15) << FLog.All();
  EXPECT_EQ(Query("SELECT count(*) FROM \"Freims\""), "60");
}

TEST_F(SourceAdo, TheStoreAlsoFindsItsFilesInTheDefaultFolder) {
  // No paths are set on the module, so it keeps its defaults.
  TStore store = TAIFreim::CreateOwned<TAISourceAdo>(FFolder.WideFile("a.mdb"), FLog.AddHandler());
  store->Initialize();
  EXPECT_EQ(store->Module->DllPath, ExecutableFolder() + u"../Modules/");
  const WideString expected = ExecutableFolder() + u"../DataBase/tuvek.mdw";
  // The connection string's system-database entry points to tuvek.mdw in the default folder.
  EXPECT_EQ(TConnectionString(store->Module->Connection->ConnectionString()).Value(u"Jet OLEDB:System database"),
            expected);
}

}  // namespace
