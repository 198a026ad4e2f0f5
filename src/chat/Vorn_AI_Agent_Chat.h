// The chat agent: creates the chat window, takes every line the user sends
// through the window's event, and keeps a frame store of its own in
// "DB/VXAgentChat.mdb" beside the executable, or where KnowledgeBase says.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

#include "Vorn_AI_Agent.h"
#include "Vorn_AI_Form_Chat.h"

class TAIAgentChat : public TAIAgent {
 public:
  TAIAgentChat(TAISource* ASource, int64_t AId);
  ~TAIAgentChat() override;
  const char* ClassName() const override { return "TAIAgentChat"; }

  // Once: the window (created and subscribed to when there is none), the
  // frame store (created and opened when there is no source), the agent,
  // and the report of the frame types.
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
  // Adds a reply to the dialogue as the short name, a colon and the text,
  // and logs it as the window logs the user's lines; false (reported)
  // without a window. A hidden window shows the line when it is shown.
  bool Say(const WideString& AText);

  // The knowledge base: "DB/VXAgentChat.mdb" in the user's data folder
  // (beside the executable, or in the XDG data folder when installed).
  static WideString KnowledgeBaseFile();

  // The store's file or server URI; "" for KnowledgeBaseFile().
  WideString KnowledgeBase;
  TFormPtr<TFormChat> Form;
  bool OwnsForm = false;
  // The text of the latest line, as extracted from its message.
  WideString LastText;
  // Set before Initialize: the store is then opened, and the frame types
  // reported, from the event loop once it runs, so that a program's windows
  // are up before its knowledge base is checked. Finalize before then
  // leaves the store unopened.
  bool OpenSourceLater = false;
  // Called with the text of every line, once extracted; may be empty.
  std::function<void(const WideString& AText)> OnNewText;

 private:
  void CreateSubscribedForm();
  // AStore (none when the source came from elsewhere) is initialized.
  void OpenSourceAndReport(const TComPtr<TAISourceAdo>& AStore);

  // Context of a pending later opening; resetting it cancels that.
  std::unique_ptr<QObject> FLaterOpening;
};
