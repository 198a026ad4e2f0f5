#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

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

TEST_F(CheckUser, MissingFileOrFolder) {
  std::filesystem::create_directory(SysFile("folder.mdb"));
  const struct {
    const char* Name;
    const char* Message;
  } cases[] = {{"none.mdb", "не найден"_ansi}, {"folder.mdb", "не является файлом БД"_ansi}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Log.Messages.clear();
    EXPECT_FALSE(Check(c.Name));
    ASSERT_EQ(Log.Messages.size(), 1u) << Log.All();
    EXPECT_THAT(Log.Messages[0].Utf8(), HasSubstr(Utf8(c.Message)));
  }
}

// A user who may only read the file is refused. As root the check runs in a
// child process under the unprivileged account "nobody" (uid 65534), which
// may not reach the build tree (a checkout in a private folder): it loads a
// copy of the library from a folder of its own.
TEST_F(CheckUser, RefusesAUserWhoCannotWrite) {
  CreateDataDatabase(File("data.mdb"));
  const bool root = geteuid() == 0;
  chmod(Folder.Path().c_str(), root ? 0755 : 0555);
  chmod(SysFile("data.mdb").c_str(), 0444 | (root ? 0200 : 0));
  TTempFolder modules;
  chmod(modules.Path().c_str(), 0755);
  std::filesystem::copy_file(ToSysPath(ModulesFolder() + AnsiToWide(CheckDBLibraryName)),
                             modules / CheckDBLibraryName);
  const int answer = RunUnprivileged([&] {
    const bool admitted = MSAccess_CheckUser(modules.WideFolder(), File("data.mdb"), Log.AddHandler());
    const std::string all = Log.All();
    const bool named = all.find(Utf8("не может читать и изменять файл БД"_ansi)) != std::string::npos &&
                       all.find(Utf8("не может создавать файлы в папке БД"_ansi)) != std::string::npos;
    return admitted ? 1 : named ? 0 : 2;
  });
  chmod(Folder.Path().c_str(), 0700);
  EXPECT_EQ(answer, 0) << "1 admitted, 2 messages missing, " << ChildStillPrivileged << " could not change user";
}

}  // namespace
