// The exports. Nothing thrown inside leaves the library: an error ends the
// check with a message and the answer false.
#include "unCheckDB.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <type_traits>

#include "unExceptions.h"
#include "unPgProvider.h"
#include "unStrings.h"

// Gives the exports C linkage and default visibility, so they keep plain names that a loader can
// look up.
#define VX_EXPORT extern "C" __attribute__((visibility("default")))

std::string DisplayName(const std::string& AFileName) {
  return WideToAnsi(DataBaseNameForDisplay(AnsiToWide(AFileName)));
}

bool FileFound(const std::string& AFileName, const TCheckLog& ALog) {
  struct stat info {};
  // stat wants the name as UTF-8, so the Windows-1251 name is converted first; any stat failure is
  // reported as a missing file.
  if (stat(AnsiToUtf8(AFileName).c_str(), &info) == 0) return true;
  ALog.Error("Файл БД \"%s\" не найден"_ansi, {DisplayName(AFileName)});
  return false;
}

TSQLiteDatabase OpenForReading(const std::string& APath) {
  TSQLiteDatabase database = OpenSQLite(APath, SQLITE_OPEN_READWRITE);
  // query_only makes SQLite refuse every statement that would change the database, so the
  // read-write open only reads.
  ExecuteSQLite(database.get(), "PRAGMA query_only = 1");
  return database;
}

// A truncated or damaged file shows here rather than as a puzzling
// difference later.
TSQLiteDatabase OpenWholeDatabase(const std::string& AFileName) {
  TSQLiteDatabase database = OpenForReading(AnsiToUtf8(AFileName));
  // quick_check yields the single row "ok" for a sound file and otherwise one row per problem;
  // problem rows are joined, so rows "x" and "y" give "x; y".
  TSQLiteStatement check(database.get(), "PRAGMA quick_check");
  std::string problems;
  while (check.Step()) {
    const std::string line = check.ColumnText(0);
    if (line != "ok") problems += (problems.empty() ? "" : "; ") + line;
  }
  if (!problems.empty()) throw EDatabaseError(problems);
  return database;
}

bool TStructComparison::Compare(const TDBStructRec& AStruct) {
  // Every structure table is visited even after a difference, so one run reports all differences;
  // the overriding Table supplies each table's details.
  for (size_t i = 0; i < AStruct.TableCount; ++i) Table(DBTable(AStruct, i));
  return FSame;
}

void TStructComparison::Differs(const char* APattern, std::initializer_list<std::string> AArgs) {
  FLog.Difference(APattern, AArgs);
  FSame = false;
}

bool CompareFile(const std::string& AFileName, const TCheckLog& ALog, const char* AReadError,
                 const std::function<bool()>& AComparison) {
  if (!FileFound(AFileName, ALog)) return false;
  try {
    // Only EDatabaseError becomes a read-error message here; anything else thrown passes on to the
    // export's Guarded handlers.
    return AComparison();
  } catch (const EDatabaseError& error) {
    ALog.Error(AReadError, {DisplayName(AFileName), error.Message()});
    return false;
  }
}

std::string NameKey(std::string_view AName) { return AnsiUpperCase(AName); }

// Only space characters are dropped before upper-casing, so "varchar (50)" and "VARCHAR(50)" give
// one key; tabs are kept.
std::string TypeKey(std::string_view AType) {
  std::string key;
  for (char c : AType)
    if (c != ' ') key += c;
  return AnsiUpperCase(key);
}

namespace {

template <class TCheck>
int32_t Guarded(const char* AFileName, TLibraryLogProc ALogProc, TCheck ACheck) {
  const TCheckLog log(ALogProc);
  // A null name from the caller becomes an empty string, so checks and messages always get a
  // string.
  const std::string fileName = AFileName ? AFileName : "";
  try {
    // 1 means no difference was found; 0 covers both differences and errors, which only the log
    // tells apart.
    return ACheck(fileName, log) ? 1 : 0;
  } catch (const std::exception& error) {
    log.Error("Ошибка при проверке БД \"%s\": %s"_ansi, {DisplayName(fileName), error.what()});
  } catch (...) {
    log.Error("Ошибка при проверке БД \"%s\""_ansi, {DisplayName(fileName)});
  }
  return 0;
}

const TDBStructRec& Structure(const TDBStructRec* AStruct) {
  // A null structure is raised as an error before any comparison starts, so the data and
  // description exports answer 0 with a message.
  if (AStruct == nullptr) throw EDatabaseError("структура БД не задана"_ansi);
  return *AStruct;
}

}  // namespace

VX_EXPORT int32_t CheckDBUser(const char* AFileName, TLibraryLogProc ALogProc) {
  return Guarded(AFileName, ALogProc, [](const std::string& AFile, const TCheckLog& ALog) {
    return IsServerUri(AnsiToWide(AFile)) ? CheckServerUser(AFile, ALog) : CheckUser(AFile, ALog);
  });
}

VX_EXPORT int32_t CheckDBData(const char* AFileName, const TDBStructRec* AStruct, TLibraryLogProc ALogProc) {
  return Guarded(AFileName, ALogProc, [AStruct](const std::string& AFile, const TCheckLog& ALog) {
    if (IsServerUri(AnsiToWide(AFile))) return CheckServerData(AFile, Structure(AStruct), ALog);
    return CheckData(AFile, Structure(AStruct), ALog);
  });
}

VX_EXPORT int32_t CheckDBDescr(const char* AFileName, const TDBStructRec* AStruct, TLibraryLogProc ALogProc) {
  return Guarded(AFileName, ALogProc, [AStruct](const std::string& AFile, const TCheckLog& ALog) {
    // The description check has only a file form, so a URI given here is handled as a file name.
    return CheckDescr(AFile, Structure(AStruct), ALog);
  });
}

// Each export must match the function-pointer type declared for it, so a signature change on
// either side stops the build.
static_assert(std::is_same_v<decltype(&CheckDBUser), TCheckDBUser>);
static_assert(std::is_same_v<decltype(&CheckDBData), TCheckDBData>);
static_assert(std::is_same_v<decltype(&CheckDBDescr), TCheckDBDescr>);
