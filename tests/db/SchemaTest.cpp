#include <gtest/gtest.h>

#include "Vorn_AI_Source_Ado_Struct.h"
#include "db/RawSqlite.h"
#include "unExceptions.h"
#include "unKbSchema.h"

namespace {

std::string ColumnText(sqlite3* ADatabase, const std::string& ASql) {
  TSQLiteStatement statement(ADatabase, ASql);
  std::string text;
  while (statement.Step()) text += (text.empty() ? "" : "|") + statement.ColumnText(0);
  return text;
}

// Each test gets its own in-memory database, so the counter and uniqueness checks start from empty
// tables and no test sees another's rows.
class Schema : public ::testing::Test {
 protected:
  void SetUp() override {
    Database = OpenOrCreateSqlite(":memory:");
    ExecAll(Database.get(), DBCreateStructSql(SourceAdoStruct));
    // ZEL_TABLE_JOIN comes from DescMainStruct rather than SourceAdoStruct, so its CREATE
    // statement is made separately; KeysAndIndexes needs it for its two-column primary key.
    ExecAll(Database.get(), DBCreateTableSql(*DBFindTable(DescMainStruct, "ZEL_TABLE_JOIN")));
  }
  TSQLiteDatabase Database;
};

// SQLite spells the type of a rowid alias itself ("INTEGER").
TEST_F(Schema, DeclaredTypesFollowTheJetColumnTypes) {
  // Each expected string lists one declared type per column, in declaration order.
  EXPECT_EQ(ColumnText(Database.get(), "SELECT type FROM pragma_table_info('ZEL_DESC_FIELD')"),
            "INTEGER|long|varchar(50)|varchar(50)|varchar(100)|char(1)|char(1)|char(1)|char(1)|char(1)|varchar(60)|bit");
  EXPECT_EQ(ColumnText(Database.get(), "SELECT type FROM pragma_table_info('Freims')"),
            "long|long|datetime|long|long|longchar");
  // notnull is quoted because it is an SQL keyword; only the first column of ZEL_REP_ITEM must be
  // NOT NULL.
  EXPECT_EQ(ColumnText(Database.get(), "SELECT \"notnull\" FROM pragma_table_info('ZEL_REP_ITEM')"),
            "1|0|0|0|0|0|0|0");
}

TEST_F(Schema, KeysAndIndexes) {
  // pk gives a column's place within the primary key, so ORDER BY pk lists the key in key order,
  // not table order.
  EXPECT_EQ(ColumnText(Database.get(), "SELECT name FROM pragma_table_info('ZEL_TABLE_JOIN') WHERE pk > 0 ORDER BY pk"),
            "TBL_NAME_1|TBL_NAME_2");
  // origin 'c' keeps only indexes made by CREATE INDEX and leaves out the ones SQLite makes for
  // PRIMARY KEY or UNIQUE constraints; the suffix 1 marks the index as unique.
  EXPECT_EQ(ColumnText(Database.get(), "SELECT name || ':' || \"unique\" FROM pragma_index_list('ZEL_DESC_FIELD') "
                                       "WHERE origin = 'c'"),
            "idx_ZEL_DESC_FIELD_NAME:1");
  // The unique index covers the pair, so one field name may recur under different tables.
  EXPECT_EQ(ColumnText(Database.get(), "SELECT name FROM pragma_index_info('idx_ZEL_DESC_FIELD_NAME') ORDER BY seqno"),
            "ID_TABLE|FLD_NAME");
  // Here the suffix 0 means duplicates of Con are allowed.
  EXPECT_EQ(ColumnText(Database.get(), "SELECT name || ':' || \"unique\" FROM pragma_index_list('Connects') "
                                       "WHERE origin = 'c'"),
            "IndexConnectsCon:0");
}

// Rows whose key is not a counter live in the B-tree of that key alone: no
// row key, and no second B-tree to keep the key unique.
TEST_F(Schema, TablesWithoutACounterAreKeyedByTheirKeyAlone) {
  // Each name is a std::string so that + can paste it into the SQL below.
  for (const std::string table : {"Freims", "Connects", "ZEL_TABLE_JOIN"}) {
    SCOPED_TRACE(table);
    // A WITHOUT ROWID table has no rowid column, so the query must fail and ExecSql must return a
    // message.
    EXPECT_NE(ExecSql(Database.get(), "SELECT rowid FROM " + table), "");
    // An autoindex here would mean SQLite kept a separate unique index for the key; the count must
    // be zero.
    EXPECT_EQ(ColumnText(Database.get(), "SELECT count(*) FROM sqlite_schema WHERE tbl_name = '" + table +
                                             "' AND name LIKE 'sqlite_autoindex%'"),
              "0");
  }
  // The counter is INTEGER PRIMARY KEY, an alias of rowid, so the same query succeeds.
  EXPECT_EQ(ExecSql(Database.get(), "SELECT rowid FROM ZEL_DESC_FIELD"), "") << "a counter is the row key";
}

// What Jet refuses is refused here too.
TEST_F(Schema, ConstraintsKeepJetsBehaviour) {
  // All cases run in order on one database, so later ones see rows earlier ones stored: the second
  // 2147483647 Id fails as a duplicate, and so does the second 'Freims' TBL_NAME. The others fail
  // on a value outside the 32-bit long range, text in a numeric column, a missing NOT NULL column,
  // 51 characters in a varchar(50) (printf's %.51c repeats 'x' 51 times), or two characters in a
  // char(1).
  const struct {
    const char* Sql;
    bool Accepted;
  } cases[] = {
      {"INSERT INTO Freims (Id, Typ, DTCreate, DataSize, ConnectCount) VALUES (2147483647, 1, 45000.5, 0, 0)", true},
      {"INSERT INTO Freims (Id, Typ, DTCreate, DataSize, ConnectCount) VALUES (2147483648, 1, 45000.5, 0, 0)", false},
      {"INSERT INTO Freims (Id, Typ, DTCreate, DataSize, ConnectCount) VALUES (-2147483649, 1, 0, 0, 0)", false},
      {"INSERT INTO Freims (Id, Typ, DTCreate, DataSize, ConnectCount) VALUES ('abc', 1, 0, 0, 0)", false},
      {"INSERT INTO Freims (Id, Typ, DTCreate, DataSize, ConnectCount) VALUES (5, 1, 'today', 0, 0)", false},
      {"INSERT INTO Freims (Id, Typ, DTCreate, DataSize) VALUES (6, 1, 0, 0)", false},
      {"INSERT INTO Freims (Id, Typ, DTCreate, DataSize, ConnectCount) VALUES (2147483647, 1, 0, 0, 0)", false},
      {"INSERT INTO ZEL_DESC_TABLE (TBL_NAME, TBL_DESC) VALUES ('Freims', 'Фреймы')"_ansi, true},
      {"INSERT INTO ZEL_DESC_TABLE (TBL_NAME, TBL_DESC) VALUES ('Freims', 'x')", false},
      {"INSERT INTO ZEL_DESC_TABLE (TBL_NAME, TBL_DESC) VALUES (printf('%.51c', 'x'), 'x')", false},
      {"INSERT INTO ZEL_DESC_TABLE (TBL_NAME, TBL_DESC) VALUES (printf('%.50c', 'x'), 'x')", true},
      {"INSERT INTO ZEL_DESC_FIELD (ID_TABLE, TBL_NAME, FLD_NAME, FLD_DESC, FLD_SELECT) "
       "VALUES (1, 'a', 'b', 'c', 'YN')", false},
  };
  // Only acceptance is compared, not the message.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sql);
    EXPECT_EQ(ExecSql(Database.get(), c.Sql).empty(), c.Accepted);
  }
}

