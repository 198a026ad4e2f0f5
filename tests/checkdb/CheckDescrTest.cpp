/*
 * Tests the description check against a freshly built description database. Left unchanged, the
 * file passes with an empty log, and each single SQL edit to its ZEL_DESC_TABLE or ZEL_DESC_FIELD
 * rows yields exactly one warning that names the difference. The fixture's SetUp builds the file,
 * and Check runs MSAccess_CheckDescr on it with SourceAdoStruct as the expected layout. A
 * workgroup file, which lacks the description tables, ends in a single error instead.
 */
#include <gmock/gmock.h>

#include "checkdb/CheckFixture.h"

using ::testing::HasSubstr;

namespace {

class CheckDescr : public CheckFiles {
 protected:
  void SetUp() override { CreateDescriptionDatabase(File("descr_db.mdb")); }
  bool Check() { return MSAccess_CheckDescr(ModulesFolder(), File("descr_db.mdb"), SourceAdoStruct, Log.AddHandler()); }
};

TEST_F(CheckDescr, AFreshDescriptionPasses) {
  EXPECT_TRUE(Check()) << Log.All();
  // The same file must also match DescMainStruct, the layout of the description tables themselves.
  EXPECT_TRUE(MSAccess_CheckData(ModulesFolder(), File("descr_db.mdb"), DescMainStruct, Log.AddHandler())) << Log.All();
  EXPECT_EQ(Log.All(), "");
}

TEST_F(CheckDescr, FindsEachKindOfDifference) {
  // Freims has no table caption, so its expected table description is the table name. ITEM_NAME
  // has no field caption, so its expected field description is the field name. Raising ID_TABLE by
  // 100 ties the row to no listed table.
  const struct {
    const char* Kind;
    std::string Sql;  // UTF-8
    const char* Message;
  } cases[] = {
      {"missing table row", "DELETE FROM ZEL_DESC_TABLE WHERE TBL_NAME = 'Connects'", "нет таблицы \"Connects\""_ansi},
      {"missing field row", "DELETE FROM ZEL_DESC_FIELD WHERE FLD_NAME = 'Con'",
       "таблица \"Connects\": нет поля \"Con\""_ansi},
      {"type", "UPDATE ZEL_DESC_FIELD SET FLD_TYPE = 'short' WHERE FLD_NAME = 'Typ'",
       "таблица \"Freims\", поле \"Typ\": тип \"short\" вместо \"long\""_ansi},
      {"obligation", "UPDATE ZEL_DESC_FIELD SET FLD_REQUER = '0' WHERE TBL_NAME = 'Freims' AND FLD_NAME = 'Id'",
       "таблица \"Freims\", поле \"Id\": обязательность \"0\" вместо \"1\""_ansi},
      {"extra field row",
       "INSERT INTO ZEL_DESC_FIELD (ID_TABLE, TBL_NAME, FLD_NAME, FLD_DESC) "
       "SELECT ID, TBL_NAME, 'Extra', 'x' FROM ZEL_DESC_TABLE WHERE TBL_NAME = 'Freims'",
       "таблица \"Freims\": лишнее поле \"Extra\""_ansi},
      {"field description",
       Utf8("UPDATE ZEL_DESC_FIELD SET FLD_DESC = 'Тип' WHERE TBL_NAME = 'Freims' AND FLD_NAME = 'Typ'"_ansi),
       "таблица \"Freims\", поле \"Typ\": описание \"Тип\" вместо \"Тип фрейма\""_ansi},
      {"field description of a field without caption",
       "UPDATE ZEL_DESC_FIELD SET FLD_DESC = 'item' WHERE FLD_NAME = 'ITEM_NAME'",
       "таблица \"ZEL_REP_ITEM\", поле \"ITEM_NAME\": описание \"item\" вместо \"ITEM_NAME\""_ansi},
      {"table description", Utf8("UPDATE ZEL_DESC_TABLE SET TBL_DESC = 'Фреймы' WHERE TBL_NAME = 'Freims'"_ansi),
       "таблица \"Freims\": описание \"Фреймы\" вместо \"Freims\""_ansi},
      {"row tied to another table", "UPDATE ZEL_DESC_FIELD SET ID_TABLE = ID_TABLE + 100 WHERE FLD_NAME = 'DTCreate'",
       "таблица \"Freims\", поле \"DTCreate\": ID_TABLE"_ansi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    // Each case starts from an unedited file, so the previous case's change is dropped before the
    // file is rebuilt.
    std::filesystem::remove(SysFile("descr_db.mdb"));
    CreateDescriptionDatabase(File("descr_db.mdb"));
    {
      // The connection closes at the end of this block, before the check opens the file.
      TSQLiteDatabase database = OpenOrCreateSqlite(SysFile("descr_db.mdb"));
      ASSERT_EQ(ExecSql(database.get(), c.Sql), "");
    }
    // Messages from earlier cases would otherwise count toward the single expected one.
    Log.Messages.clear();
    EXPECT_FALSE(Check());
    ASSERT_EQ(Log.Messages.size(), 1u) << Log.All();
    EXPECT_THAT(Log.Messages[0].Utf8(), HasSubstr(Utf8(c.Message)));
    EXPECT_EQ(Log.Messages[0].Type, ltWarning);
  }
}

TEST_F(CheckDescr, AFileWithoutDescriptionTables) {
  CreateWorkgroupFile(File("tuvek.mdw"), u"secret");
  EXPECT_FALSE(MSAccess_CheckDescr(ModulesFolder(), File("tuvek.mdw"), SourceAdoStruct, Log.AddHandler()));
  ASSERT_EQ(Log.Messages.size(), 1u) << Log.All();
  EXPECT_EQ(Log.Messages[0].Type, ltError);
  EXPECT_THAT(Log.Messages[0].Utf8(), HasSubstr("ZEL_DESC_TABLE"));
}

}  // namespace
