// The rows of "Freims" and "Connects" as the knowledge operations of the
// frame store read and write them, with statements made once per
// connection. Failures raise EDatabaseError (EDatabaseLocked for a lock
// held elsewhere).
//
// Links. "Connects" holds one row per id, so a frame with N links takes the
// N ids F .. F + N - 1: "Connects" row F is its first link, and each further
// link is a link frame of its own (a "Freims" row of the link type) whose
// one "Connects" row is that link. A frame's links are then one range of the
// key of "Connects" (its "ConnectCount" gives the length), and the frame
// behind a link is the nearest frame at or below it that is not a link
// frame; the index on "Con" answers which links point at a frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "unDateTime.h"
#include "unStrings.h"

struct sqlite3;
class TPgProvider;

// One row of "Freims"; Data is none for a frame without content.
struct TKbFrameRow {
  int64_t Id = 0;
  int64_t Type = 0;
  TDateTime Created = 0;
  int64_t DataSize = 0;
  int64_t ConnectCount = 0;
  std::optional<WideString> Data;
};

class TKbFrameRows {
 public:
  virtual ~TKbFrameRows() = default;

  virtual std::optional<TKbFrameRow> Frame(int64_t AId) = 0;
  // The targets of the "Connects" rows AId .. AId + ACount - 1, in order.
  virtual std::vector<int64_t> Links(int64_t AId, int64_t ACount) = 0;
  // The links of frame AId (its "ConnectCount" read in the same statement).
  virtual std::vector<int64_t> LinksOf(int64_t AId) = 0;
  // The frames with a link to ATarget, of type AType (any type when 0), as
  // often as they link to it; ALinkType is the type of link frames.
  virtual std::vector<TKbFrameRow> LinkingTo(int64_t ATarget, int64_t AType, int64_t ALinkType) = 0;
  // The largest "Id", 0 for an empty table.
  virtual int64_t LargestId() = 0;
  // Inserts a row; false when its id is taken (nothing is inserted then).
  virtual bool InsertFrame(const TKbFrameRow& AFrame) = 0;
  virtual bool InsertLink(int64_t AId, int64_t ATarget) = 0;
  // Every frame in the order of its id.
  virtual void ForEachFrame(const std::function<void(const TKbFrameRow&)>& AVisit) = 0;
};

std::unique_ptr<TKbFrameRows> SQLiteFrameRows(sqlite3* ADatabase);

// The look-ups of a file, each through a key or the index on "Con" (a test
// asks SQLite how it answers them).
inline constexpr char SQLiteFrameSql[] =
    "SELECT \"Id\", \"Typ\", \"DTCreate\", \"DataSize\", \"ConnectCount\", \"Data\" FROM \"Freims\" "
    "WHERE \"Id\" = ?1";
inline constexpr char SQLiteLinksSql[] =
    "SELECT \"Con\" FROM \"Connects\" WHERE \"Id\" BETWEEN ?1 AND ?2 ORDER BY \"Id\"";
inline constexpr char SQLiteLinksOfSql[] =
    "SELECT \"Con\" FROM \"Connects\" WHERE \"Id\" >= ?1 AND \"Id\" < ?1 + (SELECT \"ConnectCount\" FROM "
    "\"Freims\" WHERE \"Id\" = ?1) ORDER BY \"Id\"";
// ?1 the target, ?2 the type of link frames, ?3 the type wanted (0 any).
inline constexpr char SQLiteLinkingToSql[] =
    "SELECT o.\"Id\", o.\"Typ\", o.\"DTCreate\", o.\"DataSize\", o.\"ConnectCount\", o.\"Data\" "
    "FROM \"Connects\" AS c JOIN \"Freims\" AS o ON o.\"Id\" = (SELECT f.\"Id\" FROM \"Freims\" AS f "
    "WHERE f.\"Id\" <= c.\"Id\" AND f.\"Typ\" <> ?2 ORDER BY f.\"Id\" DESC LIMIT 1) "
    "WHERE c.\"Con\" = ?1 AND (?3 = 0 OR o.\"Typ\" = ?3)";
// AServer must outlive the answer.
std::unique_ptr<TKbFrameRows> ServerFrameRows(TPgProvider& AServer);
