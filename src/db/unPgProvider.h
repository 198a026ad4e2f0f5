// The ADO provider of a PostgreSQL server, through libpq. A connection
// attempt gives up after 2 s and every statement after 2 s (a lost server
// as well, through the TCP user timeout), so no caller waits longer on one
// call. The password is handed to libpq apart from the URI; when it is
// empty, libpq's own conventions apply (~/.pgpass, PGPASSFILE, a service
// file). Messages never hold the password.
#pragma once

#include <map>
#include <memory>

#include "unAdoProvider.h"
#include "unKbFrameRows.h"
#include "unServerAddress.h"

struct pg_conn;
struct pg_result;

// The password for the server: the setting DataBasePassword when it is set
// (VX_DATABASE_PASSWORD), else "" so that libpq's conventions apply. The
// built-in default belongs to the workgroup file and never goes to a server.
WideString ServerPasswordSetting();

// How long a connection attempt or a statement may take, in seconds.
inline constexpr int ServerTimeoutSeconds = 2;

struct TPgResultCloser {
  void operator()(pg_result* AResult) const noexcept;
};
using TPgResult = std::unique_ptr<pg_result, TPgResultCloser>;

class TPgProvider : public TADOProvider {
 public:
  // Raises EDatabaseError naming the cause when the server cannot be reached
  // or refuses the login.
  TPgProvider(const WideString& AUri, const WideString& APassword);
  ~TPgProvider() override;
  TPgProvider(const TPgProvider&) = delete;
  TPgProvider& operator=(const TPgProvider&) = delete;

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
  bool InTransaction() const override { return FInTransaction; }
  bool Alive() const override;
  // An advisory lock of the session; waiting for it ends with the statement
  // timeout.
  void LockExclusive() override;
  void UnlockExclusive() noexcept override;
  TKbFrameRows& FrameRows() override;

  // Runs one statement with its parameters bound; raises on failure.
  TPgResult Execute(const std::string& ASql, const TADORow& AParams = {});
  // The rows of a result, converted by column type.
  static std::vector<TADORow> Rows(pg_result* AResult);

 private:
  std::string Comparison(const WideString& ATable, const WideString& AColumn) const;

  pg_conn* FConnection = nullptr;
  bool FInTransaction = false;
  std::map<WideString, std::map<WideString, AnsiString>> FColumnTypes;  // by table, by column
  std::unique_ptr<TKbFrameRows> FFrameRows;
};
