// The ADO connection of the database module: an ADO connection that can
// also be opened from a bare file name.
#pragma once

#include "unAdoConnection.h"

class TVornAdoConnection : public TADOConnection {
 public:
  // Closes the connection; true.
  bool CloseConnection();
  // Opens the connection (from "Provider=...;Data Source=" FileName when no
  // connection string is set); true when it is open. Failures are not
  // raised: their message is kept in LastError.
  bool OpenConnection();
  // Why the last OpenConnection failed; "" after a success. Never quotes the
  // connection string.
  const AnsiString& LastError() const noexcept { return FLastError; }

  WideString FileName;

 private:
  AnsiString FLastError;
};
