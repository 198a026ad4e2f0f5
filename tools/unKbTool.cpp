/*
 * Implements vxkb's commands over local SQLite files or PostgreSQL servers, choosing between them
 * with IsServerUri. Creation goes through CreateOneFile, or through CreateIfMissing for the run
 * layout. Checking first confirms that the store can be reached and the check library loads, then
 * runs the library's checks. Listing and graphing read rows through WithFrameRows, which keeps the
 * store open only while the callback runs. Each public command turns exceptions into a line on
 * AErr and answers 0 or 1, and Say formats every message.
 */
#include "unKbTool.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "Vorn_AI_Source_Ado_Struct.h"
#include "unAdoConnection.h"
#include "unExceptions.h"
#include "unFormat.h"
#include "unGlobals.h"
#include "unKbFiles.h"
#include "unKbFrameRows.h"
#include "unKbServerSchema.h"
#include "unPaths.h"
#include "unPgProvider.h"
#include "unSQLite.h"

namespace {

// The whole of AText into AFile; false when it could not be written.
bool WriteAll(int AFile, std::string_view AText) {
  // write may take only part of the text, so the loop continues from where it stopped. EINTR is
  // retried, and any other error or a zero-byte write gives false.
  while (!AText.empty()) {
    const ssize_t written = write(AFile, AText.data(), AText.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    AText.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Wide, so that a path keeps letters that Windows-1251 has not.
void Say(std::ostream& AOut, std::string_view APattern, const TVarRecs& AParams) {
  // The pattern is converted to wide, formatted with the parameters, then written as UTF-8 with a
  // newline.
  AOut << WideToUtf8(WideFormat(AnsiToWide(APattern), AParams)) << '\n';
}

void Create(TKbFileKind AKind, const WideString& AFileName, const WideString& APassword) {
  // Each case returns the creator's result; any failure arrives as an exception for the caller.
  switch (AKind) {
    case TKbFileKind::Data: return CreateDataDatabase(AFileName);
    case TKbFileKind::Description: return CreateDescriptionDatabase(AFileName);
    case TKbFileKind::Workgroup: return CreateWorkgroupFile(AFileName, APassword);
  }
}

// Creates the file when it is missing; false on failure.
bool CreateIfMissing(TKbFileKind AKind, const WideString& AFileName, const WideString& APassword, std::ostream& AOut,
                     std::ostream& AErr) {
  // An existing file counts as success, so the create command can be run again over a partial
  // layout.
  if (FileExists(AFileName)) {
    Say(AOut, "Файл \"%s\" уже есть, оставлен как есть"_ansi, {AFileName});
    return true;
  }
  try {
    // Creates all missing parent folders, such as ../DataBase, and does nothing for folders that
    // already exist.
    std::filesystem::create_directories(std::filesystem::path(ToSysPath(AFileName)).parent_path());
  } catch (const std::filesystem::filesystem_error& error) {
    Say(AErr, "Не удалось создать папку для \"%s\": %s"_ansi, {AFileName, Utf8ToAnsi(error.what())});
    return false;
  }
  // CreateOneFile prints its own success or error line; 0 means created.
  return CreateOneFile(AKind, AFileName, APassword, AOut, AErr) == 0;
}

// The columns are tab-separated, in the order PrintFrames writes them.
constexpr char FramesHeader[] = "Id\tTyp\tDTCreate\tDataSize\tConnectCount\tLinks\tData\n";

// Each frame on one line: its content has no line breaks or tabs (they are
// escaped in it), and its links are listed by target.
void PrintFrames(TKbFrameRows& ARows, std::ostream& AOut) {
  AOut << FramesHeader;
  ARows.ForEachFrame([&](const TKbFrameRow& ARow) {
    AOut << ARow.Id << '\t' << ARow.Type << '\t' << FormatDateTime("dd.mm.yyyy hh:nn:ss", ARow.Created) << '\t'
         << ARow.DataSize << '\t' << ARow.ConnectCount << '\t';
    const char* separator = "";
    // Link targets are joined by commas with no leading separator, for example "1025,1030".
    for (int64_t target : ARows.Links(ARow.Id, ARow.ConnectCount)) {
      AOut << separator << target;
      separator = ",";
    }
    // A frame without content gets an empty last column.
    AOut << '\t' << (ARow.Data ? WideToUtf8(*ARow.Data) : std::string()) << '\n';
  });
}

// Runs AUse on the frame rows of a file (read only) or of a server.
void WithFrameRows(const WideString& AFileName, const std::function<void(TKbFrameRows&)>& AUse) {
  if (IsServerUri(AFileName)) {
    // The server connection lives until AUse returns, so the rows are used only inside the
    // callback.
    TPgProvider server(AFileName, ServerPasswordSetting());
    AUse(server.FrameRows());
    return;
  }
  // The file is opened read-only, so list and graph never change it. The rows object lives only
  // for the duration of the call below.
  const TSQLiteDatabase database = OpenSQLite(ToSysPath(AFileName), SQLITE_OPEN_READONLY);
  AUse(*SQLiteFrameRows(database.get()));
}

// Writes ADot to Graphviz's dot, which draws it into AFile; no shell
// between, so the file name is taken as it is.
void Draw(const std::string& ADot, const std::string& AFormat, const WideString& AFile) {
  // dot reads the pipe's read end as its standard input. The child closes the write end, so dot
  // sees end of input once the parent closes its copy.
  int input[2];
  if (pipe(input) != 0) throw EInOutError("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, input[1]);
  // Format and output are separate argv entries. posix_spawnp searches PATH for "dot".
  std::string type = "-T" + AFormat, output = "-o" + ToSysPath(AFile), program = "dot";
  char* arguments[] = {program.data(), type.data(), output.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "dot", &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its read end; otherwise the pipe would keep a reader after dot exits.
  close(input[0]);
  if (spawned != 0) {
    close(input[1]);
    // posix_spawnp returns the error number itself, not through errno.
    throw EInOutError("Graphviz (dot) не запущен: "_ansi + Utf8ToAnsi(std::strerror(spawned)));
  }
  const bool written = WriteAll(input[1], ADot);
  // Closing the write end gives dot end of input, which it needs before it can finish, so this
  // must come before waitpid.
  close(input[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Fails when the text was not fully written, when dot was ended by a signal, or when it exited
  // nonzero.
  if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw EInOutError(Format("Graphviz (dot) не нарисовал \"%s\""_ansi, {AFile}));
}

// One line for a file that cannot be a database: SQLite calls a folder a
// disk I/O error, and each check of the library would report a missing file.
bool DatabaseFileFound(const WideString& AFileName, std::ostream& AErr) {
  try {
    // RequireDatabaseFile raises for a missing path or a folder; its message becomes the single
    // error line.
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
    // Constructing the provider connects; it is closed again at once, since only reachability
    // matters here.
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
  // RTLD_NOW resolves every symbol now, so a missing dependency shows up here with dlerror's
  // reason, not later inside a check.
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
  // Only the data kind can be created on a server; description and workgroup kinds are refused.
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
  // A server URI means creating tables in an existing database rather than a file.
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
  // Each call comes before "&& done", so a failure in one file never skips creating the later
  // ones; the result is 1 if any failed.
  bool done = CreateIfMissing(TKbFileKind::Data, bin + u"DB/VXAgentChat.mdb", APassword, AOut, AErr);
  done = CreateIfMissing(TKbFileKind::Description, dataBase + u"descr_db.mdb", APassword, AOut, AErr) && done;
  done = CreateIfMissing(TKbFileKind::Workgroup, dataBase + u"tuvek.mdw", APassword, AOut, AErr) && done;
  return done ? 0 : 1;
}

int CheckFile(const WideString& AFileName, bool ADescription, const WideString& ADllPath, std::ostream& AOut,
              std::ostream& AErr) {
  // Each log line starts with a letter for the message type. A type beyond the table uses the
  // first letter.
  const TAddToLog log = [&AOut](TLogGroupMessage, TLogTypeMessage AType, const AnsiString& AStrMsg,
                                const TVarRecs& AParams) {
    AOut << LogTypeLetters[AType < LogTypeLetters.size() ? AType : 0] << ' ' << AnsiToUtf8(Format(AStrMsg, AParams))
         << '\n';
    return true;
  };
  const bool server = IsServerUri(AFileName);
  // The description check cannot be run against a server.
  if (server && ADescription) {
    Say(AErr, "БД описаний на сервере не проверяется: \"%s\""_ansi, {DataBaseNameForDisplay(AFileName)});
    return 1;
  }
  // The store is checked first, then the library. The first failure stops before any check runs
  // and prints only its own line.
  if (!(server ? ServerReached(AFileName, AErr) : DatabaseFileFound(AFileName, AErr)) || !LibraryLoads(ADllPath, AOut))
    return 1;
  // The order "check && passed" runs every check even after one fails, so all problems are
  // reported.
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
  // Server URIs skip the file check; connection failures arrive as exceptions in the catch below.
  if (!server && !DatabaseFileFound(AFileName, AErr)) return 1;
  try {
    WithFrameRows(AFileName, [&](TKbFrameRows& ARows) { PrintFrames(ARows, AOut); });
    return 0;
  } catch (const Exception& error) {
    Say(AErr, "Ошибка при чтении фреймов из БД \"%s\": %s"_ansi,
        {DataBaseNameForDisplay(AFileName), error.Message()});
    return 1;
  }
}

int GraphFrames(const WideString& AFileName, const TGraphArea& AArea, const TGraphPicture& APicture,
                std::ostream& AOut, std::ostream& AErr) {
  const bool server = IsServerUri(AFileName);
  if (!server && !DatabaseFileFound(AFileName, AErr)) return 1;
  try {
    // The whole DOT text is built in memory first, so the store is closed before dot is started.
    std::ostringstream dot;
    WithFrameRows(AFileName, [&](TKbFrameRows& ARows) { WriteKnowledgeGraph(ARows, AArea, dot); });
    // An empty format writes DOT to AOut; otherwise dot draws it into the file.
    if (APicture.Format.empty())
      AOut << dot.str();
    else
      Draw(dot.str(), APicture.Format, APicture.File);
    return 0;
  } catch (const Exception& error) {
    Say(AErr, "Граф знаний \"%s\" не построен: %s"_ansi,
        {DataBaseNameForDisplay(AFileName), error.Message()});
    return 1;
  }
}
