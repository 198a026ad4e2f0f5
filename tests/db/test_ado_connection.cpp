/*
 * Tests TADOConnection, which takes ADO-style connection strings but opens the named file as an
 * SQLite database: parsing of connection strings, opening in write-ahead-log mode, the message for
 * each refusal, waiting on and reporting locks held by another process, read-only mode,
 * transactions, and logins checked against a workgroup file. Files are prepared and read back with
 * ExecuteSql and QueryText, apart from the connection under test, so each check sees what actually
 * reached the file. OpenError and TPendingRow hold setup that several tests share.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AdoTestFiles.h"
#include "LockHolder.h"
#include "unAdoConnection.h"
#include "unAdoTable.h"
#include "unExceptions.h"
#include "unKbWorkgroup.h"

namespace {

// AExtra is appended directly after the file path, so it must begin with ';'.
WideString JetString(const TTempFolder& AFolder, const std::string& AFile, const std::string& AExtra = "") {
  return Utf8ToWide("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + AFolder.File(AFile) + AExtra);
}

// The message of the error that opening AConnectionString raises.
AnsiString OpenError(const WideString& AConnectionString) {
  // Returns the message of the expected failure after checking that the connection stayed closed;
  // if Open succeeds it records a failure and returns "", so the caller's comparison fails too.
  TADOConnection connection;
  connection.SetConnectionString(AConnectionString);
  try {
    connection.Open();
  } catch (const EDatabaseError& e) {
    EXPECT_FALSE(connection.Connected());
    return e.Message();
  }
  ADD_FAILURE() << "opened";
  return {};
}

// An open connection with a new row, Id = AId, pending in its table "T".
struct TPendingRow {
  // Leaves the table in insert state with the row not yet posted, so the test decides when Post
  // meets a lock.
  TPendingRow(const WideString& AConnectionString, int64_t AId) {
    Connection.SetConnectionString(AConnectionString);
    Connection.Open();
    Table.SetConnection(&Connection);
    Table.SetTableName(u"T");
    Table.Open();
    Table.Insert();
    Table.FieldByName(u"Id").SetAsLargeInt(AId);
  }
  // Connection is declared before Table, so Table is destroyed first while its connection still
  // exists.
  TADOConnection Connection;
  TADOTable Table;
};

TEST(ConnectionString, KeysIgnoreCaseValuesKeepTheirText) {
  // The cases show the parsing rules: keys match in any case and are trimmed; values lose outer
  // spaces but keep inner ones; a double- or single-quoted value may hold ';' and '=', with a
  // doubled quote standing for one; of repeated keys the last wins (Mode); empty segments are
  // skipped; and an absent key gives "".
  const TConnectionString parts(
      u"Provider=Microsoft.Jet.OLEDB.4.0; data source = /tmp/a b.mdb ;Password=\"p;w=\"\"x\"\"\";"
      u"User ID='ZEL';;junk;Jet OLEDB:System database=/db/tuvek.mdw;mode=Read;Mode=ReadWrite");
  const struct {
    const char16_t* Key;
    const char16_t* Value;
  } cases[] = {
      {u"PROVIDER", u"Microsoft.Jet.OLEDB.4.0"},
      {u"Data Source", u"/tmp/a b.mdb"},
      {u"password", u"p;w=\"x\""},
      {u"User ID", u"ZEL"},
      {u"Jet OLEDB:System Database", u"/db/tuvek.mdw"},
      {u"Mode", u"ReadWrite"},
      {u"Junk", u""},
      {u"Persist Security Info", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Key));
    EXPECT_EQ(parts.Value(c.Key), c.Value);
  }
  // Contains is true only for keys written with '=', so junk, though Value answers "" for it,
  // counts as absent.
  EXPECT_TRUE(parts.Contains(u"user id"));
  EXPECT_FALSE(parts.Contains(u"junk"));
}

// Opening must switch the file to write-ahead logging, which QueryText then reads through its own
// connection.
TEST(AdoConnection, OpensAnExistingFileAndKeepsCommitsInTheLog) {
  TTempFolder folder;
  ExecuteSql(folder.File("a.mdb"), "CREATE TABLE T (Id long)");
  TADOConnection connection;
  connection.SetConnectionString(JetString(folder, "a.mdb", ";Mode=ReadWrite;Persist Security Info=False"));
  connection.Open();
  EXPECT_TRUE(connection.Connected());
  EXPECT_EQ(QueryText(folder.File("a.mdb"), "PRAGMA journal_mode"), "wal");
  connection.Close();
  EXPECT_FALSE(connection.Connected());
}

// Every refusal must name its cause in exactly the expected message, while neither the password
// nor the connection string itself appears in it.
TEST(AdoConnection, RefusalsNameTheirCauseButNeverTheConnectionString) {
  TTempFolder folder;
  ExecuteSql(folder.File("a.mdb"), "CREATE TABLE T (Id long)");
  WriteTextFile(folder.File("text.mdb"), std::string(4096, 'x'));
  WriteTextFile(folder.File("empty.mdb"), "");
  std::filesystem::create_directory(folder.File("dir.mdb"));
  // Without a workgroup file in the string, ZEL is refused, and so is admin once a password is
  // given, both with the common login message.
  const struct {
    const char* Name;
    WideString ConnectionString;
    AnsiString Expected;
  } cases[] = {
      {"no provider", Utf8ToWide("Data Source=" + folder.File("a.mdb")), "Не указан провайдер базы данных"_ansi},
      {"other provider", Utf8ToWide("Provider=SQLOLEDB.1;Data Source=" + folder.File("a.mdb")),
       "Провайдер \"SQLOLEDB.1\" не поддерживается"_ansi},
      {"no data source", u"Provider=Microsoft.Jet.OLEDB.4.0;Password=secret",
       "Не указан файл базы данных (Data Source)"_ansi},
      {"missing file", JetString(folder, "none.mdb"),
       WideToAnsi(u"Файл базы данных \"" + folder.WideFile("none.mdb") + u"\" не найден")},
      {"folder", JetString(folder, "dir.mdb"),
       WideToAnsi(u"\"" + folder.WideFile("dir.mdb") + u"\" - папка, а не файл базы данных")},
      {"not a database", JetString(folder, "text.mdb"),
       WideToAnsi(u"Файл \"" + folder.WideFile("text.mdb") + u"\" не является базой данных: file is not a database")},
      {"empty file", JetString(folder, "empty.mdb"),
       WideToAnsi(u"Файл \"" + folder.WideFile("empty.mdb") + u"\" не является базой данных: файл пуст")},
      {"empty file, read mode", JetString(folder, "empty.mdb", ";Mode=Read"),
       WideToAnsi(u"Файл \"" + folder.WideFile("empty.mdb") + u"\" не является базой данных: файл пуст")},
      {"default account, wrong user", JetString(folder, "a.mdb", ";User ID=ZEL;Password=secret"),
       "Неверное имя пользователя или пароль"_ansi},
      {"default account, a password", JetString(folder, "a.mdb", ";User ID=admin;Password=secret"),
       "Неверное имя пользователя или пароль"_ansi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const AnsiString message = OpenError(c.ConnectionString);
    EXPECT_EQ(message, c.Expected);
    EXPECT_EQ(message.find("secret"), AnsiString::npos);
    EXPECT_EQ(message.find("Provider="), AnsiString::npos);
  }
  // Failed opens leave no trace: the missing file is not created and a.mdb remains a readable,
  // empty table.
  EXPECT_FALSE(std::filesystem::exists(folder.File("none.mdb")));
  EXPECT_EQ(std::filesystem::file_size(folder.File("empty.mdb")), 0u) << "nothing is written into it";
  EXPECT_EQ(QueryText(folder.File("a.mdb"), "SELECT count(*) FROM T"), "0");
}

// Two phases: while another process holds the lock, a file still in its default journal mode
// cannot be opened at all; once the file is in WAL mode the open succeeds, but Post fails until
// the lock is released.
TEST(AdoConnection, ALockHeldByAnotherProgramIsNamedAsSuch) {
  TTempFolder folder;
  ExecuteSql(folder.File("a.mdb"), "CREATE TABLE T (Id long)");
  const WideString connectionString = JetString(folder, "a.mdb");
  {
    // Switching a fresh file to its journal mode needs the file to itself.
    TLockHolder holder(folder.File("a.mdb"));
    // Without the lock actually held, the test would prove nothing.
    ASSERT_TRUE(holder.Holding());
    TADOConnection connection;
    connection.SetConnectionString(connectionString);
    try {
      connection.Open();
      ADD_FAILURE() << "opened";
    } catch (const EDatabaseLocked& e) {
      EXPECT_EQ(e.Message(),
                WideToAnsi(u"Файл базы данных \"" + folder.WideFile("a.mdb") + u"\" заблокирован другой программой"));
    }
  }
  // Switching to WAL here, while no one holds the file, is what lets the later open succeed under
  // the lock.
  ExecuteSql(folder.File("a.mdb"), "PRAGMA journal_mode=WAL");
  TLockHolder holder(folder.File("a.mdb"));
  ASSERT_TRUE(holder.Holding());
  TPendingRow row(connectionString, 5);
  // While the holder still has the lock, Post must give up with EDatabaseLocked rather than hang.
  EXPECT_THROW(row.Table.Post(), EDatabaseLocked);
  holder.Release();
  // The row stays pending after the failed Post, so posting again after the release stores it.
  row.Table.Post();
  EXPECT_EQ(QueryText(folder.File("a.mdb"), "SELECT Id FROM T"), "5");
}

// A lock held for only 250 ms is released during the connection's busy wait, so Post waits for it
// and succeeds instead of failing.
TEST(AdoConnection, AWriterThatCommitsSoonIsWaitedFor) {
  TTempFolder folder;
  ExecuteSql(folder.File("a.mdb"), "CREATE TABLE T (Id long); PRAGMA journal_mode=WAL");
  // Far shorter than the busy wait, as another copy of the program adding a
  // frame; the child is started while this process has no connection open.
  TLockHolder holder(folder.File("a.mdb"), std::chrono::milliseconds(250));
  ASSERT_TRUE(holder.Holding());
  TPendingRow row(JetString(folder, "a.mdb"), 6);
  EXPECT_NO_THROW(row.Table.Post());
  EXPECT_EQ(QueryText(folder.File("a.mdb"), "SELECT Id FROM T"), "6");
}

// Mode=Read allows reading and even Insert, but Post must fail, and the file keeps its one row.
TEST(AdoConnection, ReadModeOpensForReadingOnly) {
  TTempFolder folder;
  ExecuteSql(folder.File("a.mdb"), "CREATE TABLE T (Id long); INSERT INTO T VALUES (7)");
  TADOConnection connection;
  connection.SetConnectionString(JetString(folder, "a.mdb", ";Mode=Read"));
  connection.Open();
  TADOTable table;
  table.SetConnection(&connection);
  table.SetTableName(u"T");
  table.Open();
  EXPECT_EQ(table.FieldByName(u"Id").AsLargeInt(), 7);
  table.Insert();
  table.FieldByName(u"Id").SetAsLargeInt(8);
  EXPECT_THROW(table.Post(), EDatabaseError);
  EXPECT_EQ(QueryText(folder.File("a.mdb"), "SELECT count(*) FROM T"), "1");
}

// The final list shows each transaction's fate: 1 rolled back, 2 committed, 3 still open when the
// connection closed.
TEST(AdoConnection, TransactionsCommitOrRollBack) {
  TTempFolder folder;
  ExecuteSql(folder.File("a.mdb"), "CREATE TABLE T (Id long)");
  TADOConnection connection;
  connection.SetConnectionString(JetString(folder, "a.mdb"));
  connection.Open();
  TADOTable table;
  table.SetConnection(&connection);
  table.SetTableName(u"T");
  table.Open();
  auto add = [&](int64_t AId) {
    table.Insert();
    table.FieldByName(u"Id").SetAsLargeInt(AId);
    table.Post();
  };
  connection.BeginTrans();
  add(1);
  connection.RollbackTrans();
  connection.BeginTrans();
  add(2);
  connection.CommitTrans();
  connection.BeginTrans();
  add(3);
  // Transactions do not nest: BeginTrans while one is open raises.
  EXPECT_THROW(connection.BeginTrans(), EDatabaseError);
  connection.Close();  // an open transaction rolls back
  // Closing the connection also closes its table.
  EXPECT_FALSE(table.Active());
  EXPECT_EQ(QueryText(folder.File("a.mdb"), "SELECT group_concat(Id) FROM T"), "2");
}

}  // namespace

namespace {

// A workgroup file with the account ZEL and the password "right pass".
void MakeWorkgroup(const std::string& AFileName) {
  // The handle is closed on return, before any connection reads the workgroup file.
  const TSQLiteDatabase database = OpenSQLite(AFileName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  WorkgroupInitialize(database.get());
  WorkgroupAddAccount(database.get(), u"ZEL", u"right pass");
}

// The system-database key points the login at a workgroup file; a wrong password, an unknown
// account and an empty password must all get the same message.
TEST(AdoConnectionLogin, TheWorkgroupFileDecidesWhoMayConnect) {
  TTempFolder folder;
  ExecuteSql(folder.File("a.mdb"), "CREATE TABLE T (Id long)");
  MakeWorkgroup(folder.File("tuvek.mdw"));
  // The password is pasted in unquoted, so test passwords must not contain ';'.
  auto login = [&](const std::string& AUser, const std::string& APassword, const std::string& AWorkgroup) {
    return JetString(folder, "a.mdb",
                     ";Password=" + APassword + ";User ID=" + AUser + ";Jet OLEDB:System database=" +
                         folder.File(AWorkgroup));
  };
  TADOConnection connection;
  // Account names match in any case, so zel logs in as ZEL.
  connection.SetConnectionString(login("zel", "right pass", "tuvek.mdw"));
  connection.Open();
  EXPECT_TRUE(connection.Connected());

  const struct {
    const char* Name;
    WideString ConnectionString;
  } refused[] = {
      {"wrong password", login("ZEL", "wrong secret", "tuvek.mdw")},
      {"unknown account", login("Other", "right pass", "tuvek.mdw")},
      {"empty password", login("ZEL", "", "tuvek.mdw")},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(OpenError(c.ConnectionString), "Неверное имя пользователя или пароль"_ansi);
  }
  // A missing workgroup file is named by its path, the password is not echoed, and the file is not
  // created.
  const AnsiString missing = OpenError(login("ZEL", "right pass", "none.mdw"));
  EXPECT_NE(missing.find(WideToAnsi(folder.WideFile("none.mdw"))), AnsiString::npos) << missing;
  EXPECT_EQ(missing.find("right pass"), AnsiString::npos);
  EXPECT_FALSE(std::filesystem::exists(folder.File("none.mdw")));
}

}  // namespace
