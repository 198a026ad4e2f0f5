/*
 * Speaks to a PostgreSQL server through libpq, which is loaded on first use by LibPq. The
 * constructor connects with fixed timeouts and a statement timeout. Execute sends every parameter
 * as text and maps failures to EDatabaseLocked or EDatabaseError. Rows converts results into
 * TADOValues chosen by column type oid. OpenTable records each table's declared column types in
 * FColumnTypes, which Comparison later reads, so Locate casts integer columns only after OpenTable
 * has seen that table under the same name. FInTransaction tracks BEGIN and its end.
 */
#include "unPgProvider.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "unAdoSql.h"
#include "unExceptions.h"
#include "unFormat.h"
#include "unKbFrameRows.h"
#include "unKbWorkgroup.h"
#include "unLibPq.h"

namespace {

// Type oids of the built-in types read as numbers.
constexpr Oid Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, Float4Oid = 700, Float8Oid = 701, NumericOid = 1700;
// SQLSTATEs of a lock that could not be had.
constexpr std::string_view LockStates[] = {"55P03", "40P01", "40001"};
// The advisory lock of LockExclusive, the same in every program.
constexpr char ExclusiveLockKey[] = "7364512301";

// libpq's message on one line, without its trailing newline.
AnsiString OneLine(const char* AMessage) {
  // A null message gives "". Newlines and tabs become spaces and trailing spaces are dropped, so
  // "x\n" gives "x".
  std::string text = AMessage ? AMessage : "";
  for (char& c : text)
    if (c == '\n' || c == '\t') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return Utf8ToAnsi(text);
}

// Doubles are written in to_chars' shortest round-trip form, which fits in 32 characters. An empty
// value gives "", though Execute sends it as NULL.
std::string ParameterText(const TADOValue& AValue) {
  if (const auto* integer = std::get_if<int64_t>(&AValue)) return std::to_string(*integer);
  if (const auto* real = std::get_if<double>(&AValue)) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, *real).ptr;
    return std::string(buffer, end);
  }
  if (const auto* text = std::get_if<WideString>(&AValue)) return WideToUtf8(*text);
  return {};
}

TADOValue ColumnValue(pg_result* AResult, int ARow, int AColumn) {
  const TLibPq& pq = LibPq();
  // NULL is tested first because getvalue answers an empty string for it.
  if (pq.getisnull(AResult, ARow, AColumn)) return std::monostate{};
  const char* text = pq.getvalue(AResult, ARow, AColumn);
  switch (pq.ftype(AResult, AColumn)) {
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
      // Integers are parsed in base 10.
      return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
    case Float4Oid:
    case Float8Oid:
    case NumericOid: {
      double value = 0;
      // Text that from_chars cannot parse leaves 0. Numeric values lose digits beyond a double's
      // precision.
      std::from_chars(text, text + std::strlen(text), value);
      return value;
    }
    default:
      // Every other type, dates and booleans included, arrives as its text.
      return Utf8ToWide(text);
  }
}

// These are the names format_type prints, as stored by OpenTable.
bool IsIntegerType(const AnsiString& AType) { return AType == "smallint" || AType == "integer" || AType == "bigint"; }

}  // namespace

// Unlike DataBasePasswordSetting there is no default: an empty answer leaves the password to
// libpq.
WideString ServerPasswordSetting() {
  const char* value = std::getenv(DataBasePasswordVariable);
  return value && *value ? Utf8ToWide(value) : WideString();
}

void TPgResultCloser::operator()(pg_result* AResult) const noexcept { LibPq().clear(AResult); }

