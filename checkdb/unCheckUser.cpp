#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Vorn_AI_Source_Ado_Struct.h"
#include "unCheckDB.h"
#include "unExceptions.h"
#include "unStrings.h"

namespace {

std::string UserName() {
  const uid_t uid = geteuid();
  const passwd* account = getpwuid(uid);
  return account ? Utf8ToAnsi(account->pw_name) : IntToStr(uid);
}

bool Allowed(const std::string& APath, int AMode) { return faccessat(AT_FDCWD, APath.c_str(), AMode, AT_EACCESS) == 0; }

std::string FolderOf(const std::string& APath) {
  const size_t slash = APath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : APath.substr(0, slash);
}

bool HasTable(sqlite3* ADatabase, std::string_view AName) {
  TSQLiteStatement find(ADatabase, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
  return find.Bind(1, AnsiToWide(AName)).Step();
}

// Whether the file is a database that the system writes to: one holding a
// table of the frame store. Raises EDatabaseError when it is no database.
bool WrittenBySystem(const std::string& APath) {
  const TSQLiteDatabase database = OpenForReading(APath);
  ExecuteSQLite(database.get(), "SELECT count(*) FROM sqlite_schema");
  for (size_t i = 0; i < SourceAdoStruct.TableCount; ++i) {
    const TTableRec& table = DBTable(SourceAdoStruct, i);
    if (table.TableClass == dbcFrameStore && HasTable(database.get(), DBText(table.Name))) return true;
  }
  return false;
}

// What a user who changes the file needs besides reading it.
bool MayWrite(const std::string& AShownName, const std::string& APath, const TCheckLog& ALog) {
  const std::string user = UserName();
  bool admitted = true;
  if (!Allowed(APath, W_OK)) {
    ALog.Difference("Пользователь \"%s\" не может читать и изменять файл БД \"%s\""_ansi, {user, AShownName});
    admitted = false;
  }
  // Changes go through a journal file beside the database.
  const std::string folder = FolderOf(APath);
  if (!Allowed(folder, W_OK | X_OK)) {
    ALog.Difference("Пользователь \"%s\" не может создавать файлы в папке БД \"%s\""_ansi, {user, Utf8ToAnsi(folder)});
    admitted = false;
  }
  return admitted;
}

}  // namespace

bool CheckUser(const std::string& AFileName, const TCheckLog& ALog) {
  if (!FileFound(AFileName, ALog)) return false;
  const std::string path = AnsiToUtf8(AFileName);
  const std::string shown = DisplayName(AFileName);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    ALog.Error("\"%s\" не является файлом БД"_ansi, {shown});
    return false;
  }
  if (!Allowed(path, R_OK)) {
    ALog.Difference("Пользователь \"%s\" не может читать файл БД \"%s\""_ansi, {UserName(), shown});
    return false;
  }
  // SQLite takes an empty file for an empty database; here it is none.
  if (info.st_size == 0) {
    ALog.Error("\"%s\" не является файлом БД: файл пуст"_ansi, {shown});
    return false;
  }
  try {
    return !WrittenBySystem(path) || MayWrite(shown, path, ALog);
  } catch (const EDatabaseError& error) {
    ALog.Error("\"%s\" не является файлом БД: %s"_ansi, {shown, error.Message()});
    return false;
  }
}
