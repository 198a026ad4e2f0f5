#include "unAdoTable.h"

#include <cmath>
#include <limits>

#include "unExceptions.h"
#include "unFormat.h"

namespace {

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

// The integer range Jet keeps for a declared column type, none for others.
std::optional<std::pair<int64_t, int64_t>> JetIntegerRange(const AnsiString& ADeclaredType) {
  const AnsiString type = AnsiUpperCase(ADeclaredType.substr(0, ADeclaredType.find_first_of(" (")));
  if (type == "LONG" || type == "COUNTER")
    return std::pair<int64_t, int64_t>{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  if (type == "SHORT")
    return std::pair<int64_t, int64_t>{std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
  return std::nullopt;
}

std::string ColumnList(const std::vector<std::unique_ptr<TADOField>>& AFields, const std::vector<bool>& AAssigned,
                       std::string& AParameters) {
  std::string columns;
  int number = 0;
  for (size_t i = 0; i < AFields.size(); ++i) {
    if (!AAssigned[i]) continue;
    if (number++ > 0) {
      columns += ", ";
      AParameters += ", ";
    }
    columns += QuoteIdentifier(AFields[i]->FieldName());
    AParameters += "?" + std::to_string(number);
  }
  return columns;
}

}  // namespace

// ---------------------------------------------------------------------------
// TADOField

TADOField::TADOField(TADOTable& ATable, size_t AIndex, WideString AName, AnsiString ADeclaredType)
    : FTable(ATable),
      FIndex(AIndex),
      FName(std::move(AName)),
      FDeclaredType(std::move(ADeclaredType)),
      FRange(JetIntegerRange(FDeclaredType)) {}

const TADOValue& TADOField::Value() const { return FTable.FieldValue(FIndex); }

bool TADOField::IsNull() const { return std::holds_alternative<std::monostate>(Value()); }

int64_t TADOField::AsLargeInt() const {
  const TADOValue& value = Value();
  if (const auto* integer = std::get_if<int64_t>(&value)) return *integer;
  if (const auto* real = std::get_if<double>(&value)) {
    if (!(std::fabs(*real) < 9.2e18))
      throw EConvertError(Format("Значение поля \"%s\" не является целым"_ansi, {FName}));
    return std::llround(*real);
  }
  if (const auto* text = std::get_if<WideString>(&value)) {
    int64_t result = 0;
    if (!TryStrToInt64(*text, result))
      throw EConvertError(Format("\"%s\" не является целым числом"_ansi, {*text}));
    return result;
  }
  return 0;
}

void TADOField::SetAsLargeInt(int64_t AValue) {
  if (FRange && (AValue < FRange->first || AValue > FRange->second))
    throw EDatabaseError(Format("Значение %d вне допустимых границ поля \"%s\""_ansi, {AValue, FName}));
  Assign(AValue);
}

int32_t TADOField::AsInteger() const {
  const int64_t value = AsLargeInt();
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    throw EConvertError(Format("Значение %d поля \"%s\" не умещается в 32 бита"_ansi, {value, FName}));
  return static_cast<int32_t>(value);
}

TDateTime TADOField::AsDateTime() const {
  const TADOValue& value = Value();
  if (const auto* real = std::get_if<double>(&value)) return *real;
  if (const auto* integer = std::get_if<int64_t>(&value)) return static_cast<TDateTime>(*integer);
  if (const auto* text = std::get_if<WideString>(&value)) {
    TDateTime result = 0;
    if (!TryStrToDateTime(*text, result)) throw EConvertError(Format("\"%s\" не является датой"_ansi, {*text}));
    return result;
  }
  return 0;
}

void TADOField::SetAsDateTime(TDateTime AValue) { Assign(AValue); }

WideString TADOField::AsString() const {
  const TADOValue& value = Value();
  if (const auto* text = std::get_if<WideString>(&value)) return *text;
  if (const auto* integer = std::get_if<int64_t>(&value)) return IntToWide(*integer);
  if (const auto* real = std::get_if<double>(&value)) return AnsiToWide(FloatToStr(*real));
  return {};
}

void TADOField::SetAsString(const WideString& AValue) { Assign(AValue); }

void TADOField::Clear() { Assign(std::monostate{}); }

void TADOField::Assign(TADOValue AValue) {
  if (FTable.FState != TDataSetState::dsInsert)
    throw EDatabaseError(Format("Таблица \"%s\" не в режиме добавления записи"_ansi, {FTable.FTableName}));
  FTable.FPending[FIndex] = std::move(AValue);
  FTable.FAssigned[FIndex] = true;
}

// ---------------------------------------------------------------------------
// TADOTable

TADOTable::~TADOTable() { SetConnection(nullptr); }

void TADOTable::SetConnection(TADOConnection* AConnection) {
  if (AConnection == FConnection) return;
  Close();
  if (FConnection) FConnection->DetachTable(this);
  FConnection = AConnection;
  if (FConnection) FConnection->AttachTable(this);
}

void TADOTable::SetTableName(WideString AName) {
  if (Active()) throw EDatabaseError(Format("Таблица \"%s\" открыта"_ansi, {FTableName}));
  FTableName = std::move(AName);
}

void TADOTable::Open() {
  if (Active()) return;
  if (!FConnection) throw EDatabaseError(Format("Соединение для таблицы \"%s\" не задано"_ansi, {FTableName}));
  sqlite3* database = FConnection->Database();
  TSQLiteStatement exists(database, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
  exists.Bind(1, FTableName);
  if (!exists.Step()) throw EDatabaseError(Format("Таблица \"%s\" не найдена"_ansi, {FTableName}));
  try {
    TSQLiteStatement first(database, "SELECT * FROM " + QuoteIdentifier(FTableName) + " LIMIT 1");
    LoadColumns(first);
    FHasRow = first.Step();
    if (FHasRow) ReadRow(first);
    FState = TDataSetState::dsBrowse;
  } catch (...) {
    Close();
    throw;
  }
}

void TADOTable::Close() noexcept {
  FLocateStatements.clear();
  FInsertStatements.clear();
  FFields.clear();
  FRow.clear();
  FPending.clear();
  FAssigned.clear();
  FHasRow = false;
  FState = TDataSetState::dsInactive;
}

void TADOTable::SetActive(bool AValue) {
  if (AValue)
    Open();
  else
    Close();
}

void TADOTable::LoadColumns(TSQLiteStatement& AStatement) {
  const int count = AStatement.ColumnCount();
  for (int i = 0; i < count; ++i)
    FFields.emplace_back(new TADOField(*this, FFields.size(), AStatement.ColumnName(i), AStatement.ColumnDeclType(i)));
  FRow.assign(FFields.size(), std::monostate{});
}

void TADOTable::ReadRow(const TSQLiteStatement& AStatement) {
  for (size_t i = 0; i < FRow.size(); ++i) FRow[i] = AStatement.Column(static_cast<int>(i));
}

void TADOTable::CheckActive() const {
  if (!Active()) throw EDatabaseError(Format("Таблица \"%s\" не открыта"_ansi, {FTableName}));
}

const TADOValue& TADOTable::FieldValue(size_t AIndex) const {
  CheckActive();
  if (FState == TDataSetState::dsInsert) return FPending[AIndex];
  if (!FHasRow) throw EDatabaseError(Format("В таблице \"%s\" нет текущей записи"_ansi, {FTableName}));
  return FRow[AIndex];
}

TADOField* TADOTable::FindField(std::u16string_view AName) {
  for (auto& field : FFields)
    if (field->FieldName() == AName) return field.get();
  const WideString name = WideUpperCase(AName);
  for (auto& field : FFields)
    if (WideUpperCase(field->FieldName()) == name) return field.get();
  return nullptr;
}

TADOField& TADOTable::FieldByName(std::u16string_view AName) {
  CheckActive();
  if (TADOField* field = FindField(AName)) return *field;
  throw EDatabaseError(Format("Поле \"%s\" не найдено в таблице \"%s\""_ansi, {WideString(AName), FTableName}));
}

bool TADOTable::Locate(std::u16string_view AKeyField, const TADOValue& AValue) {
  TADOField& field = FieldByName(AKeyField);
  Cancel();
  TSQLiteStatement& statement = LocateStatement(field);
  TStatementRun run(statement);
  statement.Bind(1, AValue);
  if (!statement.Step()) return false;
  ReadRow(statement);
  FHasRow = true;
  return true;
}

TADOValue TADOTable::MaxValue(std::u16string_view AField) {
  const TADOField& field = FieldByName(AField);
  TSQLiteStatement statement(FConnection->Database(), "SELECT max(" + QuoteIdentifier(field.FieldName()) +
                                                          ") FROM " + QuoteIdentifier(FTableName));
  return statement.Step() ? statement.Column(0) : TADOValue{};
}

TSQLiteStatement& TADOTable::LocateStatement(const TADOField& AField) {
  auto found = FLocateStatements.find(AField.FIndex);
  if (found != FLocateStatements.end()) return found->second;
  const std::string sql = "SELECT * FROM " + QuoteIdentifier(FTableName) + " WHERE " +
                          QuoteIdentifier(AField.FieldName()) + " = ?1 LIMIT 1";
  return FLocateStatements.try_emplace(AField.FIndex, FConnection->Database(), sql).first->second;
}

void TADOTable::Insert() {
  CheckActive();
  if (FReadOnly) throw EDatabaseError(Format("Таблица \"%s\" открыта только для чтения"_ansi, {FTableName}));
  FPending.assign(FFields.size(), std::monostate{});
  FAssigned.assign(FFields.size(), false);
  FState = TDataSetState::dsInsert;
}

void TADOTable::Post() {
  CheckActive();
  if (FState != TDataSetState::dsInsert) return;
  TSQLiteStatement& statement = InsertStatement();
  TStatementRun run(statement);
  int parameter = 1;
  for (size_t i = 0; i < FFields.size(); ++i)
    if (FAssigned[i]) statement.Bind(parameter++, FPending[i]);
  // The row as stored (defaults included) becomes current once the insert
  // has committed.
  std::vector<TADOValue> stored(FFields.size());
  if (statement.Step())
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = statement.Column(static_cast<int>(i));
  while (statement.Step()) {
  }
  FRow = std::move(stored);
  FHasRow = true;
  FState = TDataSetState::dsBrowse;
}

TSQLiteStatement& TADOTable::InsertStatement() {
  auto found = FInsertStatements.find(FAssigned);
  if (found != FInsertStatements.end()) return found->second;
  std::string parameters;
  const std::string columns = ColumnList(FFields, FAssigned, parameters);
  std::string sql = "INSERT INTO " + QuoteIdentifier(FTableName);
  sql += columns.empty() ? " DEFAULT VALUES" : " (" + columns + ") VALUES (" + parameters + ")";
  sql += " RETURNING *";
  return FInsertStatements.try_emplace(FAssigned, FConnection->Database(), sql).first->second;
}

void TADOTable::Cancel() noexcept {
  if (FState == TDataSetState::dsInsert) FState = TDataSetState::dsBrowse;
}