TPgProvider::TPgProvider(const WideString& AUri, const WideString& APassword) {
  const TLibPq& pq = LibPq();
  const std::string uri = WideToUtf8(AUri), password = WideToUtf8(APassword);
  const std::string timeout = std::to_string(ServerTimeoutSeconds);
  const std::string userTimeout = std::to_string(ServerTimeoutSeconds * 1000);
  // Later keywords override what the URI says; an empty password leaves the
  // choice to libpq.
  std::vector<const char*> keys{"dbname", "connect_timeout", "tcp_user_timeout", "keepalives", "client_encoding"};
  std::vector<const char*> values{uri.c_str(), timeout.c_str(), userTimeout.c_str(), "1", "UTF8"};
  if (!password.empty()) {
    keys.push_back("password");
    values.push_back(password.c_str());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  FConnection = pq.connectdbParams(keys.data(), values.data(), 1);
  // A failed connection still returns an object, so its message is read before finish releases it.
  if (pq.status(FConnection) != CONNECTION_OK) {
    const AnsiString cause = OneLine(pq.errorMessage(FConnection));
    pq.finish(FConnection);
    throw EDatabaseError(Format("Сервер БЗ \"%s\" недоступен: %s"_ansi, {DataBaseNameForDisplay(AUri), cause}));
  }
  // The constructor is throwing, so no destructor will run; the connection must be finished here.
  try {
    Execute("SET statement_timeout = " + std::to_string(ServerTimeoutSeconds * 1000));
  } catch (...) {
    pq.finish(FConnection);
    throw;
  }
}

TPgProvider::~TPgProvider() { LibPq().finish(FConnection); }

bool TPgProvider::Alive() const { return LibPq().status(FConnection) == CONNECTION_OK; }

TKbFrameRows& TPgProvider::FrameRows() {
  // Created once, on the first call, and tied to this provider.
  if (!FFrameRows) FFrameRows = ServerFrameRows(*this);
  return *FFrameRows;
}

// The session-level lock waits until it is free. Every program uses the same key, so they exclude
// each other.
void TPgProvider::LockExclusive() { Execute(std::string("SELECT pg_advisory_lock(") + ExclusiveLockKey + ")"); }

// Errors are swallowed to keep the noexcept promise.
void TPgProvider::UnlockExclusive() noexcept {
  try {
    Execute(std::string("SELECT pg_advisory_unlock(") + ExclusiveLockKey + ")");
  } catch (...) {
    // A lost connection has let the lock go with it.
  }
}

TPgResult TPgProvider::Execute(const std::string& ASql, const TADORow& AParams) {
  const TLibPq& pq = LibPq();
  std::vector<std::string> texts;
  std::vector<const char*> values;
  // Reserving first keeps earlier c_str pointers valid while later texts are pushed.
  texts.reserve(AParams.size());
  for (const TADOValue& value : AParams) {
    texts.push_back(ParameterText(value));
    values.push_back(std::holds_alternative<std::monostate>(value) ? nullptr : texts.back().c_str());
  }
  // Null types let the server infer each parameter's type; the final 0 asks for text results.
  TPgResult result(pq.execParams(FConnection, ASql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                  nullptr, nullptr, 0));
  const ExecStatusType status = pq.resultStatus(result.get());
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
  // When no result comes back, the SQLSTATE is absent and the message comes from the connection.
  const char* state = result ? pq.resultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
  const AnsiString message = OneLine(result ? pq.resultErrorMessage(result.get()) : pq.errorMessage(FConnection));
  // These are the lock-not-available, deadlock and serialization-failure states.
  if (state && std::find(std::begin(LockStates), std::end(LockStates), state) != std::end(LockStates))
    throw EDatabaseLocked(message);
  // The connection status is checked only after a failure, to tell a lost connection from a bad
  // statement.
  if (!Alive()) throw EDatabaseError(Format("Соединение с сервером БЗ потеряно: %s"_ansi, {message}));
  throw EDatabaseError(message);
}

std::vector<TADORow> TPgProvider::Rows(pg_result* AResult) {
  const TLibPq& pq = LibPq();
  // Rows are sized from ntuples, and each gets nfields values.
  std::vector<TADORow> rows(static_cast<size_t>(pq.ntuples(AResult)));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < pq.nfields(AResult); ++c) rows[r].push_back(ColumnValue(AResult, r, c));
  return rows;
}

TADOTableShape TPgProvider::OpenTable(const WideString& ATable) {
  const TLibPq& pq = LibPq();
  // Matches ordinary and partitioned tables of the current schema, ignoring letter case. Names
  // differing only in case sort together, and the first wins.
  const TPgResult columns = Execute(
      "SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_class c "
      "JOIN pg_attribute a ON a.attrelid = c.oid "
      "WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) AND c.relkind IN ('r', "
      "'p') "
      "AND lower(c.relname) = lower($1) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY c.relname, a.attnum",
      {ATable});
  if (pq.ntuples(columns.get()) == 0) throw EDatabaseError(Format("Таблица \"%s\" не найдена"_ansi, {ATable}));
  TADOTableShape shape{Utf8ToWide(pq.getvalue(columns.get(), 0, 0)), {}, std::nullopt};
  // operator[] creates the entry, keyed by the catalog's exact name.
  auto& types = FColumnTypes[shape.Name];
  for (int r = 0; r < pq.ntuples(columns.get()); ++r) {
    // The loop stops at the first row of another table.
    if (Utf8ToWide(pq.getvalue(columns.get(), r, 0)) != shape.Name) break;
    const TADOColumn column{Utf8ToWide(pq.getvalue(columns.get(), r, 1)), pq.getvalue(columns.get(), r, 2)};
    types[column.Name] = column.DeclaredType;
    shape.Columns.push_back(column);
  }
  // LIMIT 1 with no ORDER BY takes any one row as the sample.
  std::vector<TADORow> first = Rows(Execute("SELECT * FROM " + QuoteIdentifier(shape.Name) + " LIMIT 1").get());
  if (!first.empty()) shape.First = std::move(first[0]);
  return shape;
}

