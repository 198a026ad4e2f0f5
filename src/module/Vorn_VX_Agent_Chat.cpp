/*
 * Sets up the chat module from its XML node and the environment, builds its chat agent on Start
 * and tears it down on Stop. Start copies the module's settings, log route and callbacks into the
 * new agent before Initialize. ShowChat and Say go through CheckAgent, which logs when no agent
 * exists.
 */
#include "Vorn_VX_Agent_Chat.h"

#include <cstdlib>

#include "unLogDocuments.h"
#include "unXml.h"

const TVXInfo AgentChatInfo = {
    u"AgentChat", u"Агент чат-бот", u"Агент для разговора в режиме чата", u"Разработчики модульной системы VX", u"",
    u""};

WideString KnowledgeBaseOf(TVornXmlNode1* AConfig) {
  // The environment variable wins over the configuration; a set but empty value counts as unset.
  if (const char* value = std::getenv(KnowledgeBaseVariable); value && *value) return Utf8ToWide(value);
  WideString configured;
  if (AConfig) AConfig->ReadString(u"KnowledgeBase", configured);
  return configured;
}

TVXAgentChat::TVXAgentChat(TVornXmlNode1* AConfig, TLogDocument* ALogRoot)
    : KnowledgeBase(KnowledgeBaseOf(AConfig)), FConfig(AConfig), FLogRoot(ALogRoot) {
  // Without a configuration, Answers keeps its default of true.
  if (AConfig) AConfig->ReadBool(u"Answers", Answers);
}

void TVXAgentChat::Start() {
  // Calling Start again keeps the first agent and the settings it was given.
  if (AIAgentChat) return;
  AIAgentChat = TAIFreim::CreateOwned<TAIAgentChat>(nullptr, 0);
  AIAgentChat->KnowledgeBase = KnowledgeBase;
  if (TLogDocument* root = FLogRoot)
    AIAgentChat->OnAddToLog = [root](TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                                     const TVarRecs& AParams) { return root->AddToLog(AGroup, AType, AStrMsg, AParams); };
  // The lambdas read OnNewText and OnSaid at call time, so handlers set or cleared after Start
  // still take effect.
  AIAgentChat->OnNewText = [this](const WideString& AText) {
    if (OnNewText) OnNewText(AText);
  };
  AIAgentChat->OnSaid = [this](const WideString& AText) {
    if (OnSaid) OnSaid(AText);
  };
  AIAgentChat->Answers = Answers;
  AIAgentChat->ChangeSource(Source ? TComPtr<IAISource>(static_cast<IAISource*>(Source)) : TComPtr<IAISource>());
  AIAgentChat->OpenSourceLater = OpenSourceLater;
  AIAgentChat->Initialize();
}

void TVXAgentChat::ShowChat() {
  if (!CheckAgent()) return;
  AIAgentChat->Show();
}

void TVXAgentChat::Stop() {
  // The setting is written even when no agent was started.
  if (FConfig) FConfig->WriteBool(u"Answers", Answers);
  if (!AIAgentChat) return;
  AIAgentChat->Finalize();
  AIAgentChat.reset();
}

bool TVXAgentChat::CheckAgent() {
  if (AIAgentChat) return true;
  AddToLog(lgGeneral, ltInformation, "AIAgentChat не задан"_ansi, {});
  return false;
}

bool TVXAgentChat::Say(const WideString& AText) { return CheckAgent() && AIAgentChat->Say(AText); }
