/*
 * Implements a table dataset over the connection's provider. Open asks the provider for the
 * table's shape, builds one TADOField per column and makes the first row current; Locate replaces
 * the current row. Insert starts a pending row, field setters fill it and mark their columns, and
 * Post or PostWithNewKey send only the marked columns and make the stored row current. Fields read
 * through the table, from the pending row while inserting and from the current row otherwise.
 */
#include "unAdoTable.h"

#include <cmath>
#include <limits>

#include "unExceptions.h"
#include "unFormat.h"

namespace {

// The integer range Jet keeps for a declared column type, none for others.
std::optional<std::pair<int64_t, int64_t>> JetIntegerRange(const AnsiString& ADeclaredType) {
  // The type name ends at the first space or parenthesis and is compared upper-cased: "long
  // integer" gives LONG with a 32-bit range, "SHORT(5)" gives SHORT with a 16-bit range.
  const AnsiString type = AnsiUpperCase(ADeclaredType.substr(0, ADeclaredType.find_first_of(" (")));
  if (type == "LONG" || type == "COUNTER")
    return std::pair<int64_t, int64_t>{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  if (type == "SHORT")
    return std::pair<int64_t, int64_t>{std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
  return std::nullopt;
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

// Reading raises when the table is closed or has no current row.
const TADOValue& TADOField::Value() const { return FTable.FieldValue(FIndex); }

bool TADOField::IsNull() const { return std::holds_alternative<std::monostate>(Value()); }

int64_t TADOField::AsLargeInt() const {
  const TADOValue& value = Value();
  if (const auto* integer = std::get_if<int64_t>(&value)) return *integer;
  if (const auto* real = std::get_if<double>(&value)) {
    // The negated form also rejects NaN; llround rounds halves away from zero, so 2.5 gives 3.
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
  // A null value reads as 0.
  return 0;
}

void TADOField::SetAsLargeInt(int64_t AValue) {
  // Only Jet integer types are checked: 40000 in a SHORT column raises.
  if (FRange && (AValue < FRange->first || AValue > FRange->second))
    throw EDatabaseError(Format("Значение %d вне допустимых границ поля \"%s\""_ansi, {AValue, FName}));
  Assign(AValue);
}

int32_t TADOField::AsInteger() const {
  const int64_t value = AsLargeInt();
  // 3000000000 stored in a LONG-free column still raises here.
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
  // A null value reads as time 0.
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

// Assignment outside insert state raises. Marking the column makes Post send it, so Clear sends an
// explicit NULL instead of leaving the column's default.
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
  // The table closes before it changes connection, so no fields outlive their provider; the
  // destructor passes null so a destroyed table never stays in a connection's list.
  if (AConnection == FConnection) return;
  Close();
  if (FConnection) FConnection->DetachTable(this);
  FConnection = AConnection;
  if (FConnection) FConnection->AttachTable(this);
}

void TADOTable::SetTableName(WideString AName) {
  // A name change while open would leave FStoredName and the fields of the old table.
  if (Active()) throw EDatabaseError(Format("Таблица \"%s\" открыта"_ansi, {FTableName}));
  FTableName = std::move(AName);
}

void TADOTable::Open() {
  if (Active()) return;
  if (!FConnection) throw EDatabaseError(Format("Соединение для таблицы \"%s\" не задано"_ansi, {FTableName}));
  // FStoredName keeps the name as the provider stored it for later provider calls; FTableName
  // stays as given and appears in messages.
  TADOTableShape shape = FConnection->Provider().OpenTable(FTableName);
  FStoredName = std::move(shape.Name);
  for (TADOColumn& column : shape.Columns)
    FFields.emplace_back(new TADOField(*this, FFields.size(), std::move(column.Name), std::move(column.DeclaredType)));
  // A table with no rows keeps an all-null current row and FHasRow false.
  FRow.assign(FFields.size(), std::monostate{});
  FHasRow = shape.First.has_value();
  if (FHasRow) FRow = std::move(*shape.First);
  FState = TDataSetState::dsBrowse;
}

void TADOTable::Close() noexcept {
  // Destroying the fields leaves pointers from FindField or FieldByName dangling.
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

void TADOTable::CheckActive() const {
  if (!Active()) throw EDatabaseError(Format("Таблица \"%s\" не открыта"_ansi, {FTableName}));
}

TADOProvider& TADOTable::Provider() const {
  if (!FConnection) throw EDatabaseError(Format("Соединение для таблицы \"%s\" не задано"_ansi, {FTableName}));
  return FConnection->Provider();
}

const TADOValue& TADOTable::FieldValue(size_t AIndex) const {
  CheckActive();
  // While inserting, fields show the pending values even with no current row.
  if (FState == TDataSetState::dsInsert) return FPending[AIndex];
  if (!FHasRow) throw EDatabaseError(Format("В таблице \"%s\" нет текущей записи"_ansi, {FTableName}));
  return FRow[AIndex];
}

TADOField* TADOTable::FindField(std::u16string_view AName) {
  // An exact match wins over a match without case, so "Id" finds "Id" even when "ID" also exists.
  // A closed table has no fields and answers null.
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
  // Locate ends any insert; when nothing matches, the previous current row stays.
  Cancel();
  std::optional<TADORow> row = Provider().Locate(FStoredName, field.FieldName(), AValue);
  if (!row) return false;
  FRow = std::move(*row);
  FHasRow = true;
  return true;
}

TADOValue TADOTable::MaxValue(std::u16string_view AField) {
  const TADOField& field = FieldByName(AField);
  // The provider answers null for an empty table.
  return Provider().MaxValue(FStoredName, field.FieldName());
}

void TADOTable::Insert() {
  CheckActive();
  if (FReadOnly) throw EDatabaseError(Format("Таблица \"%s\" открыта только для чтения"_ansi, {FTableName}));
  // Every Insert starts with all values null and unassigned, dropping earlier assignments.
  FPending.assign(FFields.size(), std::monostate{});
  FAssigned.assign(FFields.size(), false);
  FState = TDataSetState::dsInsert;
}

std::vector<WideString> TADOTable::AssignedColumns(TADOValue* ASkipped, TADORow& AValues) const {
  std::vector<WideString> columns;
  for (size_t i = 0; i < FFields.size(); ++i) {
    // The key's pending slot is skipped by address, so its value never reaches the insert; values
    // follow field order, matching the column names.
    if (!FAssigned[i] || &FPending[i] == ASkipped) continue;
    columns.push_back(FFields[i]->FieldName());
    AValues.push_back(FPending[i]);
  }
  return columns;
}

// The row as stored (defaults included) becomes current once the insert
// has committed.
void TADOTable::Stored(TADORow ARow) {
  // The returned row is padded with nulls or trimmed to the field count.
  ARow.resize(FFields.size());
  FRow = std::move(ARow);
  FHasRow = true;
  FState = TDataSetState::dsBrowse;
}

void TADOTable::Post() {
  CheckActive();
  // Post outside insert state does nothing; with nothing assigned the row takes only defaults.
  if (FState != TDataSetState::dsInsert) return;
  TADORow values;
  const std::vector<WideString> columns = AssignedColumns(nullptr, values);
  Stored(Provider().Insert(FStoredName, columns, values));
}

void TADOTable::PostWithNewKey(std::u16string_view AKeyField, int64_t AMinimum) {
  CheckActive();
  if (FState != TDataSetState::dsInsert)
    throw EDatabaseError(Format("Таблица \"%s\" не в режиме добавления записи"_ansi, {FTableName}));
  TADOField& key = FieldByName(AKeyField);
  TADORow values;
  // A value the caller assigned to the key is ignored; the database chooses the key.
  const std::vector<WideString> columns = AssignedColumns(&FPending[key.FIndex], values);
  Stored(Provider().InsertWithNewKey(FStoredName, key.FieldName(), AMinimum, columns, values));
}

void TADOTable::Cancel() noexcept {
  // Cancel keeps the current row; the pending values stay unused until the next Insert clears
  // them.
  if (FState == TDataSetState::dsInsert) FState = TDataSetState::dsBrowse;
}