// Deleting ID 2, the highest, and then inserting must give 3. Plain rowid allocation takes the
// largest key present plus one and would give 2 again, so the counter has to remember the highest
// value it ever handed out.
TEST_F(Schema, CountersAreNeverReused) {
  // Results are ignored; the final listing alone decides the test.
  ExecSql(Database.get(), "INSERT INTO ZEL_REP_FOLDER (FOLDER_NAME) VALUES ('a')");
  ExecSql(Database.get(), "INSERT INTO ZEL_REP_FOLDER (FOLDER_NAME) VALUES ('b')");
  ExecSql(Database.get(), "DELETE FROM ZEL_REP_FOLDER WHERE ID = 2");
  ExecSql(Database.get(), "INSERT INTO ZEL_REP_FOLDER (FOLDER_NAME) VALUES ('c')");
  EXPECT_EQ(ColumnText(Database.get(), "SELECT ID FROM ZEL_REP_FOLDER ORDER BY ID"), "1|3");
}

// DBFindTable matches names in any letter case ("zel_desc_field") and answers nullptr for an
// unknown name instead of throwing.
TEST(SchemaRules, DescriptionTexts) {
  const TTableRec& descField = *DBFindTable(SourceAdoStruct, "zel_desc_field");
  // A counter is described as "counter" even though its created column is declared INTEGER.
  EXPECT_EQ(DBDescFieldType(*DBFindField(descField, "ID")), "counter");
  EXPECT_EQ(DBDescFieldType(*DBFindField(descField, "FLD_TYPE")), "varchar(60)");
  EXPECT_EQ(DBDescFieldType(*DBFindField(descField, "FLD_SORT")), "char(1)");
  EXPECT_EQ(DBDescFieldType(*DBFindField(descField, "FLD_VISIBLE")), "bit");
  EXPECT_EQ(DBDescFieldText(*DBFindField(descField, "FLD_TYPE")), "Тип поля"_ansi);
  // For this table the table text equals the table name.
  EXPECT_EQ(DBDescTableText(descField), "ZEL_DESC_FIELD");
  EXPECT_EQ(DBFindTable(SourceAdoStruct, "Nothing"), nullptr);
}

TEST(SchemaRules, QuotedNames) {
  EXPECT_EQ(DBQuoteName("Freims"), "\"Freims\"");
  // An embedded double quote is doubled, as SQL identifier quoting requires.
  EXPECT_EQ(DBQuoteName("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(DBQuoteName("Поле"_ansi), "\"\xD0\x9F\xD0\xBE\xD0\xBB\xD0\xB5\"") << "Windows-1251 in, UTF-8 out";
}

// The table's primary key is N while ID is a counter; a counter outside the primary key cannot be
// the rowid alias, so generation must refuse the table.
TEST(SchemaRules, ACounterOutsideThePrimaryKeyIsRefused) {
  const TFieldRec fields[] = {{"ID"_dbt, nullptr, dbtCounter, 0, 1, nullptr}, {"N"_dbt, nullptr, dbtLong, 0, 1, nullptr}};
  const TIndexRec indexes[] = {{"PK"_dbt, "N"_dbt, dbiPrimary}};
  const TTableRec table = {"T"_dbt, nullptr, 1, 2, fields, 1, indexes, 0, nullptr};
  // The refusal comes while the SQL is being built, before any database is involved.
  EXPECT_THROW(DBCreateTableSql(table), EDatabaseError);
}

}  // namespace
