/*
 * Turns the structure descriptors into SQLite statement text and answers the small look-ups those
 * statements need. DBCreateStructSql walks the tables in descriptor order and hands each one to
 * DBCreateTableSql. That function builds every column through ColumnSql, which draws on
 * DBDeclaredType and DBFieldCheck. It then adds the primary key either inline on a single counter
 * or as a named table constraint, and finally emits one CREATE INDEX per other index. The name
 * look-ups ignore letter case, and the description helpers supply the values written into the
 * description database rows.
 */
#include "unKbSchema.h"

#include "unExceptions.h"

namespace {

// dbtNotKnown counts as text here, so a field of that kind with a positive size also gets a length
// check.
bool IsTextType(uint8_t AType) {
  return AType == dbtNotKnown || AType == dbtVarChar || AType == dbtChar || AType == dbtFixedChar;
}

// These types get a storage-class check in DBFieldCheck and no range check, so date-times, which
// are day counts, pass as any integer or real.
bool IsNumberType(uint8_t AType) {
  return AType == dbtDouble || AType == dbtCurrency || AType == dbtDate || AType == dbtTime || AType == dbtDateTime;
}

// The type code is bounds-checked before it indexes DBDataTypes. A code equal to DBDataTypeCount
// or above raises EDatabaseError, naming the code and the field.
const TDBDataTypeInfo& TypeInfo(const TFieldRec& AField) {
  if (AField.DataType >= DBDataTypeCount)
    throw EDatabaseError("Неизвестный тип поля "_ansi + IntToStr(AField.DataType) + " \"" +
                         AnsiString(DBText(AField.Name)) + "\"");
  return DBDataTypes[AField.DataType];
}

// Only spaces are stripped, not tabs. For example, " Id " gives first=1 and last=2, so substr(1,
// 2) returns "Id"; an all-blank piece becomes an empty view.
std::string_view Trim(std::string_view AText) {
  const size_t first = AText.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return AText.substr(first, AText.find_last_not_of(' ') - first + 1);
}

// The value must be stored as an integer, so the text '5' or the real 5.5 fails even when in
// range. NULL always passes, which leaves NOT NULL to the column's Required flag.
std::string IntegerRangeCheck(const std::string& AColumn, std::string_view ALow, std::string_view AHigh) {
  return "CHECK (" + AColumn + " IS NULL OR (typeof(" + AColumn + ") = 'integer' AND " + AColumn + " BETWEEN " +
         std::string(ALow) + " AND " + std::string(AHigh) + "))";
}

// True only when the primary key lists exactly one field and that field is this one, ignoring
// letter case. A counter inside a two-field key gives false.
bool IsCounterKey(const TTableRec& ATable, const TFieldRec& AField) {
  const TIndexRec* key = DBPrimaryKey(ATable);
  if (key == nullptr) return false;
  const std::vector<AnsiString> fields = DBIndexFields(*key);
  return fields.size() == 1 && SameTextAnsi(fields[0], DBText(AField.Name));
}

// The pieces come in a fixed order: name, type, NOT NULL, the counter key, then CHECK. For a
// required counter "Id" this gives "\"Id\" integer NOT NULL PRIMARY KEY AUTOINCREMENT CHECK
// (...)".
std::string ColumnSql(const TTableRec& ATable, const TFieldRec& AField) {
  std::string sql = DBQuoteName(DBText(AField.Name)) + " " + AnsiToUtf8(DBDeclaredType(AField));
  if (AField.Required) sql += " NOT NULL";
  if (AField.DataType == dbtCounter) {
    // A counter that is not the whole primary key raises here, before any statement of the table
    // is returned.
    if (!IsCounterKey(ATable, AField))
      throw EDatabaseError("Поле-счётчик \""_ansi + AnsiString(DBText(AField.Name)) + "\" таблицы \""_ansi +
                           AnsiString(DBText(ATable.Name)) + "\" должно быть первичным ключом"_ansi);
    sql += " PRIMARY KEY AUTOINCREMENT";
  }
  const std::string check = DBFieldCheck(AField);
  return check.empty() ? sql : sql + " " + check;
}

// Index fields "Id, Con" become ("Id", "Con"), with each name quoted through DBQuoteName.
std::string ColumnListSql(const TIndexRec& AIndex) {
  std::string sql;
  for (const AnsiString& field : DBIndexFields(AIndex)) sql += (sql.empty() ? "" : ", ") + DBQuoteName(field);
  return "(" + sql + ")";
}

// Starts from the key rather than the field. It is false when the key has several fields, when its
// one field is not found, or when that field is no counter. DBCreateTableSql uses it to choose
// between the inline key and a table constraint.
bool KeyIsCounter(const TTableRec& ATable) {
  const TIndexRec* key = DBPrimaryKey(ATable);
  if (key == nullptr) return false;
  const std::vector<AnsiString> fields = DBIndexFields(*key);
  const TFieldRec* field = fields.size() == 1 ? DBFindField(ATable, fields[0]) : nullptr;
  return field != nullptr && field->DataType == dbtCounter;
}

}  // namespace

