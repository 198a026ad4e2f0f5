/*
 * Compares the tables of a structure with a database's catalogue, which may be an SQLite file or a
 * PostgreSQL server. TDataComparison visits each structure table through that catalogue. It checks
 * columns by case-blind name with their type, obligation, description where kept and CHECK
 * constraints, then the primary key as an ordered column list, then the other indexes by name with
 * their columns and kind. Matched catalogue entries are removed from working maps, so whatever
 * remains is reported as extra. CheckData runs the comparison under CompareFile, while
 * CheckServerData reports an unreachable server itself.
 */
#include <algorithm>
#include <map>
#include <vector>

#include "unCheckCatalogue.h"
#include "unCheckDB.h"
#include "unKbSchema.h"

namespace {

const char* KindName(uint8_t AKind) {
  switch (AKind) {
    case dbiOrdinary: return "обычный"_ansi;
    case dbiUnique: return "уникальный"_ansi;
    case dbiPrimary: return "первичный ключ"_ansi;
    default: return "неизвестный"_ansi;
  }
}

const char* YesNo(bool AValue) { return AValue ? "да"_ansi : "нет"_ansi; }

std::string JoinNames(const std::vector<std::string>& ANames) {
  std::string joined;
  // Commas go only between names: {"A","B"} gives "A,B", and an empty list gives an empty text.
  for (const std::string& name : ANames) joined += (joined.empty() ? "" : ",") + name;
  return joined;
}

// Order matters and letter case does not: ("a","B") equals ("A","b") but not ("B","A").
bool SameNames(const std::vector<std::string>& A, const std::vector<std::string>& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (NameKey(A[i]) != NameKey(B[i])) return false;
  return true;
}

// Compares one database with one structure, reporting as it goes.
class TDataComparison : public TStructComparison {
 public:
  TDataComparison(const std::string& AFileName, const TCheckLog& ALog, TCatalogue& ACatalogue)
      : TStructComparison(AFileName, ALog), FCatalogue(ACatalogue) {}

 private:
  void Table(const TTableRec& ATable) override {
    const std::string table(DBText(ATable.Name));
    // A missing table is one difference, and its columns and indexes are then not looked at.
    if (!FCatalogue.HasTable(table)) return Differs("БД \"%s\": нет таблицы \"%s\""_ansi, {FFileName, table});
    const std::vector<TColumnInfo> columns = FCatalogue.Columns(table);
    Fields(ATable, columns, FCatalogue.Checks(table));
    PrimaryKey(ATable, columns);
    OtherIndexes(ATable);
  }

  void Fields(const TTableRec& ATable, const std::vector<TColumnInfo>& AColumns,
              const std::map<std::string, std::vector<TColumnCheck>>& AChecks) {
    const std::string table(DBText(ATable.Name));
    std::map<std::string, const TColumnInfo*> byName;
    // The map points into AColumns, which outlives it; names differing only in case share one key,
    // and the last such column is kept.
    for (const TColumnInfo& column : AColumns) byName[NameKey(column.Name)] = &column;
    for (size_t i = 0; i < ATable.FieldCount; ++i) {
      const TFieldRec& field = DBField(ATable, i);
      const std::string name(DBText(field.Name));
      const auto found = byName.find(NameKey(name));
      if (found == byName.end()) {
        Differs("БД \"%s\", таблица \"%s\": нет поля \"%s\""_ansi, {FFileName, table, name});
        continue;
      }
      const TColumnInfo& column = *found->second;
      // Each matched column is removed, so the columns left after the loop are those the structure
      // lacks.
      byName.erase(found);
      const std::string expected = FCatalogue.ExpectedType(field);
      if (TypeKey(column.Type) != TypeKey(expected))
        Differs("БД \"%s\", таблица \"%s\", поле \"%s\": тип \"%s\" вместо \"%s\""_ansi,
                {FFileName, table, name, column.Type, expected});
      if (column.NotNull != (field.Required != 0))
        Differs("БД \"%s\", таблица \"%s\", поле \"%s\": обязательность \"%s\" вместо \"%s\""_ansi,
                {FFileName, table, name, YesNo(column.NotNull), YesNo(field.Required != 0)});
      // Descriptions are compared exactly, letter case included, and only for catalogues that keep
      // them.
      if (FCatalogue.KeepsDescriptions() && column.Description != DBText(field.Caption))
        Differs("БД \"%s\", таблица \"%s\", поле \"%s\": описание \"%s\" вместо \"%s\""_ansi,
                {FFileName, table, name, column.Description, std::string(DBText(field.Caption))});
      const auto checks = AChecks.find(NameKey(name));
      // A column with no CHECK constraints gets an empty list, so an expected constraint shows as
      // missing.
      Constraints(table, field, checks == AChecks.end() ? std::vector<TColumnCheck>() : checks->second);
    }
    for (const auto& [key, column] : byName)
      Differs("БД \"%s\", таблица \"%s\": лишнее поле \"%s\""_ansi, {FFileName, table, column->Name});
  }

