/*
 * Checks the schema descriptors that the check library reads: the header before each text
 * constant, the byte offsets of the packed struct, table and field records, the tables of
 * SourceAdoStruct and DescMainStruct, and the mapping of data types to type names and column
 * types. At copies bytes from a raw offset. Value copies a packed member before an assertion binds
 * to it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Vorn_AI_Source_Ado_Struct.h"
#include "unKbSchema.h"

namespace {

// Reads a little-endian value from raw record bytes.
template <class T>
T At(const void* ARecord, size_t AOffset) {
  T value;
  // memcpy works at any offset, where a cast pointer could be misaligned inside a packed record.
  std::memcpy(&value, static_cast<const char*>(ARecord) + AOffset, sizeof value);
  return value;
}

// Packed members are read by value: a reference to one may be misaligned.
template <class T>
T Value(T AValue) {
  return AValue;
}

TEST(Descriptors, TextsCarryTheirHeader) {
  const char* text = "Идентификатор"_dbt;
  // The header sits in the eight bytes before the first character: the reference count at -8 and
  // the length at -4.
  EXPECT_EQ(At<int32_t>(text - 8, 0), -1) << "reference count";
  EXPECT_EQ(At<int32_t>(text - 4, 0), 13) << "length in Windows-1251 characters";
  EXPECT_EQ(text[13], '\0');
  EXPECT_EQ(DBText(text), "\xC8\xE4\xE5\xED\xF2\xE8\xF4\xE8\xEA\xE0\xF2\xEE\xF0");
  // Freims is table 4 of SourceAdoStruct and Id is its field 0; comparing char pointers checks
  // identity, not equal text.
  EXPECT_EQ(Value(DBField(DBTable(SourceAdoStruct, 4), 0).Caption), text) << "Freims.Id's caption: the same constant";
  // EXPECT_EQ on two char pointers compares addresses, so equal literals must share one constant.
  EXPECT_EQ("ID"_dbt, "ID"_dbt) << "one constant per text";
  EXPECT_EQ(DBText(nullptr), "");
}

// The library reads records as bytes, so check them at the pinned offsets.
TEST(Descriptors, RecordsReadAtTheirOffsets) {
  const TTableRec& freims = DBTable(SourceAdoStruct, 4);
  // The struct record is packed: a 16-bit table count at 0, the table list pointer at 2, a second
  // 16-bit count at 10, and its pointer at 12.
  EXPECT_EQ(At<uint16_t>(&SourceAdoStruct, 0), 6);
  EXPECT_EQ(At<const void*>(&SourceAdoStruct, 2), Value(SourceAdoStruct.TableList));
  EXPECT_EQ(At<uint16_t>(&SourceAdoStruct, 10), 0);
  EXPECT_EQ(At<const void*>(&SourceAdoStruct, 12), nullptr);

  // Table record layout: name at 0, caption at 8, class byte at 16, field count at 17, field list
  // at 19, index count at 27, index list at 29, extra count at 37 and extra list at 39.
  EXPECT_EQ(DBText(At<const char*>(&freims, 0)), "Freims");
  EXPECT_EQ(At<const char*>(&freims, 8), nullptr);
  EXPECT_EQ(At<uint8_t>(&freims, 16), 2);
  EXPECT_EQ(At<uint16_t>(&freims, 17), 6);
  EXPECT_EQ(At<uint16_t>(&freims, 27), 1);
  EXPECT_EQ(At<uint16_t>(&freims, 37), 0);
  EXPECT_EQ(At<const void*>(&freims, 39), nullptr);

  const char* fields = At<const char*>(&freims, 19);
  // Field records are 30 bytes: name at 0, caption at 8, type byte at 16, 32-bit size at 17,
  // required byte at 21 and reserved text at 22; the third record starts at 2 * 30 = 60.
  const char* third = fields + 2 * 30;  // records follow each other without padding
  EXPECT_EQ(DBText(At<const char*>(third, 0)), "DTCreate");
  EXPECT_EQ(DBText(At<const char*>(third, 8)), "Дата создания"_ansi);
  EXPECT_EQ(At<uint8_t>(third, 16), dbtDateTime);
  EXPECT_EQ(At<int32_t>(third, 17), 0);
  EXPECT_EQ(At<uint8_t>(third, 21), 1);
  EXPECT_EQ(At<const char*>(third, 22), nullptr);

  // An index record holds its name at 0, its field list text at 8 and its kind byte at 16.
  const char* index = At<const char*>(&freims, 29);
  EXPECT_EQ(DBText(At<const char*>(index, 0)), "IndexFreimId");
  EXPECT_EQ(DBText(At<const char*>(index, 8)), "Id");
  EXPECT_EQ(At<uint8_t>(index, 16), dbiPrimary);
}

struct TTableCase {
  const char* Name;
  uint8_t Class;
  uint16_t Fields;
  uint16_t Indexes;
};

TEST(Descriptors, SourceAdoStructTables) {
  // Cases follow the table order of SourceAdoStruct, since each table is fetched by position i;
  // class 1 marks the description and report tables, class 2 marks Freims and Connects.
  const TTableCase cases[] = {{"ZEL_DESC_TABLE", 1, 3, 2}, {"ZEL_DESC_FIELD", 1, 12, 2}, {"ZEL_REP_ITEM", 1, 8, 2},
                              {"ZEL_REP_FOLDER", 1, 3, 2}, {"Freims", 2, 6, 1},          {"Connects", 2, 2, 2}};
  ASSERT_EQ(Value(SourceAdoStruct.TableCount), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Name);
    const TTableRec& table = DBTable(SourceAdoStruct, i);
    EXPECT_EQ(DBText(table.Name), cases[i].Name);
    EXPECT_EQ(Value(table.TableClass), cases[i].Class);
    EXPECT_EQ(Value(table.FieldCount), cases[i].Fields);
    EXPECT_EQ(Value(table.IndexCount), cases[i].Indexes);
    EXPECT_EQ(Value(table.ExtraCount), 0);
    EXPECT_EQ(Value(table.Caption), nullptr);
    for (size_t f = 0; f < table.FieldCount; ++f) EXPECT_EQ(Value(DBField(table, f).ReservedText), nullptr);
  }
}

TEST(Descriptors, DescMainStructSharesTheDescriptionTables) {
  ASSERT_EQ(Value(DescMainStruct.TableCount), 3);
  EXPECT_EQ(DBText(DBTable(DescMainStruct, 0).Name), "ZEL_DESC_FIELD");
  EXPECT_EQ(DBText(DBTable(DescMainStruct, 1).Name), "ZEL_DESC_TABLE");
  EXPECT_EQ(DBText(DBTable(DescMainStruct, 2).Name), "ZEL_TABLE_JOIN");
  // DescMainStruct reuses the same records in swapped order: its entry 0 is SourceAdoStruct's
  // entry 1, and its entry 1 is entry 0.
  EXPECT_EQ(&DBTable(DescMainStruct, 0), &DBTable(SourceAdoStruct, 1));
  EXPECT_EQ(&DBTable(DescMainStruct, 1), &DBTable(SourceAdoStruct, 0));
  const TTableRec& join = DBTable(DescMainStruct, 2);
  EXPECT_EQ(Value(join.FieldCount), 6);
  EXPECT_EQ(Value(DBField(join, 3).Size), 255);
}

TEST(Descriptors, FieldsOfTheDescriptionTable) {
  const TTableRec& table = *DBFindTable(SourceAdoStruct, "ZEL_DESC_FIELD");
  const struct {
    const char* Name;
    uint8_t Type;
    int32_t Size;
    uint8_t Required;
    const char* Caption;
  } cases[] = {
      {"ID", dbtCounter, 0, 1, "ID"},
      {"ID_TABLE", dbtLong, 0, 1, "ID таблицы"_ansi},
      {"TBL_NAME", dbtVarChar, 50, 1, "Имя таблицы"_ansi},
      {"FLD_NAME", dbtVarChar, 50, 1, "Название поля"_ansi},
      {"FLD_DESC", dbtVarChar, 100, 1, "Описание поля"_ansi},
      {"FLD_SELECT", dbtChar, 1, 0, "Разрешить выборку"_ansi},
      {"FLD_SEARCH", dbtChar, 1, 0, "Разрешить поиск"_ansi},
      {"FLD_SORT", dbtChar, 1, 0, "Разрешить сортировку"_ansi},
      {"FLD_PARAM", dbtChar, 1, 0, "Парамерты"_ansi},
      {"FLD_REQUER", dbtChar, 1, 0, "Обязательно для заполнения"_ansi},
      {"FLD_TYPE", dbtVarChar, 60, 0, "Тип поля"_ansi},
      {"FLD_VISIBLE", dbtBit, 1, 0, "Показывать это поле"_ansi},
  };
  // Counter and long fields carry size 0, while character fields carry their length, which is 1
  // for the flag columns.
  ASSERT_EQ(Value(table.FieldCount), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Name);
    const TFieldRec& field = DBField(table, i);
    EXPECT_EQ(DBText(field.Name), cases[i].Name);
    EXPECT_EQ(Value(field.DataType), cases[i].Type);
    EXPECT_EQ(Value(field.Size), cases[i].Size);
    EXPECT_EQ(Value(field.Required), cases[i].Required);
    EXPECT_EQ(DBText(field.Caption), cases[i].Caption);
  }
}

TEST(Descriptors, IndexFieldListsKeepTheirText) {
  const TTableRec& descField = *DBFindTable(SourceAdoStruct, "ZEL_DESC_FIELD");
  // The list text is split on commas and the space after each comma is trimmed, giving two names.
  EXPECT_EQ(DBText(DBIndex(descField, 1).Fields), "ID_TABLE, FLD_NAME");
  EXPECT_EQ(DBIndexFields(DBIndex(descField, 1)), (std::vector<AnsiString>{"ID_TABLE", "FLD_NAME"}));
  const TTableRec& repItem = *DBFindTable(SourceAdoStruct, "ZEL_REP_ITEM");
  EXPECT_EQ(DBText(DBIndex(repItem, 1).Fields), "FOLDER_ID,ITEM_TYPE,ITEM_NAME");
  EXPECT_EQ(Value(DBIndex(repItem, 1).Kind), dbiOrdinary);
  const TTableRec& connects = *DBFindTable(SourceAdoStruct, "Connects");
  // Connects has two indexes, and DBPrimaryKey returns the one named IndexConnectsId.
  EXPECT_EQ(DBText(DBPrimaryKey(connects)->Name), "IndexConnectsId");
  // Frame identifiers are 64-bit in memory but 32-bit columns here.
  for (const char* name : {"Id", "Con"}) EXPECT_EQ(DBFindField(connects, name)->DataType, dbtLong);
}

TEST(Descriptors, DataTypeAndJoinTables) {
  const struct {
    TDBDataType Value;
    const char* TypeName;
    const char* ColumnType;
  } cases[] = {{dbtNotKnown, "dtNotKnown", "varchar(50)"}, {dbtVarChar, "dtString", "varchar"},
               {dbtShort, "dtInteger", "short"},           {dbtLong, "dtLongint", "long"},
               {dbtBit, "dtBoolean", "bit"},               {dbtDouble, "dtDouble", "double"},
               {dbtCurrency, "dtDouble", "currency"},      {dbtDate, "dtDate", "date"},
               {dbtTime, "dtTime", "time"},                {dbtDateTime, "dtDateTime", "datetime"},
               {dbtCounter, "dtLongint", "counter"},       {dbtBlob, "dtBLOB", "longbinary"},
               {dbtLongChar, "dtMemo", "longchar"},        {dbtGraphic, "dtGraphic", "longbinary"},
               {dbtMemo, "dtMemo", "longchar"},            {dbtChar, "dtString", "char"},
               {dbtFixedChar, "dtString", "char"}};
  // DBDataTypes holds one entry per TDBDataType value and is indexed by that value, 17 entries in
  // all.
  ASSERT_EQ(DBDataTypes.size(), std::size(cases));
  // Several types share a name or column: currency reports dtDouble, counter reports dtLongint,
  // blob and graphic both use longbinary, and an unknown type falls back to varchar(50).
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Value));
    EXPECT_STREQ(DBDataTypes[c.Value].TypeName, c.TypeName);
    EXPECT_STREQ(DBDataTypes[c.Value].ColumnType, c.ColumnType);
  }
  EXPECT_STREQ(DBJoinTypeNames[0], "dajtInner");
  EXPECT_STREQ(DBJoinTypeNames[3], "dajtOuter");
}

}  // namespace
