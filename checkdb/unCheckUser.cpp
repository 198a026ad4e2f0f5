#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "unCheckDB.h"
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

}  // namespace

bool CheckUser(const std::string& AFileName, const TCheckLog& ALog) {
  if (!FileFound(AFileName, ALog)) return false;
  const std::string path = AnsiToUtf8(AFileName);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    ALog.Error("\"%s\" не является файлом БД"_ansi, {AFileName});
    return false;
  }
  const std::string user = UserName();
  bool admitted = true;
  if (!Allowed(path, R_OK | W_OK)) {
    ALog.Difference("Пользователь \"%s\" не может читать и изменять файл БД \"%s\""_ansi, {user, AFileName});
    admitted = false;
  }
  // Changes go through a journal file beside the database.
  const std::string folder = FolderOf(path);
  if (!Allowed(folder, W_OK | X_OK)) {
    ALog.Difference("Пользователь \"%s\" не может создавать файлы в папке БД \"%s\""_ansi, {user, Utf8ToAnsi(folder)});
    admitted = false;
  }
  return admitted;
}
