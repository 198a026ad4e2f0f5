/*
 * Sets up the knowledge base's database by filling in default folders and file, running the check
 * library's checks, building a Jet or server connection string, connecting, and opening tables on
 * that connection. The constructor fixes the paths that CheckDB, both connection-string builders
 * and OpenDB read later, so a DataBaseFile changed afterwards affects only later calls. Values go
 * into connection strings through ConnectionValue. OpenTableEx needs the connection that the
 * constructor or OpenDB created.
 */
#include "unDataModule.h"

#include <cstdlib>
#include <functional>
#include <utility>

#include "unExceptions.h"
#include "unKbWorkgroup.h"
#include "unPaths.h"
#include "unPgProvider.h"

namespace {

// A value of a connection string, quoted when it could end the pair early
// or be read otherwise.
WideString ConnectionValue(const WideString& AValue) {
  // A value is left bare only when it has no separator or quote and no space at either end, so the
  // empty string stays bare.
  const bool plain = AValue.find_first_of(u";\"'") == WideString::npos &&
                     (AValue.empty() || (AValue.front() != u' ' && AValue.back() != u' '));
  if (plain) return AValue;
  // Quotes are doubled inside the quoted form: ab"c becomes "ab""c", and a;b becomes "a;b".
  WideString quoted = u"\"";
  for (char16_t c : AValue) {
    if (c == u'"') quoted += u'"';
    quoted += c;
  }
  return quoted + u"\"";
}

}  // namespace

TVornDataModule::TVornDataModule(const WideString& ADllPath, const WideString& ADataBasePath,
                                 const WideString& ADataBaseFile, const TDBStructRec& ADataStruct,
                                 const TDBStructRec& ADescStruct, std::unique_ptr<TVornAdoConnection> AConnection,
                                 bool AOpenNow, TWriteToLog AOnWriteToLog)
    : DataBaseFile(ADataBaseFile),
      DataBasePath(ADataBasePath),
      DllPath(ADllPath),
      DataBasePassword(DataBasePasswordSetting()),
      ServerPassword(ServerPasswordSetting()),
      OnWriteToLog(std::move(AOnWriteToLog)),
      Connection(std::move(AConnection)),
      DataStruct(ADataStruct),
      DescStruct(ADescStruct) {
  // Each default is filled in before the next one is derived, so an empty file with an empty path
  // becomes Data.mdb in the default database folder.
  if (DataBasePath.empty()) DataBasePath = ExecutableFolder() + u"../DataBase/";
  if (DllPath.empty()) DllPath = ExecutableFolder() + u"../Modules/";
  if (DataBaseFile.empty()) DataBaseFile = DataBasePath + u"Data.mdb";
  if (!AOpenNow) return;
  // Connecting goes ahead whatever CheckDB answers, since its failures are only logged.
  CheckDB();
  // A connection object handed in opens with its own string, or from its FileName; without one,
  // OpenDB builds the module's own string.
  if (Connection)
    Connection->OpenConnection();
  else
    OpenDB(u"");
}

int32_t TVornDataModule::WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                                    const TVarRecs& AParams) {
  if (!OnWriteToLog) return -1;
  // A handler that raises is answered -1 here, so logging never raises into the module's callers.
  try {
    return OnWriteToLog(AGroup, AType, AStrMsg, AParams);
  } catch (...) {
    return -1;
  }
}

bool TVornDataModule::LibraryLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                                 const TVarRecs& AParams) {
  // True only when the handler answered a positive number; -1 from a missing or raising handler
  // counts as false.
  return WriteToLog(AGroup, AType, AnsiToWide(AStrMsg), AParams) > 0;
}

TAddToLog TVornDataModule::LibraryLogProc() {
  // The procedure captures this, so it must not outlive the module.
  return [this](TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg, const TVarRecs& AParams) {
    return LibraryLog(AGroup, AType, AStrMsg, AParams);
  };
}

bool TVornDataModule::CheckDB() {
  WriteToLog(lgDataBase, ltInformation, u"Проверка БД \"%s\" DllPath=\"%s\"", {DataBaseDisplayName(), DllPath});
  const WideString descFile = DataBasePath + u"descr_db.mdb";
  const TAddToLog log = LibraryLogProc();
  // Loaded once for the five checks, not once each.
  const TCheckLibrary library(DllPath);
  // Each warning follows the library's own messages about that check.
  const std::pair<std::function<bool()>, const char16_t*> checks[] = {
      {[&] { return MSAccess_CheckUser(DllPath, descFile, log); },
       u"MSAccess_CheckUser(ReportBuilder) = False <%s.%s>"},
      {[&] { return MSAccess_CheckData(DllPath, descFile, DescStruct, log); },
       u"MSAccess_CheckData(ReportBuilder) = False <%s.%s>"},
      {[&] { return MSAccess_CheckUser(DllPath, DataBaseFile, log); }, u"MSAccess_CheckUser = False <%s.%s>"},
      {[&] { return MSAccess_CheckData(DllPath, DataBaseFile, DataStruct, log); },
       u"MSAccess_CheckData = False <%s.%s>"},
      {[&] { return MSAccess_CheckDescr(DllPath, descFile, DataStruct, log); }, u"MSAccess_CheckDescr = False <%s.%s>"},
  };
  bool result = true;
  // There is no early exit, so every check runs and each failure is logged even after an earlier
  // one.
  for (const auto& [check, message] : checks) {
    if (check()) continue;
    WriteToLog(lgGeneral, ltWarning, message, {ClassName(), "CheckDB"});
    result = false;
  }
  return result;
}

