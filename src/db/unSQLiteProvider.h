// The ADO provider of an SQLite file. Statements are prepared once per
// connection and kept.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "unAdoProvider.h"
#include "unKbFrameRows.h"

class TSQLiteProvider : public TADOProvider {
 public:
  explicit TSQLiteProvider(TSQLiteDatabase ADatabase);

  TADOTableShape OpenTable(const WideString& ATable) override;
  std::optional<TADORow> Locate(const WideString& ATable, const WideString& AColumn,
                                const TADOValue& AValue) override;
  TADOValue MaxValue(const WideString& ATable, const WideString& AColumn) override;
  TADORow Insert(const WideString& ATable, const std::vector<WideString>& AColumns, const TADORow& AValues) override;
  TADORow InsertWithNewKey(const WideString& ATable, const WideString& AKey, int64_t AMinimum,
                           const std::vector<WideString>& AColumns, const TADORow& AValues) override;
  void BeginTrans() override;
  void CommitTrans() override;
  void RollbackTrans() override;
  bool InTransaction() const override { return FTransaction != nullptr; }
  TKbFrameRows& FrameRows() override;

 private:
  TSQLiteStatement& Prepared(const std::string& ASql);
  // Runs an insert ... RETURNING *; the row, or none when it inserted nothing.
  std::optional<TADORow> RunInsert(const std::string& ASql, const TADORow& AValues);

  TSQLiteDatabase FDatabase;
  std::map<std::string, TSQLiteStatement> FStatements;
  std::unique_ptr<TSQLiteTransaction> FTransaction;
  std::unique_ptr<TKbFrameRows> FFrameRows;
};
