// The frame rows on a server: the statements of the file, in PostgreSQL's
// words. Integer parameters meet the 32-bit columns as 64-bit values, so
// that an id beyond the columns finds nothing instead of failing.
#include "unKbFrameRows.h"
#include "unPgProvider.h"

namespace {

// The order matches ToFrame's indexes 0 to 5 and InsertFrame's $1 to $6.
constexpr char FrameColumns[] = "\"Id\", \"Typ\", \"DTCreate\", \"DataSize\", \"ConnectCount\", \"Data\"";

// A NULL or non-integer value reads as 0.
int64_t Integer(const TADOValue& AValue) {
  const auto* integer = std::get_if<int64_t>(&AValue);
  return integer ? *integer : 0;
}

// The text of Data is moved out of the row, so the row is consumed. Data stays nullopt when the
// column is NULL or not text.
TKbFrameRow ToFrame(TADORow& ARow) {
  const auto* created = std::get_if<double>(&ARow[2]);
  TKbFrameRow frame{Integer(ARow[0]), Integer(ARow[1]), created ? *created : 0, Integer(ARow[3]), Integer(ARow[4]),
                    std::nullopt};
  if (auto* text = std::get_if<WideString>(&ARow[5])) frame.Data = std::move(*text);
  return frame;
}

class TServerFrameRows : public TKbFrameRows {
 public:
  explicit TServerFrameRows(TPgProvider& AServer) : FServer(AServer) {}

  std::optional<TKbFrameRow> Frame(int64_t AId) override {
    // Only the first row is used.
    std::vector<TADORow> rows = Select(std::string("SELECT ") + FrameColumns + " FROM \"Freims\" WHERE \"Id\" = $1::bigint", {AId});
    if (rows.empty()) return std::nullopt;
    return ToFrame(rows[0]);
  }

  // A frame's links sit at consecutive "Connects" ids starting from its own id. With AId 10 and
  // ACount 3, the ids 10 to 12 are read in order. A count of zero or less returns empty without
  // querying.
  std::vector<int64_t> Links(int64_t AId, int64_t ACount) override {
    std::vector<int64_t> targets;
    if (ACount <= 0) return targets;
    for (const TADORow& row : Select("SELECT \"Con\" FROM \"Connects\" WHERE \"Id\" BETWEEN $1::bigint AND $2::bigint "
                                     "ORDER BY \"Id\"",
                                     {AId, AId + ACount - 1}))
      targets.push_back(Integer(row[0]));
    return targets;
  }

  // The count is read from "Freims" in the same statement. For a missing frame the subquery is
  // NULL, the comparison is never true, and the result is empty.
  std::vector<int64_t> LinksOf(int64_t AId) override {
    std::vector<int64_t> targets;
    for (const TADORow& row : Select("SELECT \"Con\" FROM \"Connects\" WHERE \"Id\" >= $1::bigint AND \"Id\" < "
                                     "$1::bigint + (SELECT \"ConnectCount\" FROM \"Freims\" WHERE \"Id\" = "
                                     "$1::bigint) ORDER BY \"Id\"",
                                     {AId}))
      targets.push_back(Integer(row[0]));
    return targets;
  }

  // A link's owner is the nearest frame at or below the link's id whose type is not ALinkType.
  // Those frames are skipped as owners. An AType of 0 accepts owners of any type. Note that $2 is
  // ALinkType and $3 is AType.
  std::vector<TKbFrameRow> LinkingTo(int64_t ATarget, int64_t AType, int64_t ALinkType) override {
    std::vector<TKbFrameRow> frames;
    for (TADORow& row :
         Select("SELECT o.\"Id\", o.\"Typ\", o.\"DTCreate\", o.\"DataSize\", o.\"ConnectCount\", o.\"Data\" "
                "FROM \"Connects\" AS c JOIN \"Freims\" AS o ON o.\"Id\" = (SELECT f.\"Id\" FROM \"Freims\" AS f "
                "WHERE f.\"Id\" <= c.\"Id\" AND f.\"Typ\" <> $2::bigint ORDER BY f.\"Id\" DESC LIMIT 1) "
                "WHERE c.\"Con\" = $1::bigint AND ($3::bigint = 0 OR o.\"Typ\" = $3::bigint)",
                {ATarget, ALinkType, AType}))
      frames.push_back(ToFrame(row));
    return frames;
  }

  int64_t LargestId() override {
    // max over an empty table still yields one row holding NULL, which Integer turns into 0.
    std::vector<TADORow> rows = Select("SELECT max(\"Id\") FROM \"Freims\"", {});
    return rows.empty() ? 0 : Integer(rows[0][0]);
  }

  bool InsertFrame(const TKbFrameRow& AFrame) override {
    // RETURNING 1 yields a row only when the insert happened, so a conflicting key gives false.
    // Absent Data binds an empty value, which is sent as SQL NULL.
    return !Select(std::string("INSERT INTO \"Freims\" (") + FrameColumns +
                       ") VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING RETURNING 1",
                   {AFrame.Id, AFrame.Type, AFrame.Created, AFrame.DataSize, AFrame.ConnectCount,
                    AFrame.Data ? TADOValue(*AFrame.Data) : TADOValue()})
                .empty();
  }

  bool InsertLink(int64_t AId, int64_t ATarget) override {
    // As in InsertFrame, an existing link gives false instead of an error.
    return !Select("INSERT INTO \"Connects\" (\"Id\", \"Con\") VALUES ($1, $2) ON CONFLICT DO NOTHING RETURNING 1",
                   {AId, ATarget})
                .empty();
  }

  void ForEachFrame(const std::function<void(const TKbFrameRow&)>& AVisit) override {
    // The whole table is read into memory before the first visit.
    for (TADORow& row : Select(std::string("SELECT ") + FrameColumns + " FROM \"Freims\" ORDER BY \"Id\"", {}))
      AVisit(ToFrame(row));
  }

 private:
  std::vector<TADORow> Select(const std::string& ASql, const TADORow& AParams) {
    // The result is freed by TPgResult once its rows are copied into TADOValues.
    return TPgProvider::Rows(FServer.Execute(ASql, AParams).get());
  }

  TPgProvider& FServer;
};

}  // namespace

// The provider is held by reference, so it must outlive the returned object.
std::unique_ptr<TKbFrameRows> ServerFrameRows(TPgProvider& AServer) { return std::make_unique<TServerFrameRows>(AServer); }
