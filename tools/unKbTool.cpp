#include "unKbTool.h"

#include <dlfcn.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "Vorn_AI_Source_Ado_Struct.h"
#include "unAdoConnection.h"
#include "unExceptions.h"
#include "unFormat.h"
#include "unGlobals.h"
#include "unKbFiles.h"
#include "unKbServerSchema.h"
#include "unPaths.h"
#include "unPgProvider.h"
#include "unSQLite.h"

namespace {

// Wide, so that a path keeps letters that Windows-1251 has not.
void Say(std::ostream& AOut, std::string_view APattern, const TVarRecs& AParams) {
  AOut << WideToUtf8(WideFormat(AnsiToWide(APattern), AParams)) << '\n';
}

void Create(TKbFileKind AKind, const WideString& AFileName, const WideString& APassword) {
  switch (AKind) {
    case TKbFileKind::Data: return CreateDataDatabase(AFileName);
    case TKbFileKind::Description: return CreateDescriptionDatabase(AFileName);
    case TKbFileKind::Workgroup: return CreateWorkgroupFile(AFileName, APassword);
  }
}

// Creates the file when it is missing; false on failure.
bool CreateIfMissing(TKbFileKind AKind, const WideString& AFileName, const WideString& APassword, std::ostream& AOut,
                     std::ostream& AErr) {
  if (FileExists(AFileName)) {
    Say(AOut, "Файл \"%s\" уже есть, оставлен как есть"_ansi, {AFileName});
    return true;
  }
  try {
    std::filesystem::create_directories(std::filesystem::path(ToSysPath(AFileName)).parent_path());
  } catch (const std::filesystem::filesystem_error& error) {
    Say(AErr, "Не удалось создать папку для \"%s\": %s"_ansi, {AFileName, Utf8ToAnsi(error.what())});
    return false;
  }
  return CreateOneFile(AKind, AFileName, APassword, AOut, AErr) == 0;
}

constexpr char FramesSql[] =
    "SELECT \"Id\", \"Typ\", \"DTCreate\", \"DataSize\", \"ConnectCount\" FROM \"Freims\" ORDER BY \"Id\"";
constexpr char FramesHeader[] = "Id\tTyp\tDTCreate\tDataSize\tConnectCount\n";

void PrintFrame(std::ostream& AOut, int64_t AId, int64_t AType, TDateTime ACreated, int64_t ADataSize,
                int64_t AConnectCount) {
  AOut << AId << '\t' << AType << '\t' << FormatDateTime("dd.mm.yyyy hh:nn:ss", ACreated) << '\t' << ADataSize << '\t'
       << AConnectCount << '\n';
}

void PrintFrames(const WideString& AFileName, std::ostream& AOut) {
  const TSQLiteDatabase database = OpenSQLite(ToSysPath(AFileName), SQLITE_OPEN_READONLY);
  TSQLiteStatement select(database.get(), FramesSql);
  AOut << FramesHeader;
  while (select.Step())
    PrintFrame(AOut, select.ColumnInteger(0), select.ColumnInteger(1), select.ColumnFloat(2), select.ColumnInteger(3),
               select.ColumnInteger(4));
}

int64_t Integer(const TADOValue& AValue) {
  const auto* integer = std::get_if<int64_t>(&AValue);
  return integer ? *integer : 0;
}

void PrintServerFrames(const WideString& AUri, std::ostream& AOut) {
  TPgProvider server(AUri, ServerPasswordSetting());
  AOut << FramesHeader;
  for (const TADORow& row : TPgProvider::Rows(server.Execute(FramesSql).get())) {
    const auto* created = std::get_if<double>(&row[2]);
    PrintFrame(AOut, Integer(row[0]), Integer(row[1]), created ? *created : 0, Integer(row[3]), Integer(row[4]));
  }
}

// One line for a file that cannot be a database: SQLite calls a folder a
// disk I/O error, and each check of the library would report a missing file.
bool DatabaseFileFound(const WideString& AFileName, std::ostream& AErr) {
  try {
    RequireDatabaseFile(AFileName);
    return true;
  } catch (const Exception& error) {
    Say(AErr, "%s", {error.Message()});
    return false;
  }
}

// Each check of the library connects on its own, so a server that cannot be
// reached would be waited for and reported once per check; it is tried once
// here instead.
bool ServerReached(const WideString& AUri, std::ostream& AErr) {
  try {
    const TPgProvider server(AUri, ServerPasswordSetting());
    return true;
  } catch (const Exception& error) {
    Say(AErr, "%s", {error.Message()});
    return false;
  }
}

// The wrappers stay silent about a library they cannot load; say why here.
bool LibraryLoads(const WideString& ADllPath, std::ostream& AOut) {
  const WideString path = IncludeTrailingPathDelimiter(ADllPath) + AnsiToWide(CheckDBLibraryName);
  void* library = dlopen(ToSysPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    Say(AOut, "Библиотека проверки \"%s\" не загружена: %s"_ansi, {path, Utf8ToAnsi(dlerror())});
    return false;
  }
  dlclose(library);
  return true;
}

int CreateServerTables(TKbFileKind AKind, const WideString& AUri, std::ostream& AOut, std::ostream& AErr) {
  const WideString shown = DataBaseNameForDisplay(AUri);
  if (AKind != TKbFileKind::Data) {
    Say(AErr, "На сервере \"%s\" создаётся только БЗ (new-data)"_ansi, {shown});
    return 1;
  }
  try {
    CreateServerDataDatabase(AUri, ServerPasswordSetting());
    Say(AOut, "Созданы таблицы БЗ в \"%s\""_ansi, {shown});
    return 0;
  } catch (const Exception& error) {
    Say(AErr, "%s", {error.Message()});
    return 1;
  }
}

}  // namespace

