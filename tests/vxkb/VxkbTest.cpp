/*
 * Runs vxkb as a separate process against files in a temporary folder and checks both its output
 * and what it leaves on disk. RunVxkb feeds optional standard input and merges both output
 * streams; Bytes takes snapshots of files, so a test can show that a command left a file byte for
 * byte unchanged. create, given a bin folder, writes the data base under bin/DB and the
 * description and workgroup files into the sibling DataBase folder; the tests check these with the
 * check library directly and through "vxkb check". The failure tests expect exit code 1 with a
 * single line naming the file and the cause, and exit code 2 for an unknown command or a missing
 * argument. THungServer imitates a PostgreSQL server that accepts connections and never replies,
 * to check how long waits are reported.
 */
#include <gmock/gmock.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QProcess>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "checkdb/CheckFixture.h"
#include "unExceptions.h"
#include "unKbWorkgroup.h"

using ::testing::HasSubstr;

namespace {

struct TRun {
  int ExitCode;
  std::string Out;  // standard output and error, UTF-8
};

// The input is written and the write channel closed before waiting, so a program reading standard
// input sees end of file; with empty input it sees end of file at once, which the empty-password
// cases rely on.
TRun RunVxkb(const QStringList& AArguments, const QByteArray& AInput = {}) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QString::fromStdString(WideToUtf8(BuildFolder("bin")) + "vxkb"), AArguments);
  process.write(AInput);
  process.closeWriteChannel();
  if (!process.waitForFinished(60000)) return {-1, "did not finish"};
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll().toStdString()};
}

// Reads the whole file in binary mode; a missing file gives an empty string.
std::string Bytes(const std::string& AFileName) {
  std::ifstream in(AFileName, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Vxkb : public CheckFiles {
 protected:
  // bin is made before each test because create is given this folder and puts DataBase next to it.
  void SetUp() override { std::filesystem::create_directory(SysFile("bin")); }
  QString Path(const char* AName) const { return QString::fromStdString(SysFile(AName)); }
  WideString Data() const { return File("bin/DB/VXAgentChat.mdb"); }
  WideString Descr() const { return File("DataBase/descr_db.mdb"); }
  WideString Workgroup() const { return File("DataBase/tuvek.mdw"); }
};

// The five checks the database module runs, in its order.
TEST_F(Vxkb, AFreshSetPassesEveryCheck) {
  // Fresh files must pass all five library checks with an empty log, and the workgroup file must
  // accept the default account and password.
  const TRun run = RunVxkb({"create", Path("bin")});
  ASSERT_EQ(run.ExitCode, 0) << run.Out;
  const TAddToLog log = Log.AddHandler();
  EXPECT_TRUE(MSAccess_CheckUser(ModulesFolder(), Descr(), log));
  EXPECT_TRUE(MSAccess_CheckData(ModulesFolder(), Descr(), DescMainStruct, log));
  EXPECT_TRUE(MSAccess_CheckUser(ModulesFolder(), Data(), log));
  EXPECT_TRUE(MSAccess_CheckData(ModulesFolder(), Data(), SourceAdoStruct, log));
  EXPECT_TRUE(MSAccess_CheckDescr(ModulesFolder(), Descr(), SourceAdoStruct, log));
  EXPECT_EQ(Log.All(), "");
  EXPECT_NO_THROW(WorkgroupCheckLogin(Workgroup(), WorkgroupAccountName, DataBasePasswordDefault));
  {
    TSQLiteDatabase database = OpenOrCreateSqlite(SysFile("bin/DB/VXAgentChat.mdb"));
    // ExecSql returns the error text; "no such column" for rowid means the Freims table has no
    // rowid, so "Id" is its only key.
    EXPECT_THAT(ExecSql(database.get(), "SELECT rowid FROM Freims"), HasSubstr("no such column"))
        << "frames are keyed by \"Id\" alone";
  }

  // The same checks through the command line, for the data file and for the description file.
  EXPECT_EQ(RunVxkb({"check", Path("bin/DB/VXAgentChat.mdb")}).ExitCode, 0);
  EXPECT_EQ(RunVxkb({"check", "--descr", Path("DataBase/descr_db.mdb")}).ExitCode, 0);
}

TEST_F(Vxkb, NeverOverwrites) {
  ASSERT_EQ(RunVxkb({"create", Path("bin")}).ExitCode, 0);
  {
    TSQLiteDatabase database = OpenOrCreateSqlite(SysFile("bin/DB/VXAgentChat.mdb"));
    // A row the fresh file doesn't have, so a re-created file would differ byte for byte from the
    // snapshot below.
    ASSERT_EQ(ExecSql(database.get(), "INSERT INTO Freims VALUES (7, 1, 45000.5, 0, 0, NULL)"), "");
  }
  // The workgroup file is removed, to check that a missing file is still made while the existing
  // ones are kept.
  std::filesystem::remove(SysFile("DataBase/tuvek.mdw"));
  const std::string data = Bytes(SysFile("bin/DB/VXAgentChat.mdb"));
  const std::string descr = Bytes(SysFile("DataBase/descr_db.mdb"));

  const TRun again = RunVxkb({"create", Path("bin")});
  EXPECT_EQ(again.ExitCode, 0) << again.Out;
  EXPECT_THAT(again.Out, HasSubstr(Utf8("уже есть, оставлен как есть"_ansi)));
  EXPECT_EQ(Bytes(SysFile("bin/DB/VXAgentChat.mdb")), data);
  EXPECT_EQ(Bytes(SysFile("DataBase/descr_db.mdb")), descr);
  EXPECT_TRUE(std::filesystem::exists(SysFile("DataBase/tuvek.mdw"))) << "a missing file is made again";

  // An unrelated file that every new-* command must refuse to replace, leaving its content
  // unchanged.
  std::ofstream(SysFile("notes.txt")) << "keep me";
  for (const char* command : {"new-data", "new-descr", "new-workgroup"}) {
    SCOPED_TRACE(command);
    const TRun refused = RunVxkb({command, Path("notes.txt")});
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_THAT(refused.Out, HasSubstr(Utf8("уже существует"_ansi)));
    EXPECT_EQ(Bytes(SysFile("notes.txt")), "keep me");
  }
  // DataBase must hold only the description and workgroup files, and the root only bin, DataBase
  // and notes.txt; any temporary file left behind would change these counts.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path() / "DataBase"), {}), 2)
      << "no temporary files left behind";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), {}), 3);
}

