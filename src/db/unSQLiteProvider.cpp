#include "unSQLiteProvider.h"

#include "unAdoSql.h"
#include "unExceptions.h"
#include "unFormat.h"
#include "unKbFrameRows.h"

namespace {

TADORow ReadRow(const TSQLiteStatement& AStatement) {
  TADORow row(static_cast<size_t>(AStatement.ColumnCount()));
  for (size_t i = 0; i < row.size(); ++i) row[i] = AStatement.Column(static_cast<int>(i));
  return row;
}

}  // namespace

TSQLiteProvider::TSQLiteProvider(TSQLiteDatabase ADatabase) : FDatabase(std::move(ADatabase)) {}

TKbFrameRows& TSQLiteProvider::FrameRows() {
  if (!FFrameRows) FFrameRows = SQLiteFrameRows(FDatabase.get());
  return *FFrameRows;
}

TSQLiteStatement& TSQLiteProvider::Prepared(const std::string& ASql) {
  auto found = FStatements.find(ASql);
  if (found != FStatements.end()) return found->second;
  return FStatements.try_emplace(ASql, FDatabase.get(), ASql).first->second;
}

TADOTableShape TSQLiteProvider::OpenTable(const WideString& ATable) {
  TSQLiteStatement exists(FDatabase.get(),
                          "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
  exists.Bind(1, ATable);
  if (!exists.Step()) throw EDatabaseError(Format("Таблица \"%s\" не найдена"_ansi, {ATable}));
  TADOTableShape shape{ATable, {}, std::nullopt};
  TSQLiteStatement first(FDatabase.get(), "SELECT * FROM " + QuoteIdentifier(ATable) + " LIMIT 1");
  for (int i = 0; i < first.ColumnCount(); ++i) shape.Columns.push_back({first.ColumnName(i), first.ColumnDeclType(i)});
  if (first.Step()) shape.First = ReadRow(first);
  return shape;
}

std::optional<TADORow> TSQLiteProvider::Locate(const WideString& ATable, const WideString& AColumn,
                                               const TADOValue& AValue) {
  TSQLiteStatement& statement =
      Prepared("SELECT * FROM " + QuoteIdentifier(ATable) + " WHERE " + QuoteIdentifier(AColumn) + " = ?1 LIMIT 1");
  TStatementRun run(statement);
  statement.Bind(1, AValue);
  if (!statement.Step()) return std::nullopt;
  return ReadRow(statement);
}

TADOValue TSQLiteProvider::MaxValue(const WideString& ATable, const WideString& AColumn) {
  TSQLiteStatement& statement =
      Prepared("SELECT max(" + QuoteIdentifier(AColumn) + ") FROM " + QuoteIdentifier(ATable));
  TStatementRun run(statement);
  return statement.Step() ? statement.Column(0) : TADOValue{};
}

std::optional<TADORow> TSQLiteProvider::RunInsert(const std::string& ASql, const TADORow& AValues) {
  TSQLiteStatement& statement = Prepared(ASql);
  TStatementRun run(statement);
  for (size_t i = 0; i < AValues.size(); ++i) statement.Bind(static_cast<int>(i) + 1, AValues[i]);
  std::optional<TADORow> stored;
  if (statement.Step()) stored = ReadRow(statement);
  while (statement.Step()) {
  }
  return stored;
}

TADORow TSQLiteProvider::Insert(const WideString& ATable, const std::vector<WideString>& AColumns,
                                const TADORow& AValues) {
  std::optional<TADORow> stored = RunInsert(ADOInsertSql(ATable, AColumns, '?'), AValues);
  return stored ? std::move(*stored) : TADORow{};
}

TADORow TSQLiteProvider::InsertWithNewKey(const WideString& ATable, const WideString& AKey, int64_t AMinimum,
                                          const std::vector<WideString>& AColumns, const TADORow& AValues) {
  const std::string sql = ADONewKeyInsertSql(ATable, AKey, AColumns, '?', "max");
  return ADOInsertWithNewKey([&](const TADORow& AWith) { return RunInsert(sql, AWith); }, AKey, AMinimum, AValues);
}

void TSQLiteProvider::BeginTrans() {
  if (FTransaction) throw EDatabaseError("Транзакция уже начата"_ansi);
  FTransaction = std::make_unique<TSQLiteTransaction>(FDatabase.get());
}

void TSQLiteProvider::CommitTrans() {
  if (!FTransaction) throw EDatabaseError("Транзакция не начата"_ansi);
  FTransaction->Commit();
  FTransaction.reset();
}

void TSQLiteProvider::RollbackTrans() {
  if (!FTransaction) throw EDatabaseError("Транзакция не начата"_ansi);
  FTransaction.reset();
}
