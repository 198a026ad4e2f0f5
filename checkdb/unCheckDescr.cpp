/*
 * Compares the rows of the description database's ZEL_DESC_TABLE and ZEL_DESC_FIELD with a
 * structure. The TDescrComparison constructor opens the file, requires it to pass the
 * whole-database check, and reads both tables into maps keyed by upper-cased names; Compare then
 * walks the structure's tables. For each table it checks the table row's description, then for
 * each field that row's ID_TABLE, description, type and obligation, reporting missing and extra
 * rows. An EDatabaseError raised while reading reaches CompareFile and is reported as a
 * description read error.
 */
#include <map>

#include "unCheckDB.h"
#include "unKbSchema.h"

namespace {

struct TTableRow {
  int64_t Id;
  std::string Description;
};

struct TFieldRow {
  std::string FieldName;
  int64_t TableId;
  std::string Description;
  std::string Type;
  std::string Required;
};

// Table name key -> row, and table name key -> field name key -> row.
using TTableRows = std::map<std::string, TTableRow>;
using TFieldRows = std::map<std::string, std::map<std::string, TFieldRow>>;

TTableRows ReadTableRows(sqlite3* ADatabase) {
  TSQLiteStatement read(ADatabase, "SELECT \"ID\", \"TBL_NAME\", \"TBL_DESC\" FROM \"ZEL_DESC_TABLE\"");
  TTableRows rows;
  while (read.Step()) rows[NameKey(read.ColumnText(1))] = {read.ColumnInteger(0), read.ColumnText(2)};
  return rows;
}

TFieldRows ReadFieldRows(sqlite3* ADatabase) {
  TSQLiteStatement read(ADatabase,
                        "SELECT \"TBL_NAME\", \"FLD_NAME\", \"ID_TABLE\", \"FLD_DESC\", \"FLD_TYPE\", "
                        "\"FLD_REQUER\" FROM \"ZEL_DESC_FIELD\"");
  TFieldRows rows;
  while (read.Step())
    rows[NameKey(read.ColumnText(0))][NameKey(read.ColumnText(1))] = {
        read.ColumnText(1), read.ColumnInteger(2), read.ColumnText(3), read.ColumnText(4), read.ColumnText(5)};
  return rows;
}

class TDescrComparison : public TStructComparison {
 public:
  TDescrComparison(const std::string& AFileName, const TCheckLog& ALog) : TStructComparison(AFileName, ALog) {
    // The connection closes when the constructor ends; only the copied rows are used afterwards.
    const TSQLiteDatabase database = OpenWholeDatabase(AFileName);
    FTables = ReadTableRows(database.get());
    FFields = ReadFieldRows(database.get());
  }

 private:
  void Table(const TTableRec& ATable) override {
    const std::string table(DBText(ATable.Name));
    const auto tableRow = FTables.find(NameKey(table));
    if (tableRow == FTables.end())
      Differs("Описание \"%s\": нет таблицы \"%s\""_ansi, {FFileName, table});
    else
      TableDescription(ATable, tableRow->second.Description);
    // operator[] adds an empty entry for a table without field rows, so each of its fields is
    // reported missing; erasing from this copy leaves FFields intact.
    std::map<std::string, TFieldRow> rows = FFields[NameKey(table)];
    for (size_t i = 0; i < ATable.FieldCount; ++i) {
      const TFieldRec& field = DBField(ATable, i);
      const std::string name(DBText(field.Name));
      const auto row = rows.find(NameKey(name));
      if (row == rows.end()) {
        Differs("Описание \"%s\", таблица \"%s\": нет поля \"%s\""_ansi, {FFileName, table, name});
        continue;
      }
      // ID_TABLE is checked only when the table row exists, since there is no expected ID
      // otherwise.
      if (tableRow != FTables.end()) TableId(table, name, row->second.TableId, tableRow->second.Id);
      Field(table, field, row->second);
      rows.erase(row);
    }
    for (const auto& [key, row] : rows)
      Differs("Описание \"%s\", таблица \"%s\": лишнее поле \"%s\""_ansi, {FFileName, table, row.FieldName});
  }

  void TableId(const std::string& ATable, const std::string& AField, int64_t AActual, int64_t AExpected) {
    if (AActual != AExpected)
      Differs("Описание \"%s\", таблица \"%s\", поле \"%s\": ID_TABLE %s вместо %s"_ansi,
              {FFileName, ATable, AField, IntToStr(AActual), IntToStr(AExpected)});
  }

  void TableDescription(const TTableRec& ATable, const std::string& AActual) {
    const std::string expected = DBDescTableText(ATable);
    if (AActual != expected)
      Differs("Описание \"%s\", таблица \"%s\": описание \"%s\" вместо \"%s\""_ansi,
              {FFileName, std::string(DBText(ATable.Name)), AActual, expected});
  }

  void Field(const std::string& ATable, const TFieldRec& AField, const TFieldRow& ARow) {
    const std::string name(DBText(AField.Name));
    const std::string description = DBDescFieldText(AField);
    // Description and obligation are compared as exact texts and the type through TypeKey, against
    // what DBDescFieldText, DBDescFieldType and DBDescFlag give.
    if (ARow.Description != description)
      Differs("Описание \"%s\", таблица \"%s\", поле \"%s\": описание \"%s\" вместо \"%s\""_ansi,
              {FFileName, ATable, name, ARow.Description, description});
    const std::string type = DBDescFieldType(AField);
    if (TypeKey(ARow.Type) != TypeKey(type))
      Differs("Описание \"%s\", таблица \"%s\", поле \"%s\": тип \"%s\" вместо \"%s\""_ansi,
              {FFileName, ATable, name, ARow.Type, type});
    const std::string required = DBDescFlag(AField.Required != 0);
    if (ARow.Required != required)
      Differs("Описание \"%s\", таблица \"%s\", поле \"%s\": обязательность \"%s\" вместо \"%s\""_ansi,
              {FFileName, ATable, name, ARow.Required, required});
  }

  TTableRows FTables;
  TFieldRows FFields;
};

}  // namespace

bool CheckDescr(const std::string& AFileName, const TDBStructRec& AStruct, const TCheckLog& ALog) {
  return CompareFile(AFileName, ALog, "Ошибка при чтении описания БД \"%s\": %s"_ansi,
                     [&] { return TDescrComparison(AFileName, ALog).Compare(AStruct); });
}
