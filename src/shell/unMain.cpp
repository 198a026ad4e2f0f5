/*
 * Builds the main window: four stacked buttons, then, on creation, the logging settings, the
 * configuration and the log window. Creation and destruction run through GuardEvent, so an error
 * in either reaches the application's error report instead of escaping the constructor or
 * destructor.
 */
#include "unMain.h"

#include "unPaths.h"

namespace {
// Each button is 75 by 16 at the left edge, and tops of 0, 16, 32 and 48 stack them without gaps.
// A click calls AHandler on AForm through the member pointer.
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
  if (LogDocuments) LogDocuments->Show();
  // The chat agent module takes this node once it is part of the program.
  AgentChatConfig();
}

void TFormMain::FormDestroy(TObject*) { CloseConfig(); }

// Returns none when no configuration is open; otherwise returns the child named AgentChat of its
// root.
TVornXmlNode1* TFormMain::AgentChatConfig() { return Config ? Config->Root->GetChild(u"AgentChat") : nullptr; }

// The agent's buttons act once the chat agent module is part of the program.
void TFormMain::ButtonRegistClick(TObject*) {}
void TFormMain::ButtonUnRegistClick(TObject*) {}
void TFormMain::ButtonShowClick(TObject*) {}

void TFormMain::ButtonLogClick(TObject*) {
  if (LogDocuments) LogDocuments->Show();
}