// Paths travel as UTF-8 and stay whole: to the check library and back into
// the report.
TEST_F(Vxkb, ChecksFilesInAFolderNamedOutsideWindows1251) {
  // The folder name has characters outside Windows-1251; the report must contain the exact path,
  // and a '?' would show that a character was lost in conversion.
  const std::string folder = SysFile(WideToUtf8(u"Données 日本").c_str());
  ASSERT_EQ(RunVxkb({"create", QString::fromStdString(folder + "/bin")}).ExitCode, 0);
  const QStringList checks[] = {
      {"check", QString::fromStdString(folder + "/bin/DB/VXAgentChat.mdb")},
      {"check", "--descr", QString::fromStdString(folder + "/DataBase/descr_db.mdb")},
  };
  for (const QStringList& arguments : checks) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const TRun run = RunVxkb(arguments);
    EXPECT_EQ(run.ExitCode, 0) << run.Out;
    EXPECT_THAT(run.Out, HasSubstr(arguments.last().toStdString()));
    EXPECT_EQ(run.Out.find('?'), std::string::npos) << run.Out;
  }
}

TEST_F(Vxkb, PasswordFromStandardInput) {
  // The password is read up to the newline: the login below succeeds with it and without the
  // newline, while the default password is refused with EDatabaseError.
  const TRun run = RunVxkb({"new-workgroup", "--password-stdin", Path("own.mdw")},
                           QByteArray::fromStdString(Utf8("s3cret ключ\n"_ansi)));
  ASSERT_EQ(run.ExitCode, 0) << run.Out;
  EXPECT_NO_THROW(WorkgroupCheckLogin(File("own.mdw"), u"ZEL", AnsiToWide("s3cret ключ"_ansi)));
  EXPECT_THROW(WorkgroupCheckLogin(File("own.mdw"), u"ZEL", DataBasePasswordDefault), EDatabaseError);
}

