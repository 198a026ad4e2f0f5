/*
 * Opens a database file read-only and runs quick_check on it before any use. TCheckStatement
 * prepares, binds and steps statements on that handle, converting texts between Windows-1251 and
 * UTF-8. Each SQLite failure becomes an ECheckError carrying SQLite's message. A statement keeps a
 * reference to its database, so the database must outlive its statements.
 */
#include "unCheckSqlite.h"

#include "unStrings.h"

TCheckDatabase::TCheckDatabase(const std::string& AFileName) {
  // sqlite3_open_v2 may give a handle even when it fails, so the handle is closed before throwing.
  // A null handle means SQLite could not allocate one.
  if (sqlite3_open_v2(AnsiToUtf8(AFileName).c_str(), &FHandle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    const std::string message = Utf8ToAnsi(FHandle ? sqlite3_errmsg(FHandle) : "out of memory");
    sqlite3_close(FHandle);
    throw ECheckError(message);
  }
  // A constructor that throws runs no destructor, so the handle is closed here.
  try {
    CheckIntegrity();
  } catch (...) {
    sqlite3_close(FHandle);
    throw;
  }
}

TCheckDatabase::~TCheckDatabase() { sqlite3_close(FHandle); }

void TCheckDatabase::Raise() const { throw ECheckError(Utf8ToAnsi(sqlite3_errmsg(FHandle))); }

// A truncated or damaged file shows here rather than as a puzzling
// difference later.
void TCheckDatabase::CheckIntegrity() {
  TCheckStatement check(*this, "PRAGMA quick_check");
  std::string problems;
  // quick_check gives one "ok" row for a whole file, otherwise one row per problem. The problems
  // are joined with "; ".
  while (check.Next()) {
    const std::string line = check.Text(0);
    if (line != "ok") problems += (problems.empty() ? "" : "; ") + line;
  }
  if (!problems.empty()) throw ECheckError(problems);
}

TCheckStatement::TCheckStatement(const TCheckDatabase& ADatabase, std::string_view ASql) : FDatabase(ADatabase) {
  // The length comes from the string_view, which need not end in a null; only the first statement
  // of ASql is prepared.
  if (sqlite3_prepare_v2(ADatabase.Handle(), ASql.data(), static_cast<int>(ASql.size()), &FHandle, nullptr) !=
      SQLITE_OK)
    ADatabase.Raise();
}

TCheckStatement::~TCheckStatement() { sqlite3_finalize(FHandle); }

TCheckStatement& TCheckStatement::Bind(int AIndex, std::string_view AText) {
  const std::string text = AnsiToUtf8(AText);
  // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because text is a local that is
  // gone on return.
  if (sqlite3_bind_text(FHandle, AIndex, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    FDatabase.Raise();
  return *this;
}

bool TCheckStatement::Next() {
  const int step = sqlite3_step(FHandle);
  if (step == SQLITE_ROW) return true;
  // SQLITE_DONE ends the rows with false; any other result raises.
  if (step != SQLITE_DONE) FDatabase.Raise();
  return false;
}

std::string TCheckStatement::Text(int AIndex) const {
  const auto text = reinterpret_cast<const char*>(sqlite3_column_text(FHandle, AIndex));
  // A NULL column gives "".
  return text ? Utf8ToAnsi(text) : std::string();
}

int64_t TCheckStatement::Integer(int AIndex) const { return sqlite3_column_int64(FHandle, AIndex); }

bool TCheckStatement::IsNull(int AIndex) const { return sqlite3_column_type(FHandle, AIndex) == SQLITE_NULL; }
