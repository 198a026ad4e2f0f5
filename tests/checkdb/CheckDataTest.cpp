/*
 * Tests MSAccess_CheckData, the schema check, against SQLite files built by the test helpers. A
 * fresh data file must pass with an empty log. Each test then changes one thing through Change and
 * expects either exactly one warning naming the table and column, or a pass when only the spelling
 * differs. ConnectsWith rebuilds Connects from the schema's own statements with one piece of text
 * swapped, so a single column or key property can be varied. Absent or broken files must give an
 * error and stay byte-for-byte unchanged.
 */
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>

#include "checkdb/CheckFixture.h"
#include "db/RowidLayout.h"
#include "unKbSchema.h"

using ::testing::HasSubstr;

namespace {

std::string Bytes(const std::string& AFileName) {
  // Reads the whole file as raw bytes so a test can compare it before and after a check. A file
  // that cannot be opened gives an empty string.
  std::ifstream in(AFileName, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// "Connects" made again as the schema rules make it, with AFrom replaced by
// ATo in its CREATE TABLE text.
std::string ConnectsWith(const std::string& AFrom, const std::string& ATo) {
  // The drop comes first so the CREATE statements can reuse the name. All statements are joined
  // with ';' for a single ExecSql call.
  std::string sql = "DROP TABLE Connects";
  for (std::string statement : DBCreateTableSql(*DBFindTable(SourceAdoStruct, "Connects"))) {
    if (statement.starts_with("CREATE TABLE")) {
      // Only the first occurrence in the CREATE TABLE statement is swapped. A text not found is
      // reported, since the row would otherwise test the unchanged table.
      const size_t at = statement.find(AFrom);
      EXPECT_NE(at, std::string::npos) << AFrom;
      if (at != std::string::npos) statement.replace(at, AFrom.size(), ATo);
    }
    sql += ";\n" + statement;
  }
  return sql;
}

// The constraint of the column "Con" of "Connects" as the schema rules write it.
std::string ConCheck() { return DBFieldCheck(*DBFindField(*DBFindTable(SourceAdoStruct, "Connects"), "Con")); }

// The key of "Connects" (a table without it keeps the row key).
const std::string ConnectsKey = ",\n  CONSTRAINT \"IndexConnectsId\" PRIMARY KEY (\"Id\")\n)" + std::string(DBKeyOnlyLayout);

class CheckData : public CheckFiles {
 protected:
  // Every test starts from a new data.mdb in the CheckFiles folder.
  void SetUp() override { CreateDataDatabase(File("data.mdb")); }
  // Defaults to the frame store's structure, and the handler collects the check's messages into
  // Log.
  bool Check(const TDBStructRec& AStruct = SourceAdoStruct) {
    return MSAccess_CheckData(ModulesFolder(), File("data.mdb"), AStruct, Log.AddHandler());
  }
  void Change(const std::string& ASql) {
    // An empty string from ExecSql means every statement ran, so anything else stops the test.
    TSQLiteDatabase database = OpenOrCreateSqlite(SysFile("data.mdb"));
    ASSERT_EQ(ExecSql(database.get(), ASql), "");
  }
};

TEST_F(CheckData, AFreshFilePasses) {
  EXPECT_TRUE(Check()) << Log.All();
  EXPECT_EQ(Log.All(), "");
}

// Files made before the frames and links were keyed by "Id" alone keep the
// row key beside it; they pass as they are.
TEST_F(CheckData, AFileWithTheRowKeyPassesToo) {
  CreateRowidDataDatabase(File("rowid.mdb"));
  {
    TSQLiteDatabase database = OpenOrCreateSqlite(SysFile("rowid.mdb"));
    ASSERT_EQ(ExecSql(database.get(), "SELECT rowid FROM Freims; SELECT rowid FROM Connects"), "");
  }
  EXPECT_TRUE(MSAccess_CheckUser(ModulesFolder(), File("rowid.mdb"), Log.AddHandler()));
  EXPECT_TRUE(MSAccess_CheckData(ModulesFolder(), File("rowid.mdb"), SourceAdoStruct, Log.AddHandler()));
  EXPECT_EQ(Log.All(), "");
}

// Each kind of difference gives exactly one warning naming table and column.
TEST_F(CheckData, FindsEachKindOfDifference) {
  // Each row names a kind of difference, gives the SQL that makes it, and gives the part of the
  // warning it must produce. For example, "obligation" drops NOT NULL from Con, and "missing
  // primary key" removes the key clause from Connects.
  const struct {
    const char* Kind;
    std::string Sql;
    std::string Message;
  } cases[] = {
      {"missing table", "DROP TABLE Connects", "нет таблицы \"Connects\""_ansi},
      {"missing column", "ALTER TABLE ZEL_REP_ITEM DROP COLUMN ITEM_DATA",
       "таблица \"ZEL_REP_ITEM\": нет поля \"ITEM_DATA\""_ansi},
      {"extra column", "ALTER TABLE Freims ADD COLUMN Extra long", "таблица \"Freims\": лишнее поле \"Extra\""_ansi},
      {"declared type", ConnectsWith("\"Con\" long", "\"Con\" short"),
       "таблица \"Connects\", поле \"Con\": тип \"short\" вместо \"long\""_ansi},
      {"obligation", ConnectsWith("\"Con\" long NOT NULL", "\"Con\" long"),
       "таблица \"Connects\", поле \"Con\": обязательность \"нет\" вместо \"да\""_ansi},
      {"long without its 32-bit range", ConnectsWith(" " + ConCheck(), ""),
       "таблица \"Connects\", поле \"Con\": нет ограничения "_ansi + ConCheck()},
      {"long with a wider range", ConnectsWith(ConCheck(), "CHECK (\"Con\" BETWEEN -5000000000 AND 5000000000)"),
       "поле \"Con\": ограничение CHECK (\"Con\" BETWEEN -5000000000 AND 5000000000) вместо "_ansi + ConCheck()},
      {"extra constraint", ConnectsWith(ConCheck(), ConCheck() + " CHECK (\"Con\" > 0)"),
       "таблица \"Connects\", поле \"Con\": лишнее ограничение CHECK (\"Con\" > 0)"_ansi},
      {"missing index", "DROP INDEX IndexConnectsCon",
       "таблица \"Connects\": нет индекса \"IndexConnectsCon\" (Con)"_ansi},
      {"index columns in another order",
       "DROP INDEX idx_ZEL_REP_ITEM_TYPE_NAME;"
       "CREATE INDEX idx_ZEL_REP_ITEM_TYPE_NAME ON ZEL_REP_ITEM (ITEM_TYPE, FOLDER_ID, ITEM_NAME)",
       "индекс \"idx_ZEL_REP_ITEM_TYPE_NAME\": поля (ITEM_TYPE,FOLDER_ID,ITEM_NAME) вместо "
       "(FOLDER_ID,ITEM_TYPE,ITEM_NAME)"_ansi},
      {"index kind",
       "DROP INDEX idx_ZEL_DESC_TABLE_NAME; CREATE INDEX idx_ZEL_DESC_TABLE_NAME ON ZEL_DESC_TABLE (TBL_NAME)",
       "таблица \"ZEL_DESC_TABLE\", индекс \"idx_ZEL_DESC_TABLE_NAME\": вид \"обычный\" вместо \"уникальный\""_ansi},
      {"extra index", "CREATE INDEX IndexFreimTyp ON Freims (Typ)",
       "таблица \"Freims\": лишний индекс \"IndexFreimTyp\" (Typ)"_ansi},
      {"missing primary key", ConnectsWith(ConnectsKey, "\n)"),
       "таблица \"Connects\", первичный ключ \"IndexConnectsId\": поля () вместо (Id)"_ansi},
      {"primary key as a unique index",
       ConnectsWith(ConnectsKey, "\n)") + "; CREATE UNIQUE INDEX IndexConnectsId ON Connects (Id)",
       "таблица \"Connects\", индекс \"IndexConnectsId\": вид \"уникальный\" вместо \"первичный ключ\""_ansi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    // The file is rebuilt for every row so differences never add up. Log is cleared after Change
    // so only the check's own messages count.
    std::filesystem::remove(SysFile("data.mdb"));
    CreateDataDatabase(File("data.mdb"));
    Change(c.Sql);
    Log.Messages.clear();
    EXPECT_FALSE(Check());
    ASSERT_EQ(Log.Messages.size(), 1u) << Log.All();
    // The warning must also name the file, belong to the database group and be only a warning, not
    // an error.
    EXPECT_THAT(Log.Messages[0].Utf8(), HasSubstr(Utf8(c.Message.c_str())));
    EXPECT_THAT(Log.Messages[0].Utf8(), HasSubstr(SysFile("data.mdb")));
    EXPECT_EQ(Log.Messages[0].Group, lgDataBase);
    EXPECT_EQ(Log.Messages[0].Type, ltWarning);
  }
}

// A constraint is compared as SQL, not as characters.
TEST_F(CheckData, AConstraintMayBeSpelledOtherwise) {
  // Letter case, quoting style, blanks, comments and a constraint name do not matter, since the
  // constraint is compared as SQL.
  const struct {
    const char* Kind;
    const char* Check;
  } cases[] = {
      {"letter case, blanks, unquoted names",
       "check(Con is null or (TYPEOF(con)='integer' and con between -2147483648 and 2147483647))"},
      {"other quotes and a comment",
       "CHECK ([Con] IS NULL /* Jet's long */ OR (typeof(`Con`) = 'integer' AND \"Con\" BETWEEN -2147483648 AND "
       "2147483647))"},
      {"named", "CONSTRAINT ConRange CHECK (Con IS NULL OR (typeof(Con) = 'integer' AND Con BETWEEN -2147483648 AND "
                "2147483647))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    std::filesystem::remove(SysFile("data.mdb"));
    CreateDataDatabase(File("data.mdb"));
    Change(ConnectsWith(ConCheck(), c.Check));
    Log.Messages.clear();
    EXPECT_TRUE(Check()) << Log.All();
  }
  // ConnectsWith always starts from the schema's statements, so the file left by the loop can be
  // rebuilt directly. Only the literal 'integer' changes, and that must fail.
  Change(ConnectsWith(ConCheck(), "CHECK (Con IS NULL OR (typeof(Con) = 'INTEGER' AND Con BETWEEN -2147483648 AND "
                                  "2147483647))"));
  EXPECT_FALSE(Check()) << "a string literal counts as written";
}

// The library's patterns cross its C interface as Windows-1251 bytes.
TEST_F(CheckData, PatternsArriveInWindows1251) {
  Change("DROP TABLE Connects");
  AnsiString pattern;
  // Keeps the raw pattern unformatted, so the bytes that cross the callback are seen as they
  // arrive.
  const TAddToLog keepPattern = [&](TLogGroupMessage, TLogTypeMessage, const AnsiString& AStrMsg, const TVarRecs&) {
    pattern = AStrMsg;
    return true;
  };
  EXPECT_FALSE(MSAccess_CheckData(ModulesFolder(), File("data.mdb"), SourceAdoStruct, keepPattern));
  // БД "%s": нет таблицы "%s"
  EXPECT_EQ(pattern, "\xC1\xC4 \"%s\": \xED\xE5\xF2 \xF2\xE0\xE1\xEB\xE8\xF6\xFB \"%s\"");
}

TEST_F(CheckData, NamesAreComparedWithoutLetterCase) {
  // Table and column names given in another letter case must still match.
  Change("ALTER TABLE Freims RENAME COLUMN DataSize TO DATASIZE; ALTER TABLE Connects RENAME TO C; ALTER TABLE C RENAME TO CONNECTS");
  EXPECT_TRUE(Check()) << Log.All();
}

TEST_F(CheckData, AnotherStructureShowsEveryMissingTable) {
  // Checked against the description database's structure, the data file lacks its tables, yet this
  // gives one message that names ZEL_TABLE_JOIN.
  EXPECT_FALSE(MSAccess_CheckData(ModulesFolder(), File("data.mdb"), DescMainStruct, Log.AddHandler()));
  EXPECT_THAT(Log.All(), HasSubstr(Utf8("нет таблицы \"ZEL_TABLE_JOIN\""_ansi)));
  EXPECT_EQ(Log.Messages.size(), 1u) << Log.All();
}

// These tests build their own files instead of the fresh data.mdb.
class CheckBadFiles : public CheckFiles {};

TEST_F(CheckBadFiles, MissingFile) {
  // A missing file is an error rather than a warning, and the check does not create it.
  EXPECT_FALSE(MSAccess_CheckData(ModulesFolder(), File("none.mdb"), SourceAdoStruct, Log.AddHandler()));
  ASSERT_EQ(Log.Messages.size(), 1u);
  EXPECT_EQ(Log.Messages[0].Type, ltError);
  EXPECT_THAT(Log.Messages[0].Utf8(), HasSubstr(Utf8("не найден"_ansi)));
  EXPECT_FALSE(std::filesystem::exists(SysFile("none.mdb"))) << "a check never creates a file";
}

TEST_F(CheckBadFiles, NotADatabase) {
  // A text file with the .mdb name must give the "not a database" error and keep its bytes.
  std::ofstream(SysFile("text.mdb")) << "just some text, no database\n";
  const std::string before = Bytes(SysFile("text.mdb"));
  EXPECT_FALSE(MSAccess_CheckData(ModulesFolder(), File("text.mdb"), SourceAdoStruct, Log.AddHandler()));
  ASSERT_EQ(Log.Messages.size(), 1u);
  EXPECT_EQ(Log.Messages[0].Type, ltError);
  EXPECT_THAT(Log.Messages[0].Utf8(), HasSubstr("not a database"));
  EXPECT_EQ(Bytes(SysFile("text.mdb")), before);
}

TEST_F(CheckBadFiles, TruncatedDatabase) {
  CreateDataDatabase(File("cut.mdb"));
  {
    TSQLiteDatabase database = OpenOrCreateSqlite(SysFile("cut.mdb"));
    // Writing 3000 rows of 200-character data makes the file large, so halving it cuts off part of
    // the data.
    ASSERT_EQ(ExecSql(database.get(),
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                      "INSERT INTO Freims (Id, Typ, DTCreate, DataSize, ConnectCount, Data) "
                      "SELECT i, 1, 45000.25, 0, 0, printf('%.200c', 'x') FROM n"),
              "");
  }
  // Halving the file keeps its beginning and drops the rest. The first message must be an error,
  // and nothing may be written.
  std::filesystem::resize_file(SysFile("cut.mdb"), std::filesystem::file_size(SysFile("cut.mdb")) / 2);
  const std::string before = Bytes(SysFile("cut.mdb"));
  EXPECT_FALSE(MSAccess_CheckData(ModulesFolder(), File("cut.mdb"), SourceAdoStruct, Log.AddHandler()));
  ASSERT_GE(Log.Messages.size(), 1u);
  EXPECT_EQ(Log.Messages[0].Type, ltError) << Log.All();
  EXPECT_EQ(Bytes(SysFile("cut.mdb")), before) << "the check only reads";
}

TEST_F(CheckBadFiles, DatabaseWithoutFreims) {
  // A description database has no Freims table, which the frame-store structure requires.
  CreateDescriptionDatabase(File("descr_db.mdb"));
  EXPECT_FALSE(MSAccess_CheckData(ModulesFolder(), File("descr_db.mdb"), SourceAdoStruct, Log.AddHandler()));
  EXPECT_THAT(Log.All(), HasSubstr(Utf8("нет таблицы \"Freims\""_ansi)));
}

}  // namespace