// The program's password is never empty, so a workgroup file with an empty
// one could never be used.
TEST_F(Vxkb, AnEmptyPasswordIsRefused) {
  // Empty input and a lone newline both give an empty password; create must refuse the same way,
  // and in every case the message ends by naming the workgroup file before the closing quote, and
  // no file is made.
  const struct {
    QStringList Arguments;
    QByteArray Input;
    const char* Workgroup;
  } cases[] = {
      {{"new-workgroup", "--password-stdin", Path("own.mdw")}, "", "own.mdw"},
      {{"new-workgroup", "--password-stdin", Path("own.mdw")}, "\n", "own.mdw"},
      {{"create", "--password-stdin", Path("bin")}, "", "DataBase/tuvek.mdw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments.join(' ').toStdString());
    const TRun run = RunVxkb(c.Arguments, c.Input);
    EXPECT_EQ(run.ExitCode, 1) << run.Out;
    EXPECT_THAT(run.Out, HasSubstr(Utf8("пароль пуст"_ansi)));
    EXPECT_THAT(run.Out, HasSubstr(std::filesystem::path(c.Workgroup).filename().string() + "\""));
    EXPECT_FALSE(std::filesystem::exists(SysFile(c.Workgroup)));
  }
}

// One line that names the file and the cause, whatever the command.
TEST_F(Vxkb, AMissingFileOrAFolderIsOneLine) {
  // A folder with a database name is made so that list and check meet a directory instead of a
  // file.
  std::filesystem::create_directory(SysFile("folder.mdb"));
  const struct {
    const char* Command;
    const char* File;
    const char* Cause;
  } cases[] = {
      {"check", "none.mdb", "\" не найден"_ansi},
      {"list", "none.mdb", "\" не найден"_ansi},
      {"check", "folder.mdb", "\" - папка, а не файл базы данных"_ansi},
      {"list", "folder.mdb", "\" - папка, а не файл базы данных"_ansi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Command) + " " + c.File);
    const TRun run = RunVxkb({c.Command, Path(c.File)});
    EXPECT_EQ(run.ExitCode, 1);
    // Exactly one newline: the whole failure is a single line.
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1) << run.Out;
    EXPECT_THAT(run.Out, HasSubstr(SysFile(c.File) + Utf8(c.Cause)));
  }
  // Neither list nor check may create the missing file.
  EXPECT_FALSE(std::filesystem::exists(SysFile("none.mdb")));
}