int CreateOneFile(TKbFileKind AKind, const WideString& AFileName, const WideString& APassword, std::ostream& AOut,
                  std::ostream& AErr) {
  if (IsServerUri(AFileName)) return CreateServerTables(AKind, AFileName, AOut, AErr);
  try {
    Create(AKind, AFileName, APassword);
    Say(AOut, "Создан файл \"%s\""_ansi, {AFileName});
    return 0;
  } catch (const Exception& error) {
    Say(AErr, "%s", {error.Message()});
    return 1;
  }
}

int CreateRunFiles(const WideString& ABinFolder, const WideString& APassword, std::ostream& AOut,
                   std::ostream& AErr) {
  const WideString bin = IncludeTrailingPathDelimiter(ABinFolder);
  const WideString dataBase = bin + u"../DataBase/";
  bool done = CreateIfMissing(TKbFileKind::Data, bin + u"DB/VXAgentChat.mdb", APassword, AOut, AErr);
  done = CreateIfMissing(TKbFileKind::Description, dataBase + u"descr_db.mdb", APassword, AOut, AErr) && done;
  done = CreateIfMissing(TKbFileKind::Workgroup, dataBase + u"tuvek.mdw", APassword, AOut, AErr) && done;
  return done ? 0 : 1;
}

int CheckFile(const WideString& AFileName, bool ADescription, const WideString& ADllPath, std::ostream& AOut,
              std::ostream& AErr) {
  const TAddToLog log = [&AOut](TLogGroupMessage, TLogTypeMessage AType, const AnsiString& AStrMsg,
                                const TVarRecs& AParams) {
    AOut << LogTypeLetters[AType < LogTypeLetters.size() ? AType : 0] << ' ' << AnsiToUtf8(Format(AStrMsg, AParams))
         << '\n';
    return true;
  };
  const bool server = IsServerUri(AFileName);
  if (server && ADescription) {
    Say(AErr, "БД описаний на сервере не проверяется: \"%s\""_ansi, {DataBaseNameForDisplay(AFileName)});
    return 1;
  }
  if (!(server ? ServerReached(AFileName, AErr) : DatabaseFileFound(AFileName, AErr)) || !LibraryLoads(ADllPath, AOut))
    return 1;
  bool passed = MSAccess_CheckUser(ADllPath, AFileName, log);
  if (ADescription) {
    passed = MSAccess_CheckData(ADllPath, AFileName, DescMainStruct, log) && passed;
    passed = MSAccess_CheckDescr(ADllPath, AFileName, SourceAdoStruct, log) && passed;
  } else {
    passed = MSAccess_CheckData(ADllPath, AFileName, SourceAdoStruct, log) && passed;
  }
  Say(AOut, passed ? "Проверка \"%s\" пройдена"_ansi : "Проверка \"%s\" не пройдена"_ansi,
      {DataBaseNameForDisplay(AFileName)});
  return passed ? 0 : 1;
}

int ListFrames(const WideString& AFileName, std::ostream& AOut, std::ostream& AErr) {
  const bool server = IsServerUri(AFileName);
  if (!server && !DatabaseFileFound(AFileName, AErr)) return 1;
  try {
    if (server)
      PrintServerFrames(AFileName, AOut);
    else
      PrintFrames(AFileName, AOut);
    return 0;
  } catch (const Exception& error) {
    Say(AErr, "Ошибка при чтении фреймов из БД \"%s\": %s"_ansi,
        {DataBaseNameForDisplay(AFileName), error.Message()});
    return 1;
  }
}
