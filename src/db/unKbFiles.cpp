/*
 * Builds SQLite files for the knowledge base. CreateDatabaseFile refuses an existing name, creates
 * an empty temporary file beside the target with an exclusive create, runs the filler inside one
 * transaction, closes the database and hard-links the temporary file to the final name. The
 * temporary name is unlinked in every case, so a success leaves only the final name and a failure
 * leaves nothing. The three creators build tables from a structure descriptor; the description
 * database also gets rows describing SourceAdoStruct, written by FillDescription through TInsert's
 * reused statements.
 */
#include "unKbFiles.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>

#include "Vorn_AI_Source_Ado_Struct.h"
#include "unExceptions.h"
#include "unFormat.h"
#include "unGlobals.h"
#include "unKbSchema.h"
#include "unKbWorkgroup.h"
#include "unPaths.h"
#include "unSQLite.h"

namespace {

// Binds Windows-1251 texts and integers in order, runs the statement once.
class TInsert {
 public:
  // The statement is prepared once and reused for every row through Run.
  TInsert(sqlite3* ADatabase, const char* ASql) : FDatabase(ADatabase), FStatement(ADatabase, ASql) {}

  // Parameters are numbered from 1, so the first call after Run binds index 1; the text is
  // converted from Windows-1251 before binding.
  TInsert& Text(std::string_view AText) {
    FStatement.Bind(++FIndex, AnsiToWide(AText));
    return *this;
  }
  TInsert& Integer(int64_t AValue) {
    FStatement.Bind(++FIndex, AValue);
    return *this;
  }
  // Returns the rowid of the row just inserted; resetting the statement and the index lets the
  // next row bind from 1 again.
  int64_t Run() {
    FStatement.Step();
    FStatement.Reset();
    FIndex = 0;
    return sqlite3_last_insert_rowid(FDatabase);
  }

 private:
  sqlite3* FDatabase;
  TSQLiteStatement FStatement;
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
            Format("Не удалось создать файл \"%s\": %s"_ansi, {AFileName, SystemErrorText(errno)}));
      }
    }
  }
  // Runs after success too; the data stays reachable through the final hard link.
  ~TTemporaryFile() { unlink(FPath.c_str()); }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

// An early refusal; a file that appears later is still caught when the link is made.
void RefuseExisting(const WideString& AFileName) {
  if (access(ToSysPath(AFileName).c_str(), F_OK) == 0)
    throw EInOutError(Format("Файл \"%s\" уже существует"_ansi, {AFileName}));
}

}  // namespace

void CreateDatabaseFile(const WideString& AFileName, const std::function<void(sqlite3*)>& AFill) {
  RefuseExisting(AFileName);
  const TTemporaryFile temporary(AFileName);
  {
    // The file already exists empty, which SQLite accepts as a new database, so no create flag is
    // needed.
    const TSQLiteDatabase database = OpenSQLite(temporary.Path(), SQLITE_OPEN_READWRITE);
    ExecuteSQLite(database.get(), "BEGIN");
    // If AFill raises, COMMIT is never reached, the database closes uncommitted and the temporary
    // file is removed.
    AFill(database.get());
    ExecuteSQLite(database.get(), "COMMIT");
  }
  // link() never replaces an existing name, unlike rename().
  if (link(temporary.Path().c_str(), ToSysPath(AFileName).c_str()) != 0) {
    // The name appeared between RefuseExisting and the link.
    if (errno == EEXIST) throw EInOutError(Format("Файл \"%s\" уже существует"_ansi, {AFileName}));
    throw EInOutError(
        Format("Не удалось создать файл \"%s\": %s"_ansi, {AFileName, SystemErrorText(errno)}));
  }
}

void FillDescription(sqlite3* ADatabase, const TDBStructRec& AStruct) {
  TInsert table(ADatabase, "INSERT INTO \"ZEL_DESC_TABLE\" (\"TBL_NAME\", \"TBL_DESC\") VALUES (?, ?)");
  // Six values are bound per field, in column order: table id, table name, field name,
  // description, required flag and type; the other flags are fixed in the SQL.
  TInsert field(ADatabase,
                "INSERT INTO \"ZEL_DESC_FIELD\" (\"ID_TABLE\", \"TBL_NAME\", \"FLD_NAME\", \"FLD_DESC\", "
                "\"FLD_SELECT\", \"FLD_SEARCH\", \"FLD_SORT\", \"FLD_PARAM\", \"FLD_REQUER\", \"FLD_TYPE\", "
                "\"FLD_VISIBLE\") VALUES (?, ?, ?, ?, '1', '1', '1', '0', ?, ?, -1)");
  for (size_t t = 0; t < AStruct.TableCount; ++t) {
    const TTableRec& tableRec = DBTable(AStruct, t);
    // The rowid of the table row becomes ID_TABLE of each of its field rows.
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
    // Only the structure is created; the data tables stay empty.
    for (const std::string& sql : DBCreateStructSql(SourceAdoStruct)) ExecuteSQLite(ADatabase, sql);
  });
}

void CreateDescriptionDatabase(const WideString& AFileName) {
  CreateDatabaseFile(AFileName, [](sqlite3* ADatabase) {
    for (const std::string& sql : DBCreateStructSql(DescMainStruct)) ExecuteSQLite(ADatabase, sql);
    FillDescription(ADatabase, SourceAdoStruct);
  });
}

void CreateWorkgroupFile(const WideString& AFileName, const WideString& APassword) {
  // The setting DataBasePassword is never empty, so no login could match.
  if (APassword.empty())
    throw EDatabaseError(Format("Файл \"%s\" не создан: пароль пуст, с ним нельзя войти"_ansi, {AFileName}));
  // Capturing by reference is enough because AFill runs before this call returns.
  CreateDatabaseFile(AFileName, [&APassword](sqlite3* ADatabase) {
    WorkgroupInitialize(ADatabase);
    WorkgroupAddAccount(ADatabase, WorkgroupAccountName, APassword);
  });
}