// The name is converted to UTF-8 before the scan. A byte equal to '"' never occurs inside a UTF-8
// multibyte sequence, so doubling byte by byte is exact: a"b becomes "a""b".
std::string DBQuoteName(std::string_view AName) {
  std::string quoted = "\"";
  for (char c : AnsiToUtf8(AName)) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The list is split at every comma and empty pieces are kept: "A,,B" gives "A", "", "B". A
// trailing comma adds nothing ("A," gives "A"), and empty Fields give an empty list.
std::vector<AnsiString> DBIndexFields(const TIndexRec& AIndex) {
  std::vector<AnsiString> fields;
  std::string_view rest = DBText(AIndex.Fields);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    fields.emplace_back(Trim(rest.substr(0, comma)));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return fields;
}

// A linear scan where the first match wins, so of two names differing only in case, the earlier
// table is answered.
const TTableRec* DBFindTable(const TDBStructRec& AStruct, std::string_view AName) {
  for (size_t i = 0; i < AStruct.TableCount; ++i)
    if (SameTextAnsi(DBText(DBTable(AStruct, i).Name), AName)) return &DBTable(AStruct, i);
  return nullptr;
}

const TFieldRec* DBFindField(const TTableRec& ATable, std::string_view AName) {
  for (size_t i = 0; i < ATable.FieldCount; ++i)
    if (SameTextAnsi(DBText(DBField(ATable, i).Name), AName)) return &DBField(ATable, i);
  return nullptr;
}

// The first index of kind dbiPrimary is returned; any later one is not seen by the callers here.
const TIndexRec* DBPrimaryKey(const TTableRec& ATable) {
  for (size_t i = 0; i < ATable.IndexCount; ++i)
    if (DBIndex(ATable, i).Kind == dbiPrimary) return &DBIndex(ATable, i);
  return nullptr;
}

// At most one constraint is chosen, in this order: short, long or counter, the number types, then
// sized text. Text of size 0 and any other type get "".
std::string DBFieldCheck(const TFieldRec& AField) {
  const std::string column = DBQuoteName(DBText(AField.Name));
  const uint8_t type = AField.DataType;
  if (type == dbtShort) return IntegerRangeCheck(column, "-32768", "32767");
  if (type == dbtLong || type == dbtCounter) return IntegerRangeCheck(column, "-2147483648", "2147483647");
  if (IsNumberType(type)) return "CHECK (" + column + " IS NULL OR typeof(" + column + ") IN ('integer', 'real'))";
  if (IsTextType(type) && AField.Size > 0)
    return "CHECK (" + column + " IS NULL OR length(" + column + ") <= " + IntToStr(AField.Size) + ")";
  return {};
}

// A counter is declared "integer" so that its PRIMARY KEY AUTOINCREMENT makes it a rowid alias;
// other types use their Jet column text.
AnsiString DBDeclaredType(const TFieldRec& AField) {
  if (AField.DataType == dbtCounter) return "integer";
  return DBDescFieldType(AField);
}

// The size is appended only to the three char kinds, so varchar of size 60 gives "varchar(60)".
// Unknown type codes raise through TypeInfo.
AnsiString DBDescFieldType(const TFieldRec& AField) {
  const AnsiString type = TypeInfo(AField).ColumnType;
  const bool sized = AField.DataType == dbtVarChar || AField.DataType == dbtChar || AField.DataType == dbtFixedChar;
  return sized ? type + "(" + IntToStr(AField.Size) + ")" : type;
}

// A table with no primary key gets neither the key constraint nor the layout suffix and keeps its
// row key.
std::vector<std::string> DBCreateTableSql(const TTableRec& ATable) {
  std::string columns;
  for (size_t i = 0; i < ATable.FieldCount; ++i)
    columns += (i == 0 ? "\n  " : ",\n  ") + ColumnSql(ATable, DBField(ATable, i));
  const TIndexRec* key = DBPrimaryKey(ATable);
  const bool keyOnly = key != nullptr && !KeyIsCounter(ATable);
  if (keyOnly) columns += ",\n  CONSTRAINT " + DBQuoteName(DBText(key->Name)) + " PRIMARY KEY " + ColumnListSql(*key);

  const std::string table = DBQuoteName(DBText(ATable.Name));
  std::vector<std::string> statements{"CREATE TABLE " + table + " (" + columns + "\n)" +
                                      (keyOnly ? DBKeyOnlyLayout : "")};
  for (size_t i = 0; i < ATable.IndexCount; ++i) {
    const TIndexRec& index = DBIndex(ATable, i);
    // The primary key is already part of the CREATE TABLE statement, so it gets no separate index.
    if (index.Kind == dbiPrimary) continue;
    statements.push_back(std::string(index.Kind == dbiUnique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                         DBQuoteName(DBText(index.Name)) + " ON " + table + " " + ColumnListSql(index));
  }
  return statements;
}

// The statements of each table stay together. If any table raises, the list built so far is
// abandoned.
std::vector<std::string> DBCreateStructSql(const TDBStructRec& AStruct) {
  std::vector<std::string> statements;
  for (size_t i = 0; i < AStruct.TableCount; ++i)
    for (std::string& sql : DBCreateTableSql(DBTable(AStruct, i))) statements.push_back(std::move(sql));
  return statements;
}

AnsiString DBDescFlag(bool AValue) { return AValue ? "1" : "0"; }

// An empty caption falls back to the name; DBDescFieldText applies the same rule to fields.
AnsiString DBDescTableText(const TTableRec& ATable) {
  return AnsiString(DBText(ATable.Caption).empty() ? DBText(ATable.Name) : DBText(ATable.Caption));
}

AnsiString DBDescFieldText(const TFieldRec& AField) {
  return AnsiString(DBText(AField.Caption).empty() ? DBText(AField.Name) : DBText(AField.Caption));
}