// An integer column meets its value as a 64-bit integer: a value beyond the
// column's range finds no row instead of failing, and the key's index still
// serves the look-up.
std::string TPgProvider::Comparison(const WideString& ATable, const WideString& AColumn) const {
  // The look-up uses ATable as passed; another letter case finds no types and so no cast. An
  // integer "Id" gives "\"Id\" = $1::bigint".
  const auto table = FColumnTypes.find(ATable);
  const bool integer =
      table != FColumnTypes.end() && table->second.contains(AColumn) && IsIntegerType(table->second.at(AColumn));
  return QuoteIdentifier(AColumn) + (integer ? " = $1::bigint" : " = $1");
}

std::optional<TADORow> TPgProvider::Locate(const WideString& ATable, const WideString& AColumn,
                                           const TADOValue& AValue) {
  // Only the first matching row is returned.
  std::vector<TADORow> rows =
      Rows(Execute("SELECT * FROM " + QuoteIdentifier(ATable) + " WHERE " + Comparison(ATable, AColumn) + " LIMIT 1",
                   {AValue})
               .get());
  if (rows.empty()) return std::nullopt;
  return std::move(rows[0]);
}

TADOValue TPgProvider::MaxValue(const WideString& ATable, const WideString& AColumn) {
  std::vector<TADORow> rows =
      Rows(Execute("SELECT max(" + QuoteIdentifier(AColumn) + ") FROM " + QuoteIdentifier(ATable)).get());
  // An empty table yields a NULL maximum, which becomes an empty value.
  return rows.empty() ? TADOValue{} : rows[0][0];
}

TADORow TPgProvider::Insert(const WideString& ATable, const std::vector<WideString>& AColumns, const TADORow& AValues) {
  std::vector<TADORow> rows = Rows(Execute(ADOInsertSql(ATable, AColumns, '$'), AValues).get());
  return rows.empty() ? TADORow{} : std::move(rows[0]);
}

// Read committed: a key taken by a program that committed meanwhile makes
// the insert do nothing, and the next try sees that row.
TADORow TPgProvider::InsertWithNewKey(const WideString& ATable, const WideString& AKey, int64_t AMinimum,
                                      const std::vector<WideString>& AColumns, const TADORow& AValues) {
  // "greatest" is the PostgreSQL function the shared SQL builder writes. An attempt that returns
  // no row gives nullopt.
  const std::string sql = ADONewKeyInsertSql(ATable, AKey, AColumns, '$', "greatest");
  const auto attempt = [&](const TADORow& AWith) -> std::optional<TADORow> {
    std::vector<TADORow> rows = Rows(Execute(sql, AWith).get());
    if (rows.empty()) return std::nullopt;
    return std::move(rows[0]);
  };
  return ADOInsertWithNewKey(attempt, AKey, AMinimum, AValues);
}

void TPgProvider::BeginTrans() {
  if (FInTransaction) throw EDatabaseError("Транзакция уже начата"_ansi);
  Execute("BEGIN");
  // The flag is set only after BEGIN succeeds.
  FInTransaction = true;
}

void TPgProvider::CommitTrans() {
  if (!FInTransaction) throw EDatabaseError("Транзакция не начата"_ansi);
  // The flag is cleared before COMMIT runs, so even a failing COMMIT leaves BeginTrans allowed
  // again.
  FInTransaction = false;
  Execute("COMMIT");
}

void TPgProvider::RollbackTrans() {
  if (!FInTransaction) throw EDatabaseError("Транзакция не начата"_ansi);
  // As in CommitTrans, a failing ROLLBACK still clears the flag.
  FInTransaction = false;
  Execute("ROLLBACK");
}
