// The chat agent: creates the chat window, takes every line the user sends
// through the window's event and answers it, and keeps a frame store of its
// own in "DB/VXAgentChat.mdb" beside the executable, or where KnowledgeBase
// says. The store is opened and every line answered on a worker thread
// (TChatWorker); the replies come back to the dialogue as Say lines. A
// source handed to the agent instead is used by that thread alone from
// Initialize to Finalize, and is not opened by it.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

#include "Vorn_AI_Agent.h"
#include "Vorn_AI_Form_Chat.h"
#include "unChatWorker.h"
#include "unOnceOnScreen.h"

class TAIAgentChat : public TAIAgent {
 public:
  TAIAgentChat(TAISource* ASource, int64_t AId);
  ~TAIAgentChat() override;
  const char* ClassName() const override { return "TAIAgentChat"; }

  // Once: the window (created and subscribed to when there is none), the
  // frame store (created when there is no source), the agent, and the
  // worker, which opens the store and reports the frame types.
  bool Initialize() override;
  bool DoInitialize() override { return true; }
  // The worker (the line it is answering ends, those waiting are dropped),
  // what it sent, the agent, then the window when this agent created it.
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
  // Handles one message "<Text>line</Text>" from the window: the text goes
  // to OnNewText and, while Answers, to the worker for a reply.
  void DoNewText(QObject* ASender, const WideString& AParams);
  // Adds a reply to the dialogue as the short name, a colon and the text,
  // and logs it as the window logs the user's lines; false (reported)
  // without a window. A hidden window shows the line when it is shown.
  // OnSaid hears of every such line.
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
  // Set before Initialize: the worker then starts from the event loop once
  // the chat window is on the screen (TOnceOnScreen), so that a program's
  // windows are up before its knowledge base is checked and its
  // dictionaries are loaded. Finalize before then leaves the store unopened.
  bool OpenSourceLater = false;
  // Whether the agent answers every line itself. While false, lines are
  // only passed on (OnNewText) for others to answer through Say; false at
  // Initialize, no answerer is made at all.
  bool Answers = true;
  // Set before Initialize: what answers the lines, made on the worker thread.
  TChatAnswererFactory MakeAnswerer = MakeMindAnswerer;
  // Set before Initialize: how often a knowledge base that is away is tried.
  TRetryIntervals MemoryRetry;
  // Called with the text of every line, once extracted; may be empty.
  std::function<void(const WideString& AText)> OnNewText;
  // Called with the text of every line added to the dialogue as the agent's.
  std::function<void(const WideString& AText)> OnSaid;

 private:
  void CreateSubscribedForm();
  // The worker over the agent's source; AStore (none when the source came
  // from elsewhere) is opened by it.
  void CreateWorker(TAISourceAdo* AStore);
  // Joins the worker and passes on what it sent.
  void StopWorker();

  // A pending later start; resetting it cancels that.
  std::unique_ptr<TOnceOnScreen> FLaterOpening;
  // Shared with the store's log handler, which may outlive the agent.
  std::shared_ptr<TChatReports> FReports;
  std::unique_ptr<TChatWorker> FWorker;
};
