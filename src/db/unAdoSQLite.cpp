/*
 * Wraps SQLite for the ADO layer: a handle on an existing file, prepared statements that bind and
 * read TADOValue, and an IMMEDIATE transaction that rolls back unless committed. A statement keeps
 * a pointer to its database to raise that database's message, so it must not outlive it. Text
 * crosses in UTF-8 both ways.
 */
#include "unAdoSQLite.h"

#include <sqlite3.h>

#include <utility>

#include "unExceptions.h"
#include "unPaths.h"

std::string QuoteIdentifier(std::u16string_view AName) {
  std::string result = "\"";
  // Doubling byte by byte works because a '"' byte occurs in UTF-8 only as that character itself;
  // a"b becomes "a""b".
  for (char c : WideToUtf8(AName)) {
    if (c == '"') result += '"';
    result += c;
  }
  result += '"';
  return result;
}

TSQLiteDatabase::TSQLiteDatabase(const WideString& AFileName, bool AReadOnly) {
  // Without SQLITE_OPEN_CREATE a missing file fails to open rather than being made. With NOMUTEX
  // one handle must not be used from two threads at once.
  const int flags = (AReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(ToSysPath(AFileName).c_str(), &FHandle, flags, nullptr);
  // SQLite may hand back a handle even when opening fails; its message is read before the handle
  // is closed, and a null handle means it could not be allocated.
  if (rc != SQLITE_OK) {
    const AnsiString message = FHandle ? Utf8ToAnsi(sqlite3_errmsg(FHandle)) : AnsiString("out of memory");
    sqlite3_close_v2(FHandle);
    FHandle = nullptr;
    throw EDatabaseError(message);
  }
  sqlite3_extended_result_codes(FHandle, 1);
}

TSQLiteDatabase::~TSQLiteDatabase() { sqlite3_close_v2(FHandle); }

TSQLiteStatement TSQLiteDatabase::Prepare(std::string_view ASql) { return TSQLiteStatement(*this, ASql); }

void TSQLiteDatabase::Execute(std::string_view ASql) {
  TSQLiteStatement statement(*this, ASql);
  // Rows are stepped past and dropped; a failing step raises.
  while (statement.Step()) {
  }
}

bool TSQLiteDatabase::IsReadOnly() const { return sqlite3_db_readonly(FHandle, "main") == 1; }

void TSQLiteDatabase::RaiseLastError() const { throw EDatabaseError(Utf8ToAnsi(sqlite3_errmsg(FHandle))); }

TSQLiteStatement::TSQLiteStatement(TSQLiteDatabase& ADatabase, std::string_view ASql) : FDatabase(&ADatabase) {
  // Only the first statement in ASql is compiled; any text after it is not run.
  if (sqlite3_prepare_v3(ADatabase.Handle(), ASql.data(), static_cast<int>(ASql.size()), SQLITE_PREPARE_PERSISTENT,
                         &FHandle, nullptr) != SQLITE_OK)
    ADatabase.RaiseLastError();
}

TSQLiteStatement::~TSQLiteStatement() { sqlite3_finalize(FHandle); }

TSQLiteStatement::TSQLiteStatement(TSQLiteStatement&& AOther) noexcept
    : FDatabase(AOther.FDatabase), FHandle(std::exchange(AOther.FHandle, nullptr)) {}

void TSQLiteStatement::Bind(int AIndex, const TADOValue& AValue) {
  int rc = SQLITE_OK;
  if (const auto* integer = std::get_if<int64_t>(&AValue)) {
    rc = sqlite3_bind_int64(FHandle, AIndex, *integer);
  } else if (const auto* real = std::get_if<double>(&AValue)) {
    rc = sqlite3_bind_double(FHandle, AIndex, *real);
  } else if (const auto* text = std::get_if<WideString>(&AValue)) {
    const std::string utf8 = WideToUtf8(*text);
    // SQLITE_TRANSIENT makes SQLite copy the text, since utf8 is destroyed at the end of this
    // branch.
    rc = sqlite3_bind_text(FHandle, AIndex, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
  } else {
    rc = sqlite3_bind_null(FHandle, AIndex);
  }
  if (rc != SQLITE_OK) FDatabase->RaiseLastError();
}

bool TSQLiteStatement::Step() {
  const int rc = sqlite3_step(FHandle);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The message belongs to the failed step; take it before the reset.
  const AnsiString message = Utf8ToAnsi(sqlite3_errmsg(FDatabase->Handle()));
  // The reset lets the statement run again after a failure.
  Reset();
  throw EDatabaseError(message);
}

void TSQLiteStatement::Reset() noexcept {
  sqlite3_reset(FHandle);
  // Clearing sets every parameter back to NULL, so a reused statement never carries old values.
  sqlite3_clear_bindings(FHandle);
}

int TSQLiteStatement::ColumnCount() const { return sqlite3_column_count(FHandle); }

WideString TSQLiteStatement::ColumnName(int AIndex) const {
  const char* name = sqlite3_column_name(FHandle, AIndex);
  // A null name, as when memory runs out, reads as "".
  return Utf8ToWide(name ? name : "");
}

AnsiString TSQLiteStatement::ColumnDeclType(int AIndex) const {
  const char* type = sqlite3_column_decltype(FHandle, AIndex);
  return type ? AnsiString(type) : AnsiString();
}

TADOValue TSQLiteStatement::Column(int AIndex) const {
  switch (sqlite3_column_type(FHandle, AIndex)) {
    case SQLITE_INTEGER:
      return static_cast<int64_t>(sqlite3_column_int64(FHandle, AIndex));
    case SQLITE_FLOAT:
      return sqlite3_column_double(FHandle, AIndex);
    case SQLITE_NULL:
      return std::monostate{};
    // Text and blob columns both read as text; the byte count is taken after sqlite3_column_text,
    // so it is the UTF-8 length and embedded zero bytes are kept.
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FHandle, AIndex));
      return Utf8ToWide(std::string_view(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(FHandle, AIndex))));
    }
  }
}

TSQLiteTransaction::TSQLiteTransaction(TSQLiteDatabase& ADatabase) : FDatabase(ADatabase) {
  // IMMEDIATE takes the write lock at once, so a file busy elsewhere fails here rather than at a
  // later write.
  FDatabase.Execute("BEGIN IMMEDIATE");
}

TSQLiteTransaction::~TSQLiteTransaction() {
  // A destructor must not throw, so the rollback runs without error checks.
  if (FOpen) sqlite3_exec(FDatabase.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void TSQLiteTransaction::Commit() {
  // FOpen is cleared only after COMMIT succeeds; a failing COMMIT raises and the destructor then
  // rolls back.
  FDatabase.Execute("COMMIT");
  FOpen = false;
}
