#include "unKbFiles.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "Vorn_AI_Source_Ado_Struct.h"
#include "unExceptions.h"
#include "unFormat.h"
#include "unKbSchema.h"
#include "unKbWorkgroup.h"
#include "unPaths.h"

namespace {

struct TDatabaseCloser {
  void operator()(sqlite3* ADatabase) const { sqlite3_close(ADatabase); }
};
using TDatabase = std::unique_ptr<sqlite3, TDatabaseCloser>;

struct TStatementCloser {
  void operator()(sqlite3_stmt* AStatement) const { sqlite3_finalize(AStatement); }
};
using TStatement = std::unique_ptr<sqlite3_stmt, TStatementCloser>;

[[noreturn]] void RaiseSQLite(sqlite3* ADatabase) { throw EDatabaseError(Utf8ToAnsi(sqlite3_errmsg(ADatabase))); }

void Execute(sqlite3* ADatabase, const std::string& ASql) {
  if (sqlite3_exec(ADatabase, ASql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) RaiseSQLite(ADatabase);
}

TStatement Prepare(sqlite3* ADatabase, const char* ASql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(ADatabase, ASql, -1, &statement, nullptr) != SQLITE_OK) RaiseSQLite(ADatabase);
  return TStatement(statement);
}

// Binds Windows-1251 texts and integers in order, runs the statement once.
class TInsert {
 public:
  TInsert(sqlite3* ADatabase, const char* ASql) : FDatabase(ADatabase), FStatement(Prepare(ADatabase, ASql)) {}

  TInsert& Text(std::string_view AText) {
    const std::string text = AnsiToUtf8(AText);
    Check(sqlite3_bind_text(FStatement.get(), ++FIndex, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  TInsert& Integer(int64_t AValue) {
    Check(sqlite3_bind_int64(FStatement.get(), ++FIndex, AValue));
    return *this;
  }
  int64_t Run() {
    if (sqlite3_step(FStatement.get()) != SQLITE_DONE) RaiseSQLite(FDatabase);
    sqlite3_reset(FStatement.get());
    FIndex = 0;
    return sqlite3_last_insert_rowid(FDatabase);
  }

 private:
  void Check(int AResult) {
    if (AResult != SQLITE_OK) RaiseSQLite(FDatabase);
  }
  sqlite3* FDatabase;
  TStatement FStatement;
  int FIndex = 0;
};

// An empty file under a fresh name beside AFileName; removed unless kept.
class TTemporaryFile {
 public:
  explicit TTemporaryFile(const WideString& AFileName) {
    const std::string base = ToSysPath(AFileName) + ".new-" + std::to_string(getpid()) + "-";
    for (int attempt = 0; FPath.empty(); ++attempt) {
      const std::string path = base + std::to_string(attempt);
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        close(fd);
        FPath = path;
      } else if (errno != EEXIST) {
        throw EInOutError(
            Format("Не удалось создать файл \"%s\": %s"_ansi, {AFileName, Utf8ToAnsi(std::strerror(errno))}));
      }
    }
  }
  ~TTemporaryFile() { unlink(FPath.c_str()); }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

void RefuseExisting(const WideString& AFileName) {
  if (access(ToSysPath(AFileName).c_str(), F_OK) == 0)
    throw EInOutError(Format("Файл \"%s\" уже существует"_ansi, {AFileName}));
}

}  // namespace

void CreateDatabaseFile(const WideString& AFileName, const std::function<void(sqlite3*)>& AFill) {
  RefuseExisting(AFileName);
  const TTemporaryFile temporary(AFileName);
  {
    sqlite3* handle = nullptr;
    const int opened = sqlite3_open_v2(temporary.Path().c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    const TDatabase database(handle);
    if (opened != SQLITE_OK) RaiseSQLite(handle);
    Execute(handle, "BEGIN");
    AFill(handle);
    Execute(handle, "COMMIT");
  }
  // link() never replaces an existing name, unlike rename().
  if (link(temporary.Path().c_str(), ToSysPath(AFileName).c_str()) != 0) {
    if (errno == EEXIST) throw EInOutError(Format("Файл \"%s\" уже существует"_ansi, {AFileName}));
    throw EInOutError(
        Format("Не удалось создать файл \"%s\": %s"_ansi, {AFileName, Utf8ToAnsi(std::strerror(errno))}));
  }
}

void FillDescription(sqlite3* ADatabase, const TDBStructRec& AStruct) {
  TInsert table(ADatabase, "INSERT INTO \"ZEL_DESC_TABLE\" (\"TBL_NAME\", \"TBL_DESC\") VALUES (?, ?)");
  TInsert field(ADatabase,
                "INSERT INTO \"ZEL_DESC_FIELD\" (\"ID_TABLE\", \"TBL_NAME\", \"FLD_NAME\", \"FLD_DESC\", "
                "\"FLD_SELECT\", \"FLD_SEARCH\", \"FLD_SORT\", \"FLD_PARAM\", \"FLD_REQUER\", \"FLD_TYPE\", "
                "\"FLD_VISIBLE\") VALUES (?, ?, ?, ?, '1', '1', '1', '0', ?, ?, -1)");
  for (size_t t = 0; t < AStruct.TableCount; ++t) {
    const TTableRec& tableRec = DBTable(AStruct, t);
    const int64_t tableId = table.Text(DBText(tableRec.Name)).Text(DBDescTableText(tableRec)).Run();
    for (size_t f = 0; f < tableRec.FieldCount; ++f) {
      const TFieldRec& fieldRec = DBField(tableRec, f);
      field.Integer(tableId)
          .Text(DBText(tableRec.Name))
          .Text(DBText(fieldRec.Name))
          .Text(DBDescFieldText(fieldRec))
          .Text(DBDescFlag(fieldRec.Required != 0))
          .Text(DBDescFieldType(fieldRec))
          .Run();
    }
  }
}

void CreateDataDatabase(const WideString& AFileName) {
  CreateDatabaseFile(AFileName, [](sqlite3* ADatabase) {
    for (const std::string& sql : DBCreateStructSql(SourceAdoStruct)) Execute(ADatabase, sql);
  });
}

void CreateDescriptionDatabase(const WideString& AFileName) {
  CreateDatabaseFile(AFileName, [](sqlite3* ADatabase) {
    for (const std::string& sql : DBCreateStructSql(DescMainStruct)) Execute(ADatabase, sql);
    FillDescription(ADatabase, SourceAdoStruct);
  });
}

void CreateWorkgroupFile(const WideString& AFileName, const WideString& APassword) {
  CreateDatabaseFile(AFileName, [&APassword](sqlite3* ADatabase) {
    WorkgroupInitialize(ADatabase);
    WorkgroupAddAccount(ADatabase, WorkgroupAccountName, APassword);
  });
}
