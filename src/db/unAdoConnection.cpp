#include "unAdoConnection.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "unAdoTable.h"
#include "unExceptions.h"
#include "unFormat.h"
#include "unGlobals.h"
#include "unKbWorkgroup.h"
#include "unPaths.h"
#include "unPgProvider.h"
#include "unSQLiteProvider.h"

namespace {

// Long enough for another program to finish committing a few rows, short
// enough that a lock held for good costs the user one short wait.
constexpr int BusyTimeoutMilliseconds = 1000;

WideString Trimmed(std::u16string_view AText) {
  // Only spaces and tabs are trimmed; a text of nothing but them becomes empty.
  const auto first = AText.find_first_not_of(u" \t");
  if (first == std::u16string_view::npos) return {};
  const auto last = AText.find_last_not_of(u" \t");
  return WideString(AText.substr(first, last - first + 1));
}

// A value that starts with a quote runs to the matching quote (a doubled
// quote stands for one); the position after it is returned in APos.
WideString QuotedValue(std::u16string_view AText, size_t& APos) {
  // APos must point at the opening quote. Example: 'it''s' gives it's; an unclosed quote takes the
  // rest of the text.
  const char16_t quote = AText[APos++];
  WideString value;
  while (APos < AText.size()) {
    const char16_t c = AText[APos++];
    if (c != quote) {
      value += c;
    } else if (APos < AText.size() && AText[APos] == quote) {
      value += quote;
      ++APos;
    } else {
      break;
    }
  }
  return value;
}

bool SameKey(std::u16string_view A, std::u16string_view B) { return WideUpperCase(A) == WideUpperCase(B); }

void CheckProvider(const WideString& AProvider) {
  if (AProvider.empty()) throw EDatabaseError("Не указан провайдер базы данных"_ansi);
  if (!SameKey(AProvider, JetProviderName) && !SameKey(AProvider, ServerProviderName))
    throw EDatabaseError(Format("Провайдер \"%s\" не поддерживается"_ansi, {AProvider}));
}

// Writing unless the mode asks for reading only.
bool ReadOnlyMode(const WideString& AMode) {
  const WideString mode = WideUpperCase(AMode);
  // "Read" gives read-only; "ReadWrite", "Share Deny Write" and an empty mode all give read-write.
  return mode.find(u"READ") != WideString::npos && mode.find(u"WRITE") == WideString::npos;
}

// The default account of a connection that names no workgroup file.
void CheckDefaultAccount(const WideString& AUser, const WideString& APassword) {
  if (!(AUser.empty() || SameKey(AUser, u"Admin")) || !APassword.empty())
    throw EDatabaseError("Неверное имя пользователя или пароль"_ansi);
}

void CheckAccount(const TConnectionString& AParts) {
  const WideString workgroup = AParts.Value(u"Jet OLEDB:System database");
  if (workgroup.empty()) return CheckDefaultAccount(AParts.Value(u"User ID"), AParts.Value(u"Password"));
  WorkgroupCheckLogin(workgroup, AParts.Value(u"User ID"), AParts.Value(u"Password"));
}

[[noreturn]] void RaiseNotADatabase(const WideString& AFileName, const AnsiString& AReason) {
  throw EDatabaseError(
      Format("Файл \"%s\" не является базой данных: %s"_ansi, {DataBaseNameForDisplay(AFileName), AReason}));
}

TSQLiteDatabase OpenDataFile(const WideString& AFileName, bool AReadOnly) {
  RequireDatabaseFile(AFileName);
  const int access = AReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  TSQLiteDatabase database = OpenSQLite(ToSysPath(AFileName), access | SQLITE_OPEN_NOMUTEX);
  sqlite3_busy_timeout(database.get(), BusyTimeoutMilliseconds);
  try {
    ExecuteSQLite(database.get(), "PRAGMA schema_version");  // reads the header
  } catch (const EDatabaseError& e) {
    // Only the primary result code is compared; any other failure, such as a lock, is passed on
    // unchanged.
    if ((sqlite3_extended_errcode(database.get()) & 0xff) != SQLITE_NOTADB) throw;
    RaiseNotADatabase(AFileName, e.Message());
  }
  if (AReadOnly) return database;
  // SQLite can open read-write yet give a read-only handle when the file cannot be written; this
  // is reported at once instead of at the first write.
  if (sqlite3_db_readonly(database.get(), "main") == 1)
    throw EDatabaseError(
        Format("Файл базы данных \"%s\" доступен только для чтения"_ansi, {DataBaseNameForDisplay(AFileName)}));
  try {
    // Switching the journal mode writes to the file, so a lock held by another program shows up
    // here and is reported with the file name.
    ExecuteSQLite(database.get(), "PRAGMA journal_mode=WAL");
  } catch (const EDatabaseLocked&) {
    throw EDatabaseLocked(
        Format("Файл базы данных \"%s\" заблокирован другой программой"_ansi, {DataBaseNameForDisplay(AFileName)}));
  }
  ExecuteSQLite(database.get(), "PRAGMA synchronous=NORMAL");
  return database;
}

}  // namespace

