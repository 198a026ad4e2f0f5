#include "unCheckCatalogue.h"
#include "unCheckDB.h"
#include "unKbSchema.h"

namespace {

class TFileCatalogue : public TCatalogue {
 public:
  explicit TFileCatalogue(const std::string& AFileName) : FDatabase(OpenWholeDatabase(AFileName)) {}

  bool HasTable(const std::string& ATable) override {
    std::string sql;
    // Only the found flag of TableSql matters here; the text is thrown away.
    return TableSql(ATable, sql);
  }

  std::vector<TColumnInfo> Columns(const std::string& ATable) override {
    // Columns come in declaration order (cid). The pk value is the column's 1-based place in the
    // primary key, or 0 when it is not in it. The description is left empty.
    TSQLiteStatement read(FDatabase.get(),
                          "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1) ORDER BY cid");
    read.Bind(1, AnsiToWide(ATable));
    std::vector<TColumnInfo> columns;
    while (read.Step())
      columns.push_back(
          {read.ColumnText(0), read.ColumnText(1), read.ColumnInteger(2) != 0, read.ColumnInteger(3), {}});
    return columns;
  }

  std::vector<TIndexInfo> Indexes(const std::string& ATable) override {
    // Origin 'c' keeps only indexes made by CREATE INDEX. Those SQLite makes itself for UNIQUE and
    // PRIMARY KEY constraints are left out.
    TSQLiteStatement list(FDatabase.get(), "SELECT name, \"unique\" FROM pragma_index_list(?1) WHERE origin = 'c'");
    list.Bind(1, AnsiToWide(ATable));
    std::vector<TIndexInfo> indexes;
    while (list.Step()) indexes.push_back({list.ColumnText(0), list.ColumnInteger(1) != 0, {}});
    for (TIndexInfo& index : indexes) {
      TSQLiteStatement columns(FDatabase.get(), "SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
      columns.Bind(1, AnsiToWide(index.Name));
      while (columns.Step()) index.Columns.push_back(columns.ColumnText(0));
    }
    return indexes;
  }

  std::map<std::string, std::vector<TColumnCheck>> Checks(const std::string& ATable) override {
    std::string sql;
    // For a missing table, sql stays empty, and ColumnChecks of "" gives an empty map.
    TableSql(ATable, sql);
    return ColumnChecks(sql);
  }

  std::string ExpectedType(const TFieldRec& AField) const override { return DBDeclaredType(AField); }
  // The rule text is passed through Utf8ToAnsi, since the texts of the check library are
  // Windows-1251.
  std::string ExpectedCheck(const TFieldRec& AField) const override { return Utf8ToAnsi(DBFieldCheck(AField)); }

 private:
  // The CREATE TABLE text of the table; false when there is no such table.
  bool TableSql(const std::string& AName, std::string& ASql) {
    TSQLiteStatement find(FDatabase.get(),
                          "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    if (!find.Bind(1, AnsiToWide(AName)).Step()) return false;
    ASql = find.ColumnText(0);
    return true;
  }

  const TSQLiteDatabase FDatabase;
};

}  // namespace

std::unique_ptr<TCatalogue> FileCatalogue(const std::string& AFileName) {
  return std::make_unique<TFileCatalogue>(AFileName);
}
