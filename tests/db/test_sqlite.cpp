/*
 * Checks the SQLite wrappers in two ways. Each way of failing (open, prepare, execute, step) must
 * raise EDatabaseError carrying SQLite's message, and a statement whose step failed must take new
 * bindings and run again. The fixture makes table T holding the single row Id 1 in a fresh file,
 * and Count reads T's row count.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "TempFolder.h"
#include "unExceptions.h"
#include "unSQLite.h"

namespace {

class SQLite : public ::testing::Test {
 protected:
  void SetUp() override {
    // Row 1 exists so that a second insert of 1 breaks T's primary key; the "execute" and "step"
    // cases and the rebinding test rely on this.
    ExecuteSQLite(Database.get(), "CREATE TABLE T (Id integer PRIMARY KEY); INSERT INTO T VALUES (1)");
  }
  int64_t Count() {
    TSQLiteStatement count(Database.get(), "SELECT count(*) FROM T");
    count.Step();
    return count.ColumnInteger(0);
  }

  TTempFolder Folder;
  // Folder is declared before Database, so the folder exists when the file is opened. In reverse
  // order, the database is closed before the folder is removed.
  const TSQLiteDatabase Database = OpenSQLite(Folder.File("a.db"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
};

// Every way in raises SQLite's own message, in Windows-1251.
TEST_F(SQLite, FailuresRaiseSQLitesMessage) {
  const struct {
    const char* Name;
    std::function<void()> Call;
    const char* Message;
  } cases[] = {
      {"open", [&] { OpenSQLite(Folder.File("missing.db"), SQLITE_OPEN_READONLY); }, "unable to open database file"},
      {"prepare", [&] { TSQLiteStatement(Database.get(), WideToUtf8(u"SELECT 1 FROM Таблица")); },
       "no such table: Таблица"_ansi},
      {"execute", [&] { ExecuteSQLite(Database.get(), "INSERT INTO T VALUES (2); INSERT INTO T VALUES (1)"); },
       "UNIQUE constraint failed: T.Id"},
      {"step", [&] { TSQLiteStatement(Database.get(), "INSERT INTO T VALUES (1)").Step(); },
       "UNIQUE constraint failed: T.Id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      c.Call();
      // Reached only when Call returns normally, so a case that raises nothing fails under its own
      // trace name.
      ADD_FAILURE() << "nothing raised";
    } catch (const EDatabaseError& error) {
      EXPECT_EQ(error.Message(), c.Message);
    }
  }
  // The "execute" case inserts 2 before its second statement fails on 1, so T holds rows 1 and 2.
  EXPECT_EQ(Count(), 2) << "the statements before the failing one stay done";
}

// Cached statements are used again after a failure.
TEST_F(SQLite, AFailedStepLeavesTheStatementReadyToRunAgain) {
  TSQLiteStatement insert(Database.get(), "INSERT INTO T VALUES (?1)");
  EXPECT_THROW(insert.Bind(1, int64_t{1}).Step(), EDatabaseError);
  // After the failed step, binding 3 lets the same statement succeed; an INSERT yields no row, so
  // Step is false. T ends with rows 1 and 3, hence 2.
  EXPECT_FALSE(insert.Bind(1, int64_t{3}).Step());
  EXPECT_EQ(Count(), 2);
}

}  // namespace
