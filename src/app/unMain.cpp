#include "unMain.h"

#include "Vorn_AI_Agent_Chat.h"
#include "unExceptions.h"
#include "unProgram.h"
#include "unRunLayout.h"
#include "unUserFiles.h"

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
  LogFilePath = UserLogFolder();
  ConfigFilePath = UserConfigFolder();
  LogID = 3;
  LogName = "VX_Chat";
  OpenConfig();
  LinkProgramLog();
  PrepareUserFilesLogged();
  if (LogDocuments) LogDocuments->Show();
  AgentChat = CreateAutoObject<TVXAgentChat>(nullptr, AgentChatConfig(), LogDocuments.get());
  // The knowledge base's login check alone takes longer than showing the
  // windows, so it waits until they are up.
  AgentChat->OpenSourceLater = true;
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

// Before the agent opens its knowledge base; a failure shows in the log and
// the program goes on as it does without the knowledge base.
void TFormMain::PrepareUserFilesLogged() {
  try {
    PrepareUserFiles(ConfigFilePath, TAIAgentChat::KnowledgeBaseFile());
  } catch (...) {
    AddToLog(lgGeneral, ltError, "%s", {CurrentExceptionMessage()});
  }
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
