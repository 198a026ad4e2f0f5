// The ADO connection. A connection string is "key=value" pairs separated by
// ";" (keys without regard to case; a value may be quoted with " or ').
//
// The provider "PostgreSQL" connects to the server of the connection URI in
// "Data Source" (postgresql://...), with "Password" when it is given and
// libpq's own conventions otherwise (see unPgProvider.h).
//
// The provider "Microsoft.Jet.OLEDB.4.0" opens the
// existing SQLite file named by "Data Source" and never creates one. "Mode"
// containing "Write" (or no "Mode") opens for writing, "Read" for reading.
// "User ID" and "Password" must match an account of the workgroup file named
// by "Jet OLEDB:System database"; without one, only the default account
// ("Admin", empty password) is admitted. No message ever quotes the
// connection string.
//
// Committed changes survive a crash of the program: the file is kept in
// write-ahead-log mode, whose commits are in the operating system's hands
// before the call returns.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "unAdoProvider.h"

inline constexpr char16_t JetProviderName[] = u"Microsoft.Jet.OLEDB.4.0";
inline constexpr char16_t ServerProviderName[] = u"PostgreSQL";

// Raises EDatabaseError naming the file and its fault when AFileName cannot
// be a database file: missing, out of reach, a folder or another kind of
// file, or empty (which SQLite would take for an empty database). Messages
// show the name without a password.
void RequireDatabaseFile(const WideString& AFileName);

// A parsed connection string.
class TConnectionString {
 public:
  explicit TConnectionString(std::u16string_view AText);
  // The value of AKey, "" when absent; a repeated key answers its last value.
  WideString Value(std::u16string_view AKey) const;
  bool Contains(std::u16string_view AKey) const;

 private:
  std::vector<std::pair<WideString, WideString>> FPairs;  // upper-case key, value
};

class TADOTable;

class TADOConnection {
 public:
  TADOConnection() = default;
  // Closes the connection; its tables are closed and let go.
  virtual ~TADOConnection();
  TADOConnection(const TADOConnection&) = delete;
  TADOConnection& operator=(const TADOConnection&) = delete;

  const WideString& ConnectionString() const noexcept { return FConnectionString; }
  void SetConnectionString(WideString AValue) { FConnectionString = std::move(AValue); }
  // Kept for callers; this layer has no login dialog to show.
  bool LoginPrompt() const noexcept { return FLoginPrompt; }
  void SetLoginPrompt(bool AValue) noexcept { FLoginPrompt = AValue; }

  // Raises EDatabaseError when the connection cannot be opened.
  void Open();
  // Closes the connection's tables first; an open transaction rolls back.
  void Close() noexcept;
  // False also once a server has gone away.
  bool Connected() const noexcept { return FProvider != nullptr && FProvider->Alive(); }
  void SetConnected(bool AValue);

  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const noexcept { return FProvider != nullptr && FProvider->InTransaction(); }

  // The database behind the open connection; raises when it is closed.
  TADOProvider& Provider();

 private:
  friend class TADOTable;
  void AttachTable(TADOTable* ATable);
  void DetachTable(TADOTable* ATable) noexcept;

  WideString FConnectionString;
  bool FLoginPrompt = true;
  std::unique_ptr<TADOProvider> FProvider;
  std::vector<TADOTable*> FTables;  // not owned
};
