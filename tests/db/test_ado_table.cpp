/*
 * Tests TADOTable, the dataset over one table of a TADOConnection: opening and browsing, Locate,
 * Insert and Post with range checks on long columns, the state a failed Post leaves, errors on
 * misuse, quoting of odd names, how a connection's Close or destruction detaches its tables, and
 * damaged files. The AdoTable fixture creates Freims in a new file and opens the connection, but
 * leaves FTable closed so each test chooses when to open it. QueryText reads results from the file
 * apart from the connection under test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AdoTestFiles.h"
#include "unAdoConnection.h"
#include "unAdoTable.h"
#include "unExceptions.h"

namespace {

// Every column but Data is NOT NULL, so Add sets all five of them before Post.
constexpr char FreimsSql[] =
    "CREATE TABLE Freims (Id long NOT NULL PRIMARY KEY, Typ long NOT NULL, DTCreate datetime NOT NULL,"
    " DataSize long NOT NULL, ConnectCount long NOT NULL, Data longchar)";

class AdoTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ExecuteSql(FFolder.File("a.mdb"), FreimsSql);
    FConnection.SetConnectionString(Utf8ToWide("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + FFolder.File("a.mdb")));
    FConnection.Open();
    FTable.SetConnection(&FConnection);
    FTable.SetTableName(u"Freims");
  }

  // Inserts and posts one full row; when Post fails the row stays pending, which
  // AFailedPostKeepsTheRowPendingAndStoresNothing builds on.
  void Add(int64_t AId, int64_t AType) {
    FTable.Insert();
    FTable.FieldByName(u"Id").SetAsLargeInt(AId);
    FTable.FieldByName(u"Typ").SetAsLargeInt(AType);
    FTable.FieldByName(u"DTCreate").SetAsDateTime(45000.5);
    FTable.FieldByName(u"DataSize").SetAsLargeInt(0);
    FTable.FieldByName(u"ConnectCount").SetAsLargeInt(0);
    FTable.Post();
  }

  std::string Count() { return QueryText(FFolder.File("a.mdb"), "SELECT count(*) FROM Freims"); }

  TTempFolder FFolder;
  TADOConnection FConnection;
  TADOTable FTable;
};

// On an empty table, reading a field raises rather than yielding a default, and a failed Locate
// leaves it that way.
TEST_F(AdoTable, AnEmptyTableHasNoCurrentRow) {
  FTable.Open();
  EXPECT_TRUE(FTable.Active());
  EXPECT_FALSE(FTable.HasCurrentRow());
  EXPECT_THROW(FTable.FieldByName(u"Id").AsLargeInt(), EDatabaseError);
  EXPECT_FALSE(FTable.Locate(u"Id", WideString(u"5")));
  EXPECT_THROW(FTable.FieldByName(u"Id").AsLargeInt(), EDatabaseError);
}

TEST_F(AdoTable, PostStoresTheRowAndMakesItCurrent) {
  FTable.Open();
  Add(300, 1);
  EXPECT_EQ(FTable.State(), TDataSetState::dsBrowse);
  // Field names match in any case: id finds Id.
  EXPECT_EQ(FTable.FieldByName(u"id").AsLargeInt(), 300);
  // Data was never set, so it reads as null after Post.
  EXPECT_TRUE(FTable.FieldByName(u"Data").IsNull());
  // Read back through the file; DTCreate keeps its fraction, so it is stored as a real.
  EXPECT_EQ(QueryText(FFolder.File("a.mdb"), "SELECT Id||','||Typ||','||DTCreate||','||DataSize FROM Freims"),
            "300,1,45000.5,0");
}

// Locate compares its argument as a value, never as SQL: "10 OR 1=1" matches nothing.
TEST_F(AdoTable, LocateMovesOnlyOnAMatch) {
  ExecuteSql(FFolder.File("a.mdb"), "INSERT INTO Freims VALUES (10, 1, 1.0, 0, 0, NULL), (20, 2, 2.5, 0, 3, 'x')");
  FTable.Open();
  EXPECT_EQ(FTable.FieldByName(u"Id").AsLargeInt(), 10);  // first row after opening
  EXPECT_TRUE(FTable.Locate(u"Id", WideString(u"20")));
  EXPECT_EQ(FTable.FieldByName(u"ConnectCount").AsLargeInt(), 3);
  EXPECT_EQ(FTable.FieldByName(u"DTCreate").AsDateTime(), 2.5);
  EXPECT_EQ(FTable.FieldByName(u"Data").AsString(), u"x");
  // A miss leaves the current row where it was, still Id 20.
  EXPECT_FALSE(FTable.Locate(u"Id", WideString(u"30")));
  EXPECT_EQ(FTable.FieldByName(u"Id").AsLargeInt(), 20);
  EXPECT_FALSE(FTable.Locate(u"Id", WideString(u"10 OR 1=1")));
  EXPECT_TRUE(FTable.Locate(u"Id", int64_t{10}));
  EXPECT_EQ(FTable.FieldByName(u"Typ").AsLargeInt(), 1);
  // An unknown field name raises instead of answering false.
  EXPECT_THROW(FTable.Locate(u"Nope", int64_t{1}), EDatabaseError);
}

TEST_F(AdoTable, AFailedPostKeepsTheRowPendingAndStoresNothing) {
  FTable.Open();
  Add(1, 1);
  // Id 1 is already stored, so this Post fails on the key; the row keeps its fields in insert
  // state, so changing only Id lets Typ 2 reach the file.
  EXPECT_THROW(Add(1, 2), EDatabaseError);
  EXPECT_EQ(FTable.State(), TDataSetState::dsInsert);
  FTable.FieldByName(u"Id").SetAsLargeInt(2);
  FTable.Post();
  EXPECT_EQ(FTable.FieldByName(u"Typ").AsLargeInt(), 2);
  EXPECT_EQ(Count(), "2");
}

// Long columns accept exactly -2^31 through 2^31-1: 2^31 and -2^31-1 raise in the setter, before
// any Post, and Cancel then drops the row so nothing is stored.
TEST_F(AdoTable, JetRangesAreKept) {
  FTable.Open();
  FTable.Insert();
  EXPECT_THROW(FTable.FieldByName(u"Id").SetAsLargeInt(int64_t{1} << 31), EDatabaseError);
  EXPECT_THROW(FTable.FieldByName(u"Id").SetAsLargeInt(-(int64_t{1} << 31) - 1), EDatabaseError);
  FTable.FieldByName(u"Id").SetAsLargeInt(-(int64_t{1} << 31));
  FTable.FieldByName(u"Typ").SetAsLargeInt((int64_t{1} << 31) - 1);
  FTable.Cancel();
  EXPECT_EQ(Count(), "0");
}

// Each misuse raises EDatabaseError instead of being ignored: reading a field or inserting before
// Open, setting a field outside insert state, Insert on a table opened read-only, and opening a
// missing table, which names the table and leaves it inactive.
TEST_F(AdoTable, MisuseRaisesClearErrors) {
  EXPECT_THROW(FTable.FieldByName(u"Id"), EDatabaseError);  // not open
  EXPECT_THROW(FTable.Insert(), EDatabaseError);
  FTable.Open();
  EXPECT_THROW(FTable.FieldByName(u"Id").SetAsLargeInt(1), EDatabaseError);  // not inserting
  FTable.Close();
  FTable.SetReadOnly(true);
  FTable.Open();
  EXPECT_THROW(FTable.Insert(), EDatabaseError);

  TADOTable missing;
  missing.SetConnection(&FConnection);
  missing.SetTableName(u"Nope");
  try {
    missing.Open();
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Таблица \"Nope\" не найдена"_ansi);
  }
  EXPECT_FALSE(missing.Active());
}

// Table and field names containing quotes, spaces and a semicolon must be quoted as identifiers;
// pasted into SQL they would break the statement.
TEST(AdoTableNames, OddIdentifiersAreQuotedNotPasted) {
  TTempFolder folder;
  // Here the SQL doubles each embedded quote; TADOTable below is given the raw names.
  ExecuteSql(folder.File("a.mdb"), "CREATE TABLE \"My \"\"T\"\"; x\" (\"Id\"\"x\" long)");
  TADOConnection connection;
  connection.SetConnectionString(Utf8ToWide("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder.File("a.mdb")));
  connection.Open();
  TADOTable table;
  table.SetConnection(&connection);
  table.SetTableName(u"My \"T\"; x");
  table.Open();
  table.Insert();
  table.FieldByName(u"Id\"x").SetAsLargeInt(5);
  table.Post();
  EXPECT_TRUE(table.Locate(u"Id\"x", int64_t{5}));
}

// A table follows its connection: Close deactivates it, reopening both works again, and destroying
// the connection clears the table's connection pointer, so a later Open raises instead of reaching
// a destroyed connection.
TEST(AdoTableLifetime, ClosingOrDestroyingTheConnectionClosesItsTables) {
  TTempFolder folder;
  ExecuteSql(folder.File("a.mdb"), "CREATE TABLE T (Id long); INSERT INTO T VALUES (1)");
  TADOTable table;
  {
    TADOConnection connection;
    connection.SetConnectionString(Utf8ToWide("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder.File("a.mdb")));
    connection.Open();
    table.SetConnection(&connection);
    table.SetTableName(u"T");
    table.Open();
    connection.Close();
    EXPECT_FALSE(table.Active());
    connection.Open();
    table.Open();
    EXPECT_TRUE(table.Locate(u"Id", int64_t{1}));
  }
  EXPECT_EQ(table.Connection(), nullptr);
  EXPECT_FALSE(table.Active());
  EXPECT_THROW(table.Open(), EDatabaseError);
}

TEST(AdoTableDamage, ATruncatedFileRaisesInsteadOfCrashing) {
  TTempFolder folder;
  const std::string file = folder.File("a.mdb");
  // 5000 rows of 80 hex characters each spread the table over many pages, so the truncation cuts
  // into it.
  ExecuteSql(file, std::string(FreimsSql) +
                       "; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
                       " INSERT INTO Freims SELECT i, 1, 0, 0, 0, hex(randomblob(40)) FROM n");
  // Cutting the file to a third leaves pages missing; any step from Open to Post may notice, and
  // the test requires only an EDatabaseError with a message, never a crash or silent success.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 3);
  TADOConnection connection;
  connection.SetConnectionString(Utf8ToWide("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file));
  try {
    connection.Open();
    TADOTable table;
    table.SetConnection(&connection);
    table.SetTableName(u"Freims");
    table.Open();
    // Locating every 97th id touches pages across the whole table.
    for (int id = 1; id <= 5000; id += 97) table.Locate(u"Id", int64_t{id});
    table.Insert();
    table.FieldByName(u"Id").SetAsLargeInt(6000);
    table.Post();
    ADD_FAILURE() << "the damage went unnoticed";
  } catch (const EDatabaseError& e) {
    EXPECT_FALSE(e.Message().empty());
  }
}

}  // namespace
