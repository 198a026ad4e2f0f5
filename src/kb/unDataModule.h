// The database module: works out where the knowledge-base files and the
// check library lie, has a database file checked by the check library,
// connects to it and opens its tables. Every message goes to OnWriteToLog.
//
// The database file may also be a PostgreSQL connection URI
// (postgresql://...): the module then connects to that server, and its
// messages show the URI without a password.
//
// The password of the connection is the setting DataBasePassword: the
// environment variable VX_DATABASE_PASSWORD when it is set and not empty,
// otherwise the default of the workgroup file's account (for a server:
// otherwise libpq's own conventions). It is never logged or shown, and no
// message quotes a connection string.
#pragma once

#include <memory>

#include "unAdoTable.h"
#include "unConnection.h"
#include "unDBGlobals.h"
#include "unGlobals.h"
#include "unKbWorkgroup.h"

class TVornDataModule {
 public:
  // Empty folders and file take their defaults: "../DataBase/" and
  // "../Modules/" beside the program, "Data.mdb" in the database folder.
  // AOpenNow checks the database and connects at once.
  TVornDataModule(const WideString& ADllPath, const WideString& ADataBasePath, const WideString& ADataBaseFile,
                  const TDBStructRec& ADataStruct, const TDBStructRec& ADescStruct,
                  std::unique_ptr<TVornAdoConnection> AConnection, bool AOpenNow, TWriteToLog AOnWriteToLog);
  // Destroying the module destroys (and so closes) the connection.
  virtual ~TVornDataModule() = default;
  TVornDataModule(const TVornDataModule&) = delete;
  TVornDataModule& operator=(const TVornDataModule&) = delete;

  virtual const char* ClassName() const { return "TVornDataModule"; }

  virtual bool BeforeCloseDB() { return true; }
  virtual bool AfterOpenDB() { return true; }
  // Passes the message to OnWriteToLog; -1 without a handler or when it raises.
  virtual int32_t WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                             const TVarRecs& AParams);
  virtual void CloseDB();
  // Connects with AConnectionString, or when it is empty with the Jet
  // connection string of the module's files (the server's for a URI). True when the connection is open;
  // a failure is reported and answered false.
  virtual bool OpenDB(const WideString& AConnectionString);
  // A new table object the caller owns (possibly inactive), or nullptr.
  virtual std::unique_ptr<TADOTable> OpenTable(const WideString& ATableName);
  virtual bool OpenTableEx(std::unique_ptr<TADOTable>& ATable, const WideString& ATableName);

  // Runs the five checks of the check library, reporting each that fails;
  // true when all passed.
  bool CheckDB();
  // False, with a message, when there is no connection object.
  bool ConnectionExists();
  // The log procedure handed to the check library.
  bool LibraryLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg, const TVarRecs& AParams);
  // The Jet connection string of DataBaseFile with the workgroup file of
  // DataBasePath.
  WideString JetConnectionString() const;
  // The connection string of the server whose URI is DataBaseFile.
  WideString ServerConnectionString() const;
  // DataBaseFile as messages show it: a URI without its password.
  WideString DataBaseDisplayName() const;

  WideString DataBaseFile;
  WideString DataBasePath;
  WideString DllPath;
  WideString DataBasePassword;
  // The password sent to a server; "" leaves it to libpq.
  WideString ServerPassword;
  TWriteToLog OnWriteToLog;
  std::unique_ptr<TVornAdoConnection> Connection;
  TDBStructRec DataStruct;
  TDBStructRec DescStruct;

 private:
  TAddToLog LibraryLogProc();
};
