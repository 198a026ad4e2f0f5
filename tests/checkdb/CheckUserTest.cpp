#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ChildProcess.h"
#include "checkdb/CheckFixture.h"

using ::testing::HasSubstr;

namespace {

class CheckUser : public CheckFiles {
 protected:
  bool Check(const char* AName) { return MSAccess_CheckUser(ModulesFolder(), File(AName), Log.AddHandler()); }
};

TEST_F(CheckUser, AdmitsTheOwnerOfAFreshFile) {
  CreateDataDatabase(File("data.mdb"));
  EXPECT_TRUE(Check("data.mdb")) << Log.All();
  EXPECT_EQ(Log.All(), "");
}

// Only a database passes: SQLite would take an empty file for an empty one.
TEST_F(CheckUser, RefusesWhatIsNoDatabase) {
  std::filesystem::create_directory(SysFile("folder.mdb"));
  std::ofstream(SysFile("text.mdb")) << "just some text, no database\n";
  std::ofstream(SysFile("empty.mdb")).flush();
  const struct {
    const char* Name;
    const char* Message;
  } cases[] = {
      {"none.mdb", "не найден"_ansi},
      {"folder.mdb", "не является файлом БД"_ansi},
      {"text.mdb", "\" не является файлом БД: file is not a database"_ansi},
      {"empty.mdb", "\" не является файлом БД: файл пуст"_ansi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Log.Messages.clear();
    EXPECT_FALSE(Check(c.Name));
    ASSERT_EQ(Log.Messages.size(), 1u) << Log.All();
    EXPECT_THAT(Log.Messages[0].Utf8(), HasSubstr(SysFile(c.Name)));
    EXPECT_THAT(Log.Messages[0].Utf8(), HasSubstr(Utf8(c.Message)));
  }
}

// The files lie in a folder that an unprivileged user may only read. As
// root the check runs in a child process under the account "nobody" (uid
// 65534), which may not reach the build tree (a checkout in a private
// folder): it loads a copy of the library from a folder of its own.
class CheckUserReadOnly : public CheckUser {
 protected:
  void SetUp() override {
    CreateDataDatabase(File("data.mdb"));
    CreateDescriptionDatabase(File("descr_db.mdb"));
    chmod(Folder.Path().c_str(), Root ? 0755 : 0555);
    for (const char* file : {"data.mdb", "descr_db.mdb"}) chmod(SysFile(file).c_str(), 0444 | (Root ? 0200 : 0));
    chmod(FModules.Path().c_str(), 0755);
    std::filesystem::copy_file(ToSysPath(ModulesFolder() + AnsiToWide(CheckDBLibraryName)),
                               FModules / CheckDBLibraryName);
  }
  void TearDown() override { chmod(Folder.Path().c_str(), 0700); }

  WideString Modules() const { return FModules.WideFolder(); }

  const bool Root = geteuid() == 0;

 private:
  TTempFolder FModules;
};

// A user who may only read the file the system writes to is refused.
TEST_F(CheckUserReadOnly, RefusesAUserWhoCannotWriteTheFrameStore) {
  const int answer = RunUnprivileged([&] {
    const bool admitted = MSAccess_CheckUser(Modules(), File("data.mdb"), Log.AddHandler());
    const std::string all = Log.All();
    const bool named = all.find(Utf8("не может читать и изменять файл БД"_ansi)) != std::string::npos &&
                       all.find(Utf8("не может создавать файлы в папке БД"_ansi)) != std::string::npos;
    return admitted ? 1 : named ? 0 : 2;
  });
  EXPECT_EQ(answer, 0) << "1 admitted, 2 messages missing, " << ChildStillPrivileged << " could not change user";
}

// The system only reads the description database: a shared installation
// that users may not change passes every check of it.
TEST_F(CheckUserReadOnly, ReadingSufficesForTheDescription) {
  const int answer = RunUnprivileged([&] {
    const TAddToLog log = Log.AddHandler();
    const bool passed = MSAccess_CheckUser(Modules(), File("descr_db.mdb"), log) &&
                        MSAccess_CheckData(Modules(), File("descr_db.mdb"), DescMainStruct, log) &&
                        MSAccess_CheckDescr(Modules(), File("descr_db.mdb"), SourceAdoStruct, log);
    return !passed ? 1 : Log.Messages.empty() ? 0 : 2;
  });
  EXPECT_EQ(answer, 0) << "1 refused, 2 messages, " << ChildStillPrivileged << " could not change user";
}

}  // namespace
