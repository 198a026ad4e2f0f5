/*
 * Answers the TCatalogue questions about a table on a PostgreSQL server, from the system
 * catalogues of the current schema. Each query first turns the table name into an oid through
 * TableOid, so a table is found whatever its letter case. This catalogue reads no CHECK texts and
 * expects none, but it does keep column descriptions. CheckServerUser uses the same lookup to test
 * the account's rights on the frame-store tables.
 */
#include <algorithm>

#include "Vorn_AI_Source_Ado_Struct.h"
#include "unCheckCatalogue.h"
#include "unCheckDB.h"
#include "unKbServerSchema.h"
#include "unPgProvider.h"

namespace {

// Texts of the server arrive as UTF-8.
std::string Text(const TADOValue& AValue) {
  // A value that is not text, such as NULL, gives "".
  const auto* text = std::get_if<WideString>(&AValue);
  return text ? WideToAnsi(*text) : std::string();
}

int64_t Integer(const TADOValue& AValue) {
  // A value that is not an integer gives 0.
  const auto* integer = std::get_if<int64_t>(&AValue);
  return integer ? *integer : 0;
}

TPgProvider Connect(const std::string& AUri) { return TPgProvider(AnsiToWide(AUri), ServerPasswordSetting()); }

// The oid of a table of the current schema, letter case ignored; "" when
// there is none.
std::string TableOid(TPgProvider& AServer, const std::string& ATable) {
  // relkind 'r' and 'p' take ordinary and partitioned tables. When names differ only in case,
  // ORDER BY with LIMIT 1 picks the same one each time.
  const std::vector<TADORow> rows = TPgProvider::Rows(
      AServer
          .Execute("SELECT c.oid::text FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                   "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') AND lower(c.relname) = lower($1) "
                   "ORDER BY c.relname LIMIT 1",
                   {AnsiToWide(ATable)})
          .get());
  return rows.empty() ? std::string() : Text(rows[0][0]);
}

class TServerCatalogue : public TCatalogue {
 public:
  explicit TServerCatalogue(const std::string& AUri) : FServer(Connect(AUri)) {}

  bool HasTable(const std::string& ATable) override { return !TableOid(FServer, ATable).empty(); }

  std::vector<TColumnInfo> Columns(const std::string& ATable) override {
    // attnum > 0 skips system columns, and attisdropped skips dropped ones. The pk value is the
    // column's 1-based place in the primary key index (WITH ORDINALITY), or 0 outside it, as in
    // the file catalogue. A missing description gives ''.
    const std::vector<TADORow> rows =
        RowsOf(ATable,
               "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull::int, "
               "coalesce((SELECT k.n FROM pg_index i, unnest(i.indkey::int2[]) WITH ORDINALITY k(attnum, n) "
               "WHERE i.indrelid = a.attrelid AND i.indisprimary AND k.attnum = a.attnum), 0), "
               "coalesce(col_description(a.attrelid, a.attnum), '') "
               "FROM pg_attribute a WHERE a.attrelid = $1::oid AND a.attnum > 0 AND NOT a.attisdropped "
               "ORDER BY a.attnum");
    std::vector<TColumnInfo> columns;
    for (const TADORow& row : rows)
      columns.push_back({Text(row[0]), Text(row[1]), Integer(row[2]) != 0, Integer(row[3]), Text(row[4])});
    return columns;
  }

  std::vector<TIndexInfo> Indexes(const std::string& ATable) override {
    // The primary key index is left out. Key column names are joined with commas in key order and
    // split again below. An expression key has attnum 0, joins no attribute, and so drops out of
    // the list.
    const std::vector<TADORow> rows =
        RowsOf(ATable,
               "SELECT c.relname, i.indisunique::int, array_to_string(ARRAY(SELECT a.attname "
               "FROM unnest(i.indkey::int2[]) WITH ORDINALITY k(attnum, n) JOIN pg_attribute a "
               "ON a.attrelid = i.indrelid AND a.attnum = k.attnum ORDER BY k.n), ',') "
               "FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
               "WHERE i.indrelid = $1::oid AND NOT i.indisprimary ORDER BY c.relname");
    std::vector<TIndexInfo> indexes;
    for (const TADORow& row : rows) {
      TIndexInfo index{Text(row[0]), Integer(row[1]) != 0, {}};
      const std::string columns = Text(row[2]);
      // The loop runs while start <= size, so the last piece is always taken. For "a,b" (size 3):
      // comma at 1 gives "a" and start 2; no comma, so min gives 3 and "b", then start 4 ends the
      // loop. For "" it gives one empty name.
      for (size_t start = 0; start <= columns.size();) {
        const size_t comma = std::min(columns.find(',', start), columns.size());
        index.Columns.push_back(columns.substr(start, comma - start));
        start = comma + 1;
      }
      indexes.push_back(std::move(index));
    }
    return indexes;
  }

  // No CHECK texts are read here, and ExpectedCheck is empty too, so both sides compare equal.
  std::map<std::string, std::vector<TColumnCheck>> Checks(const std::string&) override { return {}; }
  std::string ExpectedType(const TFieldRec& AField) const override { return DBServerType(AField); }
  std::string ExpectedCheck(const TFieldRec&) const override { return {}; }
  bool KeepsDescriptions() const override { return true; }

 private:
  // The rows of a catalogue query about the table whose oid is $1.
  std::vector<TADORow> RowsOf(const std::string& ATable, const char* ASql) {
    // The oid is looked up again for every query, so each call costs one extra round trip.
    return TPgProvider::Rows(FServer.Execute(ASql, {AnsiToWide(TableOid(FServer, ATable))}).get());
  }

  TPgProvider FServer;
};

}  // namespace

std::unique_ptr<TCatalogue> ServerCatalogue(const std::string& AUri) {
  return std::make_unique<TServerCatalogue>(AUri);
}

// The account must be able to read and add rows in every table of the frame
// store that is there; the data check reports missing tables.
bool CheckServerUser(const std::string& AUri, const TCheckLog& ALog) {
  // The display name goes into the messages in place of the connection string.
  const std::string shown = DisplayName(AUri);
  try {
    TPgProvider server = Connect(AUri);
    bool admitted = true;
    // Tables that are not frame stores, or are not on the server, are skipped. Missing tables are
    // left for the data check to report.
    for (size_t i = 0; i < SourceAdoStruct.TableCount; ++i) {
      const TTableRec& table = DBTable(SourceAdoStruct, i);
      const std::string oid = TableOid(server, std::string(DBText(table.Name)));
      if (table.TableClass != dbcFrameStore || oid.empty()) continue;
      const std::vector<TADORow> rows = TPgProvider::Rows(
          server
              .Execute("SELECT current_user::text, has_table_privilege($1::oid, 'SELECT, INSERT')::int",
                       {AnsiToWide(oid)})
              .get());
      // The query has no FROM clause, so it always gives exactly one row, and rows[0] exists. A
      // nonzero privilege value means the table passes.
      if (Integer(rows[0][1]) != 0) continue;
      ALog.Difference("Пользователь \"%s\" не может читать и изменять таблицу \"%s\" БД \"%s\""_ansi,
                      {Text(rows[0][0]), std::string(DBText(table.Name)), shown});
      // The loop goes on after a failure, so every table lacking rights is reported in one run.
      admitted = false;
    }
    return admitted;
  } catch (const EDatabaseError& error) {
    // A failed connection or query is logged as an error, and the check fails.
    ALog.Error("%s", {error.Message()});
    return false;
  }
}
