/*
 * Implements TKbFrameRows over one SQLite connection. The constructor prepares every statement
 * once, so a bad statement fails at construction, and the connection must outlive the object. Each
 * method holds a TStatementRun over its statement while it binds, steps and reads. ReadFrame maps
 * the six frame columns, in the order FrameColumns lists them, into a TKbFrameRow for Frame,
 * LinkingTo and ForEachFrame.
 */
#include "unKbFrameRows.h"

#include <sqlite3.h>

#include "unSQLite.h"

namespace {

// The order must match ReadFrame and the column lists of SQLiteFrameSql and SQLiteLinkingToSql.
constexpr char FrameColumns[] = "\"Id\", \"Typ\", \"DTCreate\", \"DataSize\", \"ConnectCount\", \"Data\"";

TKbFrameRow ReadFrame(const TSQLiteStatement& AStatement, int AFirst = 0) {
  TKbFrameRow row{AStatement.ColumnInteger(AFirst),     AStatement.ColumnInteger(AFirst + 1),
                  AStatement.ColumnFloat(AFirst + 2),   AStatement.ColumnInteger(AFirst + 3),
                  AStatement.ColumnInteger(AFirst + 4), std::nullopt};
  // Data is set only when the column holds a text; a null leaves it empty.
  TADOValue data = AStatement.Column(AFirst + 5);
  if (auto* text = std::get_if<WideString>(&data)) row.Data = std::move(*text);
  return row;
}

class TSQLiteFrameRows : public TKbFrameRows {
 public:
  explicit TSQLiteFrameRows(sqlite3* ADatabase)
      : FDatabase(ADatabase),
        FFrame(ADatabase, SQLiteFrameSql),
        FLinks(ADatabase, SQLiteLinksSql),
        FLinksOf(ADatabase, SQLiteLinksOfSql),
        FLinkingTo(ADatabase, SQLiteLinkingToSql),
        FLargest(ADatabase, "SELECT max(\"Id\") FROM \"Freims\""),
        FInsertFrame(ADatabase, std::string("INSERT INTO \"Freims\" (") + FrameColumns +
                                    ") VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT DO NOTHING"),
        FInsertLink(ADatabase, "INSERT INTO \"Connects\" (\"Id\", \"Con\") VALUES (?1, ?2) ON CONFLICT DO NOTHING"),
        FAll(ADatabase, std::string("SELECT ") + FrameColumns + " FROM \"Freims\" ORDER BY \"Id\"") {}

  std::optional<TKbFrameRow> Frame(int64_t AId) override {
    TStatementRun run(FFrame);
    FFrame.Bind(1, AId);
    if (!FFrame.Step()) return std::nullopt;
    return ReadFrame(FFrame);
  }

  std::vector<int64_t> Links(int64_t AId, int64_t ACount) override {
    std::vector<int64_t> targets;
    // A count of zero or less asks nothing; otherwise the range is inclusive, so AId 10 and ACount
    // 3 bind 10 and 12 and read rows 10, 11 and 12.
    if (ACount <= 0) return targets;
    TStatementRun run(FLinks);
    FLinks.Bind(1, AId).Bind(2, AId + ACount - 1);
    while (FLinks.Step()) targets.push_back(FLinks.ColumnInteger(0));
    return targets;
  }

  // For a missing frame the ConnectCount subquery is null, the comparison fails and the list is
  // empty.
  std::vector<int64_t> LinksOf(int64_t AId) override {
    std::vector<int64_t> targets;
    TStatementRun run(FLinksOf);
    FLinksOf.Bind(1, AId);
    while (FLinksOf.Step()) targets.push_back(FLinksOf.ColumnInteger(0));
    return targets;
  }

  std::vector<TKbFrameRow> LinkingTo(int64_t ATarget, int64_t AType, int64_t ALinkType) override {
    std::vector<TKbFrameRow> frames;
    TStatementRun run(FLinkingTo);
    // The binding order follows the SQL: ?2 is the link-frame type and ?3 the wanted type.
    FLinkingTo.Bind(1, ATarget).Bind(2, ALinkType).Bind(3, AType);
    while (FLinkingTo.Step()) frames.push_back(ReadFrame(FLinkingTo));
    return frames;
  }

  int64_t LargestId() override {
    TStatementRun run(FLargest);
    return FLargest.Step() ? FLargest.ColumnInteger(0) : 0;
  }

  bool InsertFrame(const TKbFrameRow& AFrame) override {
    TStatementRun run(FInsertFrame);
    FInsertFrame.Bind(1, AFrame.Id).Bind(2, AFrame.Type).Bind(3, AFrame.Created).Bind(4, AFrame.DataSize);
    // A frame without content binds a default TADOValue in place of a text.
    FInsertFrame.Bind(5, AFrame.ConnectCount).Bind(6, AFrame.Data ? TADOValue(*AFrame.Data) : TADOValue());
    FInsertFrame.Step();
    // ON CONFLICT DO NOTHING makes a taken id change no row, so exactly one change means the row
    // was inserted.
    return sqlite3_changes(FDatabase) == 1;
  }

  bool InsertLink(int64_t AId, int64_t ATarget) override {
    TStatementRun run(FInsertLink);
    FInsertLink.Bind(1, AId).Bind(2, ATarget);
    FInsertLink.Step();
    return sqlite3_changes(FDatabase) == 1;
  }

  void ForEachFrame(const std::function<void(const TKbFrameRow&)>& AVisit) override {
    TStatementRun run(FAll);
    while (FAll.Step()) AVisit(ReadFrame(FAll));
  }

 private:
  sqlite3* FDatabase;
  TSQLiteStatement FFrame, FLinks, FLinksOf, FLinkingTo, FLargest, FInsertFrame, FInsertLink, FAll;
};

}  // namespace

// The database must outlive the returned object, whose statements are prepared on it.
std::unique_ptr<TKbFrameRows> SQLiteFrameRows(sqlite3* ADatabase) {
  return std::make_unique<TSQLiteFrameRows>(ADatabase);
}
