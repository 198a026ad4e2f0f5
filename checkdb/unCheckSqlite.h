// Read-only access to a database file for the checks: a handle and a
// statement, released by their destructors. Failures raise ECheckError.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// A check that cannot go on; the message is Windows-1251.
class ECheckError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TCheckStatement;

class TCheckDatabase {
 public:
  // Opens an existing file for reading (AFileName in Windows-1251) and makes
  // sure it is a whole database.
  explicit TCheckDatabase(const std::string& AFileName);
  ~TCheckDatabase();
  TCheckDatabase(const TCheckDatabase&) = delete;
  TCheckDatabase& operator=(const TCheckDatabase&) = delete;

  sqlite3* Handle() const { return FHandle; }
  [[noreturn]] void Raise() const;

 private:
  void CheckIntegrity();
  sqlite3* FHandle = nullptr;
};

class TCheckStatement {
 public:
  TCheckStatement(const TCheckDatabase& ADatabase, std::string_view ASql);
  ~TCheckStatement();
  TCheckStatement(const TCheckStatement&) = delete;
  TCheckStatement& operator=(const TCheckStatement&) = delete;

  // Binds a Windows-1251 text to the parameter numbered from 1.
  TCheckStatement& Bind(int AIndex, std::string_view AText);
  bool Next();
  // Column values as Windows-1251 text ("" for null) and as integer.
  std::string Text(int AIndex) const;
  int64_t Integer(int AIndex) const;
  bool IsNull(int AIndex) const;

 private:
  const TCheckDatabase& FDatabase;
  sqlite3_stmt* FHandle = nullptr;
};
