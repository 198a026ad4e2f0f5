// What the ADO layer asks of the database behind an open connection: one
// provider per connection, for an SQLite file or a PostgreSQL server. SQL
// stays inside the provider; names are quoted and values bound. Every
// failure raises EDatabaseError (EDatabaseLocked for a lock held elsewhere).
#pragma once

#include <optional>
#include <vector>

#include "unSQLite.h"

class TKbFrameRows;

struct TADOColumn {
  WideString Name;
  AnsiString DeclaredType;
};
using TADORow = std::vector<TADOValue>;

// A table as its provider found it: the name as stored, the columns in
// order and the first row, if any.
struct TADOTableShape {
  WideString Name;
  std::vector<TADOColumn> Columns;
  std::optional<TADORow> First;
};

class TADOProvider {
 public:
  virtual ~TADOProvider() = default;

  // Raises when there is no such table; its name compares without case.
  virtual TADOTableShape OpenTable(const WideString& ATable) = 0;
  // The first row whose AColumn equals AValue exactly.
  virtual std::optional<TADORow> Locate(const WideString& ATable, const WideString& AColumn,
                                        const TADOValue& AValue) = 0;
  // The largest value of a column; null when the table is empty.
  virtual TADOValue MaxValue(const WideString& ATable, const WideString& AColumn) = 0;
  // Inserts one row (the named columns; the rest take their defaults) and
  // answers it as stored, in the table's column order.
  virtual TADORow Insert(const WideString& ATable, const std::vector<WideString>& AColumns,
                         const TADORow& AValues) = 0;
  // Inserts one row whose AKey is allocated by the database in the same
  // statement: at least AMinimum and above every stored value, so that
  // programs inserting at once never take the same one. AColumns and
  // AValues name the other columns.
  virtual TADORow InsertWithNewKey(const WideString& ATable, const WideString& AKey, int64_t AMinimum,
                                   const std::vector<WideString>& AColumns, const TADORow& AValues) = 0;

  virtual void BeginTrans() = 0;
  virtual void CommitTrans() = 0;
  virtual void RollbackTrans() = 0;
  virtual bool InTransaction() const = 0;
  // False once the database can no longer be reached (a server gone away).
  virtual bool Alive() const { return true; }
  // A lock that every program sharing the database takes around work that
  // must not interleave with the same work elsewhere. A file has no need:
  // its programs share one machine, and each insert locks the file.
  virtual void LockExclusive() {}
  virtual void UnlockExclusive() noexcept {}
  // The frame store's rows in this database (unKbFrameRows.h), made on
  // first use; they live as long as the provider.
  virtual TKbFrameRows& FrameRows() = 0;
};

// The column list and the parameter list of an insert: "a", "b" and $1, $2
// (or ?1, ?2 with AMark '?'), numbered from AFirst.
std::string ADOColumnList(const std::vector<WideString>& AColumns, char AMark, int AFirst, std::string& AParameters);