  // The column's CHECK constraints are the one of the schema rules, which
  // keeps out what Jet refuses (a "long" beyond 32 bits, a text in a number).
  void Constraints(const std::string& ATable, const TFieldRec& AField, std::vector<TColumnCheck> AActual) {
    const std::string name(DBText(AField.Name));
    const std::string expected = FCatalogue.ExpectedCheck(AField);
    // An empty expected text means no constraint is wanted, and every actual one is then reported
    // as extra.
    if (!expected.empty()) {
      const std::string key = SqlKey(expected);
      const auto found =
          std::find_if(AActual.begin(), AActual.end(), [&](const TColumnCheck& ACheck) { return ACheck.Key == key; });
      if (found != AActual.end()) {
        AActual.erase(found);
      } else if (AActual.empty()) {
        Differs("БД \"%s\", таблица \"%s\", поле \"%s\": нет ограничения %s"_ansi, {FFileName, ATable, name, expected});
      } else {
        // With no match, the first actual constraint stands in for the expected one and the rest
        // are extra: actual [A, B] against E gives "A instead of E", then "extra B".
        Differs("БД \"%s\", таблица \"%s\", поле \"%s\": ограничение %s вместо %s"_ansi,
                {FFileName, ATable, name, AActual.front().Text, expected});
        AActual.erase(AActual.begin());
      }
    }
    for (const TColumnCheck& extra : AActual)
      Differs("БД \"%s\", таблица \"%s\", поле \"%s\": лишнее ограничение %s"_ansi, {FFileName, ATable, name, extra.Text});
  }

  void PrimaryKey(const TTableRec& ATable, const std::vector<TColumnInfo>& AColumns) {
    // The map orders key columns by KeyPosition: positions 2 "B" and 1 "A" give the key (A,B).
    std::map<int64_t, std::string> ordered;
    for (const TColumnInfo& column : AColumns)
      if (column.KeyPosition > 0) ordered[column.KeyPosition] = column.Name;
    std::vector<std::string> actual;
    for (const auto& [position, name] : ordered) actual.push_back(name);

    const TIndexRec* key = DBPrimaryKey(ATable);
    // A structure table without a primary key expects an empty list, which matches a table whose
    // columns all have KeyPosition 0.
    const std::vector<std::string> expected = key ? DBIndexFields(*key) : std::vector<std::string>();
    if (SameNames(actual, expected)) return;
    const std::string keyName(key ? DBText(key->Name) : std::string_view());
    const std::string table(DBText(ATable.Name));
    // Indexes lists no primary key, so an index with the key's name means the key exists as a
    // plain or unique index; only its wrong kind is reported.
    for (const TIndexInfo& index : FCatalogue.Indexes(table))
      if (key != nullptr && NameKey(index.Name) == NameKey(keyName))
        return Differs("БД \"%s\", таблица \"%s\", индекс \"%s\": вид \"%s\" вместо \"%s\""_ansi,
                       {FFileName, table, keyName, KindName(index.Unique ? dbiUnique : dbiOrdinary),
                        KindName(dbiPrimary)});
    Differs("БД \"%s\", таблица \"%s\", первичный ключ \"%s\": поля (%s) вместо (%s)"_ansi,
            {FFileName, table, keyName, JoinNames(actual), JoinNames(expected)});
  }