void TVornDataModule::CloseDB() {
  // BeforeCloseDB's answer is not consulted, and the connection is closed anyway.
  BeforeCloseDB();
  if (Connection) Connection->Close();
}

WideString TVornDataModule::JetConnectionString() const {
  // The password goes into the string but never into a message; values are quoted so a password
  // holding ';' cannot split the pair.
  return WideString(u"Provider=") + JetProviderName + u";Password=" + ConnectionValue(DataBasePassword) + u";User ID=" +
         WorkgroupAccountName + u";Data Source=" + ConnectionValue(DataBaseFile) +
         u";Mode=ReadWrite;Persist Security Info=True;Jet OLEDB:System database=" +
         ConnectionValue(DataBasePath + u"tuvek.mdw");
}

WideString TVornDataModule::ServerConnectionString() const {
  WideString text = WideString(u"Provider=") + ServerProviderName + u";Data Source=" + ConnectionValue(DataBaseFile);
  // With no server password the pair is left out entirely.
  return ServerPassword.empty() ? text : text + u";Password=" + ConnectionValue(ServerPassword);
}

WideString TVornDataModule::DataBaseDisplayName() const {
  return DataBaseNameForDisplay(DataBaseFile);
}

bool TVornDataModule::OpenDB(const WideString& AConnectionString) {
  AnsiString failure;
  try {
    if (!Connection) Connection = std::make_unique<TVornAdoConnection>();
    // An open connection is closed first so that the new connection string can take effect.
    if (Connection->Connected()) Connection->Close();
    if (!AConnectionString.empty())
      Connection->SetConnectionString(AConnectionString);
    else
      Connection->SetConnectionString(IsServerUri(DataBaseFile) ? ServerConnectionString() : JetConnectionString());
    // Login prompting is turned off so that a missing password fails with an error instead of
    // showing a dialog.
    Connection->SetLoginPrompt(false);
    Connection->FileName = DataBaseFile;
    if (Connection->OpenConnection()) {
      LibraryLog(lgGeneral, ltInformation, "Соединено"_ansi, {});
      AfterOpenDB();
      return true;
    }
    // The message comes from OpenConnection's kept error or from an exception; the log shows the
    // display name and never the connection string.
    failure = Connection->LastError();
  } catch (...) {
    failure = CurrentExceptionMessage();
  }
  LibraryLog(lgGeneral, ltError, "Ошибка при присоединении к БД \"%s\" \"%s\" <%s.%s>"_ansi,
             {DataBaseDisplayName(), failure, ClassName(), "OpenDB"});
  return false;
}

bool TVornDataModule::ConnectionExists() {
  if (Connection) return true;
  WriteToLog(lgDataBase, ltError, u"Соединение не создано", {});
  return false;
}

std::unique_ptr<TADOTable> TVornDataModule::OpenTable(const WideString& ATableName) {
  std::unique_ptr<TADOTable> table;
  OpenTableEx(table, ATableName);
  return table;
}

bool TVornDataModule::OpenTableEx(std::unique_ptr<TADOTable>& ATable, const WideString& ATableName) {
  // Resetting first means a missing connection or an exception leaves the caller with nullptr; a
  // table that opened inactive is still handed back, with false.
  ATable.reset();
  if (!ConnectionExists()) return false;
  try {
    ATable = std::make_unique<TADOTable>();
    ATable->SetConnection(Connection.get());
    ATable->SetTableName(ATableName);
    ATable->SetReadOnly(false);
    ATable->Open();
    const bool active = ATable->Active();
    if (active)
      LibraryLog(lgDataBase, ltInformation, "Таблица %s открыта"_ansi, {ATableName});
    else
      LibraryLog(lgDataBase, ltError, "Ошибка при открытии таблици %s \"%s\""_ansi, {ATableName, "Active = False"});
    return active;
  } catch (...) {
    const AnsiString message = CurrentExceptionMessage();
    ATable.reset();  // closes it when it is open
    LibraryLog(lgDataBase, ltError, "Ошибка при открытии таблици %s \"%s\""_ansi, {ATableName, message});
    return false;
  }
}
