// Owning wrappers of SQLite handles for the ADO layer: a database handle, a
// prepared statement and a transaction, each released by its destructor.
// Failures raise EDatabaseError with SQLite's message in Windows-1251.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "unStrings.h"

struct sqlite3;
struct sqlite3_stmt;

// A value of one column: null, integer, floating point or text.
using TADOValue = std::variant<std::monostate, int64_t, double, WideString>;

// "name" with inner quotes doubled: identifiers never reach SQL unquoted.
std::string QuoteIdentifier(std::u16string_view AName);

class TSQLiteStatement;

class TSQLiteDatabase {
 public:
  // Opens an existing file; AReadOnly opens it for reading only. Never
  // creates a file.
  TSQLiteDatabase(const WideString& AFileName, bool AReadOnly);
  ~TSQLiteDatabase();
  TSQLiteDatabase(const TSQLiteDatabase&) = delete;
  TSQLiteDatabase& operator=(const TSQLiteDatabase&) = delete;

  TSQLiteStatement Prepare(std::string_view ASql);
  // Runs statements that take no parameters and answer no rows.
  void Execute(std::string_view ASql);
  bool IsReadOnly() const;
  // Raises EDatabaseError with the handle's message for the failed call.
  [[noreturn]] void RaiseLastError() const;

  sqlite3* Handle() const noexcept { return FHandle; }

 private:
  sqlite3* FHandle = nullptr;
};

class TSQLiteStatement {
 public:
  TSQLiteStatement(TSQLiteDatabase& ADatabase, std::string_view ASql);
  ~TSQLiteStatement();
  TSQLiteStatement(TSQLiteStatement&& AOther) noexcept;
  TSQLiteStatement& operator=(TSQLiteStatement&&) = delete;
  TSQLiteStatement(const TSQLiteStatement&) = delete;

  // Parameters are numbered from 1.
  void Bind(int AIndex, const TADOValue& AValue);
  // True while a row is ready; false when the statement is done.
  bool Step();
  // Makes the statement ready to run again and drops its bindings.
  void Reset() noexcept;

  int ColumnCount() const;
  WideString ColumnName(int AIndex) const;
  // The declared type of the table column behind a result column, "" if none.
  AnsiString ColumnDeclType(int AIndex) const;
  TADOValue Column(int AIndex) const;

 private:
  TSQLiteDatabase* FDatabase;
  sqlite3_stmt* FHandle = nullptr;
};

// BEGIN on construction; ROLLBACK on destruction unless committed.
class TSQLiteTransaction {
 public:
  explicit TSQLiteTransaction(TSQLiteDatabase& ADatabase);
  ~TSQLiteTransaction();
  TSQLiteTransaction(const TSQLiteTransaction&) = delete;
  TSQLiteTransaction& operator=(const TSQLiteTransaction&) = delete;

  void Commit();

 private:
  TSQLiteDatabase& FDatabase;
  bool FOpen = true;
};