// The checks only read, and leave no files beside a base that a program
// left in write-ahead-log mode.
TEST_F(Vxkb, ACheckLeavesNothingBesideTheBase) {
  ASSERT_EQ(RunVxkb({"create", Path("bin")}).ExitCode, 0);
  const std::string base = SysFile("bin/DB/VXAgentChat.mdb");
  // Switching the base to write-ahead-log mode makes a normal SQLite open create -wal and -shm
  // files beside it, so the check must open the base without leaving these.
  ASSERT_EQ(ExecSql(OpenOrCreateSqlite(base).get(), "PRAGMA journal_mode=WAL"), "");
  const std::string before = Bytes(base);
  const TRun run = RunVxkb({"check", Path("bin/DB/VXAgentChat.mdb")});
  EXPECT_EQ(run.ExitCode, 0) << run.Out;
  EXPECT_FALSE(std::filesystem::exists(base + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(base + "-shm"));
  EXPECT_EQ(Bytes(base), before);
}

// A server that takes connections and never answers (hung): libpq's socket
// of port 5432 in AFolder, listening, never accepting.
class THungServer {
 public:
  // libpq looks for a socket named .s.PGSQL.5432 when the host is a folder; binding and listening
  // without ever accepting lets connections get through while no reply ever comes.
  explicit THungServer(const std::string& AFolder) : FSocket(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = AFolder + "/.s.PGSQL.5432";
    // The copy stops one byte short of sun_path, and the zeroed address keeps the terminating null
    // even for a long path.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    // FListening is true only if both bind and listen succeed; the test asserts it before
    // connecting.
    FListening = ::bind(FSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(FSocket, 16) == 0;
  }
  // Copying is deleted so that the socket is closed once, by the only owner.
  ~THungServer() { ::close(FSocket); }
  THungServer(const THungServer&) = delete;
  THungServer& operator=(const THungServer&) = delete;
  bool Listening() const { return FListening; }

 private:
  int FSocket;
  bool FListening = false;
};

// Each check of the library connecting on its own would wait for a hung
// server once per check and say so each time.
TEST_F(Vxkb, AHungServerIsWaitedForAndReportedOnce) {
  std::filesystem::create_directory(SysFile("hung"));
  const THungServer server(SysFile("hung"));
  ASSERT_TRUE(server.Listening());
  // The URI's host is the socket folder, so libpq connects to the hung server.
  const TRun run = RunVxkb({"check", QString::fromStdString("postgresql:///kb?host=" + SysFile("hung"))});
  EXPECT_EQ(run.ExitCode, 1);
  size_t said = 0;
  // Counts every occurrence of "недоступен"; searching again from at + 1 moves past each hit.
  for (size_t at = run.Out.find(Utf8("недоступен"_ansi)); at != std::string::npos;
       at = run.Out.find(Utf8("недоступен"_ansi), at + 1))
    ++said;
  // Several checks each connecting separately would each wait and report; the one message and one
  // line show that the wait happened once.
  EXPECT_EQ(said, 1u) << run.Out;
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1) << run.Out;
}

TEST_F(Vxkb, ListsTheFramesOfAStore) {
  ASSERT_EQ(RunVxkb({"new-data", Path("store.mdb")}).ExitCode, 0);
  {
    TSQLiteDatabase database = OpenOrCreateSqlite(SysFile("store.mdb"));
    // The two rows are inserted in reverse order, and list must print them sorted by Id; the day
    // fractions .25 and .5 show as 06:00 and 12:00.
    ASSERT_EQ(ExecSql(database.get(), "INSERT INTO Freims VALUES (1025, 1, 45000.5, 0, 0, NULL);"
                                      "INSERT INTO Freims VALUES (1024, 1, 45000.25, 3, 2, NULL)"),
              "");
  }
  const TRun run = RunVxkb({"list", Path("store.mdb")});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out,
            "Id\tTyp\tDTCreate\tDataSize\tConnectCount\tLinks\tData\n"
            "1024\t1\t15.03.2023 06:00:00\t3\t2\t\t\n"
            "1025\t1\t15.03.2023 12:00:00\t0\t0\t\t\n");
}

TEST_F(Vxkb, BadFilesGiveAClearMessage) {
  ASSERT_EQ(RunVxkb({"new-descr", Path("descr.mdb")}).ExitCode, 0);
  std::ofstream(SysFile("text.mdb")) << "not a database";
  const struct {
    QStringList Arguments;
    const char* Message;
  } cases[] = {
      {{"list", Path("none.mdb")}, "не найден"_ansi},
      {{"list", Path("text.mdb")}, "not a database"},
      {{"list", Path("descr.mdb")}, "no such table: Freims"},
      {{"check", Path("text.mdb")}, "not a database"},
      {{"check", "--modules", Path("nowhere"), Path("descr.mdb")}, "ZEL_CheckDB_MSAccess.dll"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments.join(' ').toStdString());
    const TRun run = RunVxkb(c.Arguments);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Out, HasSubstr(Utf8(c.Message)));
  }
  EXPECT_FALSE(std::filesystem::exists(SysFile("none.mdb")));
  // Usage errors, an unknown command or a missing path, exit with 2, apart from the 1 of failed
  // work.
  EXPECT_EQ(RunVxkb({"frobnicate", Path("x")}).ExitCode, 2);
  EXPECT_EQ(RunVxkb({"list"}).ExitCode, 2);
}

}  // namespace
