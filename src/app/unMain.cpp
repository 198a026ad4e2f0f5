#include "unMain.h"

#include "unPaths.h"
#include "unProgram.h"

namespace {
// Hands the program object's messages to the log root without owning it.
class TLogRootLink : public TLogDocument {
 public:
  explicit TLogRootLink(TLogDocument& ARoot) : TLogDocument(lDocuments, u"", nullptr), FRoot(ARoot) {}
  int32_t WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                     const TVarRecs& AParams) override {
    return FRoot.WriteToLog(AGroup, AType, AStrMsg, AParams);
  }

 private:
  TLogDocument& FRoot;
};

TButton* DesignButton(TFormMain* AForm, const char* ACaption, int ATop, void (TFormMain::*AHandler)(TObject*)) {
  auto* button = new TButton(AForm, QString::fromLatin1(ACaption));
  button->setGeometry(0, ATop, 75, 16);
  button->OnClick = [AForm, AHandler](TObject* Sender) { (AForm->*AHandler)(Sender); };
  return button;
}
}  // namespace

TFormMain::TFormMain(QWidget* AOwner) : TVornFormMain(AOwner) {
  setObjectName(QStringLiteral("FormMain"));
  setWindowTitle(QStringLiteral("Vorn.VX.AgentChat 0.0.0.1 - 06.12.2005"));
  move(191, 99);
  SetClientSize(118, 255);
  ButtonRegist = DesignButton(this, "Regist", 0, &TFormMain::ButtonRegistClick);
  ButtonUnRegist = DesignButton(this, "UnRegist", 16, &TFormMain::ButtonUnRegistClick);
  ButtonShow = DesignButton(this, "Show", 32, &TFormMain::ButtonShowClick);
  ButtonLog = DesignButton(this, "Log", 48, &TFormMain::ButtonLogClick);
  GuardEvent([this] { FormCreate(this); });
}

TFormMain::~TFormMain() {
  GuardEvent([this] { FormDestroy(this); });
}

void TFormMain::FormCreate(TObject*) {
  LogTypeSet = TLogTypeSet{lFile, lWindow, lLogSystem};
  LogFilePath = ExecutableFolder() + u"Logs" + PathDelim;
  ConfigFilePath = ExecutableFolder() + u"Configs" + PathDelim;
  LogID = 3;
  LogName = "VX_Chat";
  OpenConfig();
  LinkProgramLog();
  if (LogDocuments) LogDocuments->Show();
  AgentChat = CreateAutoObject<TVXAgentChat>(nullptr, AgentChatConfig(), LogDocuments.get());
  AgentChat->Start();
  AgentChatBus = std::make_unique<TVXAgentChatBus>(*AgentChat);
  AgentChat->ShowChat();
}

void TFormMain::FormDestroy(TObject*) {
  AgentChatBus.reset();
  if (AgentChat) {
    AgentChat->Stop();
    AgentChat.Reset();
  }
  UnlinkProgramLog();
  CloseConfig();
}

// The root's own outputs leave the program object out, so nothing loops.
void TFormMain::LinkProgramLog() {
  TProgram* program = GetProgram();
  if (!program || !LogDocuments || program->Log) return;
  auto link = MakeLog<TLogRootLink>(*LogDocuments);
  FProgramLogLink = link.get();
  program->Log = std::move(link);
}

// Cut before the log root closes.
void TFormMain::UnlinkProgramLog() {
  TProgram* program = GetProgram();
  if (program && FProgramLogLink && program->Log.get() == FProgramLogLink) program->CloseLog();
  FProgramLogLink = nullptr;
}

TVornXmlNode1* TFormMain::AgentChatConfig() { return Config ? Config->Root->GetChild(u"AgentChat") : nullptr; }

void TFormMain::ButtonRegistClick(TObject*) {
  if (AgentChat) AgentChat->Registrate();
}

void TFormMain::ButtonUnRegistClick(TObject*) {
  if (AgentChat) AgentChat->Unregistrate();
}

void TFormMain::ButtonShowClick(TObject*) {
  if (AgentChat) AgentChat->ShowChat();
}

void TFormMain::ButtonLogClick(TObject*) {
  if (LogDocuments) LogDocuments->Show();
}
