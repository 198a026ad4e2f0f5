#include "unSQLite.h"

#include <sqlite3.h>

#include "unExceptions.h"

std::string QuoteIdentifier(std::u16string_view AName) {
  std::string result = "\"";
  for (char c : WideToUtf8(AName)) {
    if (c == '"') result += '"';
    result += c;
  }
  result += '"';
  return result;
}

// close_v2 defers the close until the last statement is finalized.
void TSQLiteCloser::operator()(sqlite3* ADatabase) const noexcept { sqlite3_close_v2(ADatabase); }

TSQLiteDatabase OpenSQLite(const std::string& ASysPath, int AFlags) {
  sqlite3* handle = nullptr;
  const int opened = sqlite3_open_v2(ASysPath.c_str(), &handle, AFlags, nullptr);
  TSQLiteDatabase database(handle);
  if (opened != SQLITE_OK) RaiseSQLite(handle);
  sqlite3_extended_result_codes(handle, 1);
  return database;
}

namespace {

[[noreturn]] void RaiseSQLiteError(int AExtendedCode, const char* AMessage) {
  if ((AExtendedCode & 0xff) == SQLITE_BUSY) throw EDatabaseLocked(Utf8ToAnsi(AMessage));
  throw EDatabaseError(Utf8ToAnsi(AMessage));
}

}  // namespace

void RaiseSQLite(sqlite3* ADatabase) {
  if (!ADatabase) RaiseSQLiteError(SQLITE_NOMEM, "out of memory");
  RaiseSQLiteError(sqlite3_extended_errcode(ADatabase), sqlite3_errmsg(ADatabase));
}

void ExecuteSQLite(sqlite3* ADatabase, const std::string& ASql) {
  if (sqlite3_exec(ADatabase, ASql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) RaiseSQLite(ADatabase);
}

TSQLiteStatement::TSQLiteStatement(sqlite3* ADatabase, std::string_view ASql) : FDatabase(ADatabase) {
  if (sqlite3_prepare_v3(ADatabase, ASql.data(), static_cast<int>(ASql.size()), SQLITE_PREPARE_PERSISTENT, &FHandle,
                         nullptr) != SQLITE_OK)
    RaiseSQLite(ADatabase);
}

TSQLiteStatement::~TSQLiteStatement() { sqlite3_finalize(FHandle); }

TSQLiteStatement& TSQLiteStatement::Bind(int AIndex, const TADOValue& AValue) {
  int rc = SQLITE_OK;
  if (const auto* integer = std::get_if<int64_t>(&AValue)) {
    rc = sqlite3_bind_int64(FHandle, AIndex, *integer);
  } else if (const auto* real = std::get_if<double>(&AValue)) {
    rc = sqlite3_bind_double(FHandle, AIndex, *real);
  } else if (const auto* text = std::get_if<WideString>(&AValue)) {
    const std::string utf8 = WideToUtf8(*text);
    rc = sqlite3_bind_text(FHandle, AIndex, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
  } else {
    rc = sqlite3_bind_null(FHandle, AIndex);
  }
  if (rc != SQLITE_OK) RaiseSQLite(FDatabase);
  return *this;
}

TSQLiteStatement& TSQLiteStatement::BindBlob(int AIndex, std::string_view ABytes) {
  if (sqlite3_bind_blob(FHandle, AIndex, ABytes.data(), static_cast<int>(ABytes.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK)
    RaiseSQLite(FDatabase);
  return *this;
}

bool TSQLiteStatement::Step() {
  const int rc = sqlite3_step(FHandle);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The error belongs to the failed step; take it before the reset.
  const int code = sqlite3_extended_errcode(FDatabase);
  const std::string message = sqlite3_errmsg(FDatabase);
  Reset();
  RaiseSQLiteError(code, message.c_str());
}

void TSQLiteStatement::Reset() noexcept {
  sqlite3_reset(FHandle);
  sqlite3_clear_bindings(FHandle);
}

int TSQLiteStatement::ColumnCount() const { return sqlite3_column_count(FHandle); }

WideString TSQLiteStatement::ColumnName(int AIndex) const {
  const char* name = sqlite3_column_name(FHandle, AIndex);
  return Utf8ToWide(name ? name : "");
}

AnsiString TSQLiteStatement::ColumnDeclType(int AIndex) const {
  const char* type = sqlite3_column_decltype(FHandle, AIndex);
  return type ? AnsiString(type) : AnsiString();
}

TADOValue TSQLiteStatement::Column(int AIndex) const {
  switch (sqlite3_column_type(FHandle, AIndex)) {
    case SQLITE_INTEGER:
      return ColumnInteger(AIndex);
    case SQLITE_FLOAT:
      return ColumnFloat(AIndex);
    case SQLITE_NULL:
      return std::monostate{};
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FHandle, AIndex));
      return Utf8ToWide(std::string_view(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(FHandle, AIndex))));
    }
  }
}

int64_t TSQLiteStatement::ColumnInteger(int AIndex) const { return sqlite3_column_int64(FHandle, AIndex); }

double TSQLiteStatement::ColumnFloat(int AIndex) const { return sqlite3_column_double(FHandle, AIndex); }

AnsiString TSQLiteStatement::ColumnText(int AIndex) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FHandle, AIndex));
  return text ? Utf8ToAnsi(text) : AnsiString();
}

std::string TSQLiteStatement::ColumnBlob(int AIndex) const {
  const void* bytes = sqlite3_column_blob(FHandle, AIndex);
  if (bytes == nullptr) return {};
  return std::string(static_cast<const char*>(bytes), static_cast<size_t>(sqlite3_column_bytes(FHandle, AIndex)));
}

TSQLiteTransaction::TSQLiteTransaction(sqlite3* ADatabase) : FDatabase(ADatabase) {
  ExecuteSQLite(FDatabase, "BEGIN IMMEDIATE");
}

TSQLiteTransaction::~TSQLiteTransaction() {
  if (FOpen) sqlite3_exec(FDatabase, "ROLLBACK", nullptr, nullptr, nullptr);
}

void TSQLiteTransaction::Commit() {
  ExecuteSQLite(FDatabase, "COMMIT");
  FOpen = false;
}