void RequireDatabaseFile(const WideString& AFileName) {
  const WideString shown = DataBaseNameForDisplay(AFileName);
  struct stat info {};
  // ENOENT and ENOTDIR both mean no such file on the path; any other stat failure is reported with
  // the system's text.
  if (::stat(ToSysPath(AFileName).c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      throw EDatabaseError(Format("Файл базы данных \"%s\" не найден"_ansi, {shown}));
    throw EDatabaseError(Format("Файл базы данных \"%s\" недоступен: %s"_ansi, {shown, SystemErrorText(errno)}));
  }
  if (S_ISDIR(info.st_mode)) throw EDatabaseError(Format("\"%s\" - папка, а не файл базы данных"_ansi, {shown}));
  if (!S_ISREG(info.st_mode)) throw EDatabaseError(Format("\"%s\" не является файлом базы данных"_ansi, {shown}));
  // SQLite takes an empty file for an empty database and would write a
  // header into it.
  if (info.st_size == 0) RaiseNotADatabase(AFileName, "файл пуст"_ansi);
}

TConnectionString::TConnectionString(std::u16string_view AText) {
  size_t pos = 0;
  while (pos < AText.size()) {
    const size_t equals = AText.find(u'=', pos);
    const size_t semicolon = AText.find(u';', pos);
    // A segment with no '=' before its ';', such as "Persist;", is skipped whole.
    if (equals == std::u16string_view::npos || equals > semicolon) {
      pos = semicolon == std::u16string_view::npos ? AText.size() : semicolon + 1;
      continue;
    }
    const WideString key = WideUpperCase(Trimmed(AText.substr(pos, equals - pos)));
    pos = equals + 1;
    while (pos < AText.size() && AText[pos] == u' ') ++pos;
    WideString value;
    if (pos < AText.size() && (AText[pos] == u'"' || AText[pos] == u'\'')) {
      value = QuotedValue(AText, pos);
      // Anything between the closing quote and the next ';' is dropped: "a"x; keeps a.
      pos = std::min(AText.find(u';', pos), AText.size());
    } else {
      const size_t end = std::min(AText.find(u';', pos), AText.size());
      value = Trimmed(AText.substr(pos, end - pos));
      pos = end;
    }
    ++pos;
    // An empty key, as in "=x", is not stored.
    if (!key.empty()) FPairs.emplace_back(key, std::move(value));
  }
}

WideString TConnectionString::Value(std::u16string_view AKey) const {
  const WideString key = WideUpperCase(AKey);
  // Searched from the end, so a key given twice yields its last value; a missing key yields an
  // empty value.
  for (auto it = FPairs.rbegin(); it != FPairs.rend(); ++it)
    if (it->first == key) return it->second;
  return {};
}

bool TConnectionString::Contains(std::u16string_view AKey) const {
  const WideString key = WideUpperCase(AKey);
  return std::any_of(FPairs.begin(), FPairs.end(), [&](const auto& APair) { return APair.first == key; });
}

TADOConnection::~TADOConnection() {
  Close();
  // Tables still attached keep no pointer to the destroyed connection.
  for (TADOTable* table : FTables) table->FConnection = nullptr;
}

void TADOConnection::Open() {
  if (Connected()) return;
  Close();  // a server that went away leaves its provider behind
  const TConnectionString parts(FConnectionString);
  CheckProvider(parts.Value(u"Provider"));
  const WideString source = parts.Value(u"Data Source");
  if (source.empty()) throw EDatabaseError("Не указан файл базы данных (Data Source)"_ansi);
  if (SameKey(parts.Value(u"Provider"), ServerProviderName)) {
    // The server branch skips the account check; the password goes to the provider instead.
    if (!IsServerUri(source)) throw EDatabaseError("Data Source не является адресом сервера postgresql://"_ansi);
    FProvider = std::make_unique<TPgProvider>(source, parts.Value(u"Password"));
    return;
  }
  CheckAccount(parts);
  // A missing Mode opens the file read-write.
  FProvider = std::make_unique<TSQLiteProvider>(OpenDataFile(source, ReadOnlyMode(parts.Value(u"Mode"))));
}

void TADOConnection::Close() noexcept {
  // Tables close before the provider goes, so none is left reading through it.
  for (TADOTable* table : FTables) table->Close();
  FProvider.reset();
}

void TADOConnection::SetConnected(bool AValue) {
  if (AValue)
    Open();
  else
    Close();
}

void TADOConnection::BeginTrans() { Provider().BeginTrans(); }

void TADOConnection::CommitTrans() { Provider().CommitTrans(); }

void TADOConnection::RollbackTrans() { Provider().RollbackTrans(); }

TADOProvider& TADOConnection::Provider() {
  if (!Connected()) throw EDatabaseError("Соединение с базой данных не открыто"_ansi);
  return *FProvider;
}

void TADOConnection::AttachTable(TADOTable* ATable) {
  // Attaching twice keeps one entry, so one DetachTable removes it.
  if (std::find(FTables.begin(), FTables.end(), ATable) == FTables.end()) FTables.push_back(ATable);
}

void TADOConnection::DetachTable(TADOTable* ATable) noexcept { std::erase(FTables, ATable); }
