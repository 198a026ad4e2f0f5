#include "unVornFormMain.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "unExceptions.h"
#include "unFormat.h"
#include "unGlobals.h"
#include "unLogFile.h"
#include "unPaths.h"

namespace {

// Why a configuration file that the document did not read was not read;
// "" when there is no file (a first start).
AnsiString UnreadFileCause(const WideString& AFileName) {
  const std::string path = ToSysPath(AFileName);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno == ENOENT ? AnsiString() : SystemErrorText(errno);
  if (!S_ISREG(info.st_mode)) return "это не обычный файл"_ansi;
  if (::access(path.c_str(), R_OK) != 0) return SystemErrorText(errno);
  return Format("размер файла %d байт"_ansi, {static_cast<int64_t>(info.st_size)});
}

}  // namespace

TVornFormMain::TVornFormMain(QWidget* AOwner) : TVornForm(AOwner) {
  LogName = WideToAnsi(ProgramBaseName(ExecutablePath()));
  if (TApplication* app = TApplication::Instance()) {
    QPointer<TVornFormMain> self(this);
    app->OnException = [self](const AnsiString& AMessage, const AnsiString& AClassName) {
      if (self) self->LogEventError(AMessage, AClassName);
    };
  }
}

TVornFormMain::~TVornFormMain() = default;

void TVornFormMain::LogEventError(const AnsiString& AMessage, const AnsiString& AClassName) {
  AddToLog(lgGeneral, ltError, "Необработанная ошибка \"%s\" <%s>"_ansi, {AMessage, AClassName});
}

void TVornFormMain::ReadConfig() {
  if (ConfigFileName.empty()) ConfigFileName = ProgramBaseName(ExecutablePath()) + u".config";
  if (ExtractFilePath(ConfigFileName).empty())
    ConfigFileName = (ConfigFilePath.empty() ? ExecutableFolder() : ConfigFilePath) + ConfigFileName;
  auto config = std::make_unique<TVornXmlDocument1>(
      u"", [this](TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                  const TVarRecs& AParams) { return LogConfigMessage(AGroup, AType, AStrMsg, AParams); });
  try {
    if (!config->LoadFromFile(ConfigFileName)) FConfigUnread = UnreadFileCause(ConfigFileName);
  } catch (...) {
    FConfigUnread = CurrentExceptionMessage();
  }
  Config = std::move(config);
  ConfigNode = Config->Root->GetChild(u"FormMain");
  LoadPlacement();
}

// The log root is built from the configuration and closed before it is
// saved; meanwhile the log file is the only log there is.
bool TVornFormMain::LogConfigMessage(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                                     const TVarRecs& AParams) {
  if (LogRoot) return AddToLog(AGroup, AType, AStrMsg, AParams);
  if (!LogTypeSet.Contains(lFile)) return false;
  const auto file = MakeLog<TLogFileText>(LogFileNameFor(ExecutablePath(), LogFilePath));
  return file->AddToLog(AGroup, AType, AStrMsg, AParams);
}

void TVornFormMain::OpenConfig() {
  if (!Config && !ConfigNode) {
    try {
      ReadConfig();
    } catch (...) {
      // The window stays as designed where its placement could not be applied.
    }
  }
  TVornXmlNode1* logs = ConfigNode ? ConfigNode->GetChild(u"Logs") : nullptr;
  LogDocuments = MakeLog<TLogDocumentsAll>(logs, LogTypeSet, LogFilePath, LogID, LogName);
  LogRoot = LogDocuments.get();
  if (!FConfigUnread.empty())
    AddToLog(lgGeneral, ltError,
             "Файл настроек \"%s\" не прочитан: %s. Действуют настройки по умолчанию, файл не будет перезаписан"_ansi,
             {ConfigFileName, FConfigUnread});
}

void TVornFormMain::CloseConfig() {
  if (LogDocuments) {
    TLogPtr<TLogDocumentsAll> root = std::move(LogDocuments);
    LogRoot = nullptr;
    // The log window's placement goes back to "LogForm" like this window's.
    root->SaveConfig();
    root->Close();
    root.reset();
  }
  SavePlacement();
  if (Config) {
    try {
      // Without its folder ("Configs") the configuration is simply not kept,
      // and a file it could not read may hold what the user wants back; any
      // other failure the document reports.
      if (FolderExists(ExtractFilePath(ConfigFileName)) && FConfigUnread.empty()) Config->SaveToFile(ConfigFileName);
    } catch (...) {
      // The window goes all the same.
    }
    ConfigNode = nullptr;
    Config.reset();
  }
}
