// The one way into SQLite for the program, vxkb, the check library and the
// tests: an owned database handle, an owned prepared statement and a
// transaction. Every failure raises EDatabaseError with SQLite's message in
// Windows-1251.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "unExceptions.h"
#include "unStrings.h"

// Another connection held a lock the call needed for longer than the busy
// timeout.
VX_DECLARE_EXCEPTION(EDatabaseLocked, EDatabaseError);

struct sqlite3;
struct sqlite3_stmt;

// A value of one column: null, integer, floating point or text.
using TADOValue = std::variant<std::monostate, int64_t, double, WideString>;

// "name" with inner quotes doubled: identifiers never reach SQL unquoted.
std::string QuoteIdentifier(std::u16string_view AName);

struct TSQLiteCloser {
  void operator()(sqlite3* ADatabase) const noexcept;
};
// An open database, closed when let go.
using TSQLiteDatabase = std::unique_ptr<sqlite3, TSQLiteCloser>;

// Opens the file at the system path ASysPath with the sqlite3_open_v2 flags
// AFlags; whether a missing file is created is up to them.
TSQLiteDatabase OpenSQLite(const std::string& ASysPath, int AFlags);
// Raises the error of the call that failed on ADatabase ("out of memory"
// when there is no handle at all); EDatabaseLocked for a lock held elsewhere.
[[noreturn]] void RaiseSQLite(sqlite3* ADatabase);
// Runs SQL text of one or more statements; rows they answer are dropped.
void ExecuteSQLite(sqlite3* ADatabase, const std::string& ASql);

class TSQLiteStatement {
 public:
  TSQLiteStatement(sqlite3* ADatabase, std::string_view ASql);
  ~TSQLiteStatement();
  TSQLiteStatement(const TSQLiteStatement&) = delete;
  TSQLiteStatement& operator=(const TSQLiteStatement&) = delete;

  // Parameters are numbered from 1.
  TSQLiteStatement& Bind(int AIndex, const TADOValue& AValue);
  TSQLiteStatement& BindBlob(int AIndex, std::string_view ABytes);
  // True while a row is ready; false when the statement is done. A failed
  // step leaves the statement reset, ready to run again.
  bool Step();
  // Makes the statement ready to run again and drops its bindings.
  void Reset() noexcept;

  int ColumnCount() const;
  WideString ColumnName(int AIndex) const;
  // The declared type of the table column behind a result column, "" if none.
  AnsiString ColumnDeclType(int AIndex) const;
  TADOValue Column(int AIndex) const;
  int64_t ColumnInteger(int AIndex) const;
  double ColumnFloat(int AIndex) const;
  // Windows-1251; "" for null.
  AnsiString ColumnText(int AIndex) const;
  // The bytes of a blob; "" for null.
  std::string ColumnBlob(int AIndex) const;

 private:
  sqlite3* FDatabase;
  sqlite3_stmt* FHandle = nullptr;
};

// Resets a statement however its run ends, so an interrupted insert never
// keeps its write transaction open.
class TStatementRun {
 public:
  explicit TStatementRun(TSQLiteStatement& AStatement) : FStatement(AStatement) {}
  ~TStatementRun() { FStatement.Reset(); }
  TStatementRun(const TStatementRun&) = delete;
  TStatementRun& operator=(const TStatementRun&) = delete;

 private:
  TSQLiteStatement& FStatement;
};

// BEGIN on construction; ROLLBACK on destruction unless committed.
class TSQLiteTransaction {
 public:
  explicit TSQLiteTransaction(sqlite3* ADatabase);
  ~TSQLiteTransaction();
  TSQLiteTransaction(const TSQLiteTransaction&) = delete;
  TSQLiteTransaction& operator=(const TSQLiteTransaction&) = delete;

  void Commit();

 private:
  sqlite3* FDatabase;
  bool FOpen = true;
};