  void OtherIndexes(const TTableRec& ATable) {
    const std::string table(DBText(ATable.Name));
    std::map<std::string, TIndexInfo> byName;
    for (TIndexInfo& index : FCatalogue.Indexes(table)) byName.emplace(NameKey(index.Name), std::move(index));
    for (size_t i = 0; i < ATable.IndexCount; ++i) {
      const TIndexRec& wanted = DBIndex(ATable, i);
      const std::string name(DBText(wanted.Name));
      const auto found = byName.find(NameKey(name));
      // Primary indexes are checked by PrimaryKey; the same-named catalogue entry is still removed
      // so it is not listed as extra.
      if (wanted.Kind == dbiPrimary) {
        if (found != byName.end()) byName.erase(found);  // reported with the primary key
        continue;
      }
      const std::vector<std::string> fields = DBIndexFields(wanted);
      if (found == byName.end()) {
        Differs("БД \"%s\", таблица \"%s\": нет индекса \"%s\" (%s)"_ansi, {FFileName, table, name, JoinNames(fields)});
        continue;
      }
      const TIndexInfo& actual = found->second;
      if (!SameNames(actual.Columns, fields))
        Differs("БД \"%s\", таблица \"%s\", индекс \"%s\": поля (%s) вместо (%s)"_ansi,
                {FFileName, table, name, JoinNames(actual.Columns), JoinNames(fields)});
      // The catalogue only tells unique from not, so an actual index is ordinary or unique, never
      // primary.
      const uint8_t actualKind = actual.Unique ? dbiUnique : dbiOrdinary;
      if (actualKind != wanted.Kind)
        Differs("БД \"%s\", таблица \"%s\", индекс \"%s\": вид \"%s\" вместо \"%s\""_ansi,
                {FFileName, table, name, KindName(actualKind), KindName(wanted.Kind)});
      byName.erase(found);
    }
    for (const auto& [key, index] : byName)
      Differs("БД \"%s\", таблица \"%s\": лишний индекс \"%s\" (%s)"_ansi,
              {FFileName, table, index.Name, JoinNames(index.Columns)});
  }

  TCatalogue& FCatalogue;
};

}  // namespace

bool CheckData(const std::string& AFileName, const TDBStructRec& AStruct, const TCheckLog& ALog) {
  return CompareFile(AFileName, ALog, "Ошибка при чтении БД \"%s\": %s"_ansi, [&] {
    // The catalogue is opened inside the comparison, so its EDatabaseError is reported by
    // CompareFile as a read error.
    const std::unique_ptr<TCatalogue> catalogue = FileCatalogue(AFileName);
    return TDataComparison(AFileName, ALog, *catalogue).Compare(AStruct);
  });
}

bool CheckServerData(const std::string& AUri, const TDBStructRec& AStruct, const TCheckLog& ALog) {
  // The comparison keeps a reference to this name, so the password-free display name is held for
  // its whole run.
  const std::string shown = DisplayName(AUri);
  try {
    const std::unique_ptr<TCatalogue> catalogue = ServerCatalogue(AUri);
    return TDataComparison(shown, ALog, *catalogue).Compare(AStruct);
  } catch (const EDatabaseError& error) {
    ALog.Error("Ошибка при чтении БД \"%s\": %s"_ansi, {shown, error.Message()});
    return false;
  }
}
