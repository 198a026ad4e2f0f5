// The chat agent: creates the chat window, takes every line the user sends
// through the window's event, and keeps a frame store of its own in
// "DB/VXAgentChat.mdb" beside the executable, or where KnowledgeBase says.
#pragma once

#include "Vorn_AI_Agent.h"
#include "Vorn_AI_Form_Chat.h"

class TAIAgentChat : public TAIAgent {
 public:
  TAIAgentChat(TAISource* ASource, int64_t AId);
  ~TAIAgentChat() override;
  const char* ClassName() const override { return "TAIAgentChat"; }

  // Once: the window (created and subscribed to when there is none), the
  // frame store (created and opened when there is no source), the agent.
  bool Initialize() override;
  bool DoInitialize() override { return true; }
  // The agent, then the window when this agent created it.
  bool Finalize() override;
  bool Hide() override;
  bool SetState1() override { return TAIAgent::SetState1(); }
  bool SetState2() override { return TAIAgent::SetState2(); }
  // Shows the window, creating one when there is none; false.
  bool Show() override;
  bool ResetState() override { return TAIAgent::ResetState(); }

  // True when the window exists; otherwise reports that it does not.
  bool CheckForm();
  // The window; one is created (not subscribed to) when there is none.
  TFormChat* GetForm();
  // Handles one message "<Text>line</Text>" from the window.
  void DoNewText(QObject* ASender, const WideString& AParams);

  // The window's file name of the knowledge base beside the executable.
  static WideString KnowledgeBaseFile();

  // The store's file or server URI; "" for KnowledgeBaseFile().
  WideString KnowledgeBase;
  TFormPtr<TFormChat> Form;
  bool OwnsForm = false;
  // The text of the latest line, as extracted from its message.
  WideString LastText;

 private:
  void CreateSubscribedForm();
  void OpenOwnSource();
};
