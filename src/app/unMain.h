// The program's main window: four buttons, and the owner of the
// configuration, the log root and the chat agent module.
#pragma once

#include <memory>

#include "Vorn_VX_Agent_Chat.h"
#include "Vorn_VX_Agent_Chat_Bus.h"
#include "unVornFormMain.h"

class TFormMain : public TVornFormMain {
 public:
  // Lays out the designed window, then runs FormCreate.
  explicit TFormMain(QWidget* AOwner = nullptr);
  // Runs FormDestroy.
  ~TFormMain() override;

  // Log settings and folders, configuration, log window, chat agent.
  void FormCreate(TObject* Sender);
  // Stops the agent, then CloseConfig.
  void FormDestroy(TObject* Sender);
  void ButtonRegistClick(TObject* Sender);
  void ButtonUnRegistClick(TObject* Sender);
  void ButtonShowClick(TObject* Sender);
  // Shows the log window again.
  void ButtonLogClick(TObject* Sender);

  // The configuration node of the chat agent module: "AgentChat" under the
  // root, created when missing; none without a configuration.
  TVornXmlNode1* AgentChatConfig();

  TButton* ButtonRegist;
  TButton* ButtonUnRegist;
  TButton* ButtonShow;
  TButton* ButtonLog;
  // The chat agent module; created by FormCreate, stopped and released by FormDestroy.
  TComPtr<TVXAgentChat> AgentChat;
  // The module on the session bus while it runs.
  std::unique_ptr<TVXAgentChatBus> AgentChatBus;

 private:
  // Lets the program object's messages reach the log root while it exists.
  void LinkProgramLog();
  void UnlinkProgramLog();
  void PrepareUserFilesLogged();

  TLogDocument* FProgramLogLink = nullptr;  // owned by the program object
};
