// The three checks of the library and what they share. File names and all
// texts are Windows-1251. Each check reports every difference it finds, one
// message each, and answers whether there was none.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "unCheckLog.h"
#include "unDBGlobals.h"
#include "unSQLite.h"

// The file is a database that the operating-system user may read; one
// that the system writes to (it holds tables of the frame store) the user
// must also be able to change, with a journal beside it.
bool CheckUser(const std::string& AFileName, const TCheckLog& ALog);
// Tables, columns (declared type, obligation) and indexes (columns in order,
// kind) of the file against the structure.
bool CheckData(const std::string& AFileName, const TDBStructRec& AStruct, const TCheckLog& ALog);
// The rows of "ZEL_DESC_TABLE" and "ZEL_DESC_FIELD" of the description
// database against the structure: descriptions (captions), types and
// obligation.
bool CheckDescr(const std::string& AFileName, const TDBStructRec& AStruct, const TCheckLog& ALog);

// The same checks of a knowledge base on a PostgreSQL server (the "file
// name" is its connection URI): the account may read and add rows in the
// frame store's tables; the server's catalogue against the structure
// (tables, column types and obligation, keys, indexes, column descriptions).
// Messages show the URI without its password. A server that cannot be
// reached is reported with its cause and answers false.
bool CheckServerUser(const std::string& AUri, const TCheckLog& ALog);
bool CheckServerData(const std::string& AUri, const TDBStructRec& AStruct, const TCheckLog& ALog);
// A file name or server address as messages show it: without a password.
std::string DisplayName(const std::string& AFileName);

// Reports a missing file; true when the file exists.
bool FileFound(const std::string& AFileName, const TCheckLog& ALog);
// Opens an existing file for reading only. Opened for writing where it may
// be (its statements still only read): a read-only connection that closes last
// leaves the -wal and -shm files of a base in write-ahead-log mode behind.
TSQLiteDatabase OpenForReading(const std::string& APath);
// Opens an existing file for reading and makes sure it is a whole database.
TSQLiteDatabase OpenWholeDatabase(const std::string& AFileName);
// What the data and description checks share: they go through the tables
// of the structure, and each difference is reported as it is found and makes
// the answer false.
class TStructComparison {
 public:
  virtual ~TStructComparison() = default;
  bool Compare(const TDBStructRec& AStruct);

 protected:
  TStructComparison(const std::string& AFileName, const TCheckLog& ALog) : FFileName(AFileName), FLog(ALog) {}
  virtual void Table(const TTableRec& ATable) = 0;
  void Differs(const char* APattern, std::initializer_list<std::string> AArgs);

  const std::string& FFileName;
  const TCheckLog& FLog;

 private:
  bool FSame = true;
};

// Makes the comparison and runs it, when the file exists. A read error
// (EDatabaseError) is reported with AReadError (the file name and the
// reason) and answers false.
bool CompareFile(const std::string& AFileName, const TCheckLog& ALog, const char* AReadError,
                 const std::function<bool()>& AComparison);
// Keys for comparing names (letter case ignored) and types (case and blanks
// ignored).
std::string NameKey(std::string_view AName);
std::string TypeKey(std::string_view AType);
