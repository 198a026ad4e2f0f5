// The program's agent module: the object through which the module system
// sees the chat bot, and the owner of the chat agent, which in turn owns the
// chat window and the knowledge source.
#pragma once

#include <functional>

#include "Vorn_AI_Agent_Chat.h"
#include "Vorn_VX_Agent_Client.h"

class TLogDocument;
class TVornXmlNode1;

class TVXAgentChat : public TVXAgentClient {
 public:
  // AConfig (may be none; not owned, outlives the module) names the
  // knowledge base (see KnowledgeBaseOf) and holds "Answers": whether the
  // chat agent answers the lines itself ("True", the default when missing;
  // any other text turns it off); Stop writes it back. The chat agent, its knowledge source and its window report to
  // ALogRoot (not owned; may be none); the module's own reports go through
  // the program object.
  TVXAgentChat(TVornXmlNode1* AConfig, TLogDocument* ALogRoot);

  // Creates and initializes the chat agent when there is none.
  void Start();
  // Shows the chat window, creating one when there is none.
  void ShowChat();
  // Finalizes and destroys the chat agent; the registration stays. Writes
  // the setting "Answers" back.
  void Stop();
  // True when the chat agent exists; otherwise reports that it does not.
  bool CheckAgent();
  // Adds a reply line to the chat window's dialogue; false (reported)
  // without a chat agent or window.
  bool Say(const WideString& AText);

  // Called with the text of every line the user sends while running.
  std::function<void(const WideString& AText)> OnNewText;
  // Called with the text of every line the chat agent adds to the dialogue:
  // its replies and the lines given to Say.
  std::function<void(const WideString& AText)> OnSaid;

  const char* ClassName() const noexcept override { return "TVXAgentChat"; }

  TOwnedFreim<TAIAgentChat> AIAgentChat;
  TAISource* Source = nullptr;  // not owned; nothing sets it, so the chat agent makes its own
  // Handed to the chat agent that Start creates (TAIAgentChat::OpenSourceLater).
  bool OpenSourceLater = false;
  // Where the chat agent's own store lives; "" for the file beside the program.
  WideString KnowledgeBase;
  // Handed to the chat agent that Start creates (TAIAgentChat::Answers).
  bool Answers = true;

 private:
  TVornXmlNode1* FConfig;
  TLogDocument* FLogRoot;
};

// The knowledge base of the chat agent: the environment variable
// VX_KNOWLEDGE_BASE when it is set and not empty, else the child
// "KnowledgeBase" of AConfig, else "" (the file beside the program). Either
// holds a PostgreSQL connection URI (postgresql://...).
inline constexpr char KnowledgeBaseVariable[] = "VX_KNOWLEDGE_BASE";
WideString KnowledgeBaseOf(TVornXmlNode1* AConfig);

// What the chat agent module says about itself.
extern const TVXInfo AgentChatInfo;
