#include "unVornFormMain.h"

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
  Config = std::make_unique<TVornXmlDocument1>(ConfigFileName, TAddToLog());
  ConfigNode = Config->Root->GetChild(u"FormMain");
  LoadPlacement();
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
      Config->SaveToFile(ConfigFileName);
    } catch (...) {
      // Without a "Configs" folder the configuration is simply not kept.
    }
    ConfigNode = nullptr;
    Config.reset();
  }
}
