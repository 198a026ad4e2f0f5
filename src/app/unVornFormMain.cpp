#include "unVornFormMain.h"

#include "unGlobals.h"
#include "unLogFile.h"
#include "unPaths.h"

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
  Config = std::make_unique<TVornXmlDocument1>(
      ConfigFileName, [this](TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                             const TVarRecs& AParams) { return LogConfigMessage(AGroup, AType, AStrMsg, AParams); });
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
      // A missing or unreadable configuration leaves the window as designed.
    }
  }
  TVornXmlNode1* logs = ConfigNode ? ConfigNode->GetChild(u"Logs") : nullptr;
  LogDocuments = MakeLog<TLogDocumentsAll>(logs, LogTypeSet, LogFilePath, LogID, LogName);
  LogRoot = LogDocuments.get();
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
      // Without its folder ("Configs") the configuration is simply not kept;
      // any other failure the document reports.
      if (FolderExists(ExtractFilePath(ConfigFileName))) Config->SaveToFile(ConfigFileName);
    } catch (...) {
      // The window goes all the same.
    }
    ConfigNode = nullptr;
    Config.reset();
  }
}
