#include "Vorn_AI_Agent_Chat.h"

#include "Vorn_AI_Source_Ado.h"
#include "unExceptions.h"
#include "unPaths.h"
#include "unXml.h"

TAIAgentChat::TAIAgentChat(TAISource* ASource, int64_t AId) : TAIAgent(ASource, AId) {
  SetShortName(u"Chat");
  SetFullName(u"AgentChat");
}

// A window that GetForm made on its own outlives Finalize; it goes with the agent.
TAIAgentChat::~TAIAgentChat() = default;

WideString TAIAgentChat::KnowledgeBaseFile() { return ExecutableFolder() + u"DB/VXAgentChat.mdb"; }

bool TAIAgentChat::Initialize() {
  if (Initialized) return true;
  if (!Form)
    CreateSubscribedForm();
  else
    OwnsForm = false;
  if (!Source) OpenOwnSource();
  const bool result = TAIAgent::Initialize();
  // The frame types this agent needs: none so far, so only the opening report.
  AddToLog(lgGeneral, ltInformation, "Проверка и регистрация необходимых типов фреймов"_ansi);
  return result;
}

void TAIAgentChat::CreateSubscribedForm() {
  Form.reset(new TFormChat(FormOwner));
  Form->OnAddToLog = OnAddToLog;
  Form->LoadPlacement();
  Form->Initialize();
  OwnsForm = true;
  Form->EventNewText->Add([this](QObject* ASender, const WideString& AParams) { DoNewText(ASender, AParams); });
}

// The store is opened right away so that a missing or damaged knowledge
// base shows in the log at start; the program goes on without it.
void TAIAgentChat::OpenOwnSource() {
  const auto store = CreateOwnSource(KnowledgeBase.empty() ? KnowledgeBaseFile() : KnowledgeBase);
  try {
    store->Initialize();
  } catch (...) {
    AddToLog(lgDataBase, ltError, CurrentExceptionMessage());
  }
}

bool TAIAgentChat::Finalize() {
  const bool result = TAIAgent::Finalize();
  if (Form && OwnsForm) {
    Form->SavePlacement();
    Form->Finalize();
    Form.reset();
  }
  OwnsForm = false;
  return result;
}

bool TAIAgentChat::CheckForm() {
  if (Form) return true;
  AddToLog(lgGeneral, ltError, "\"%s\" Форма не задана"_ansi, {ClassName()});
  return false;
}

TFormChat* TAIAgentChat::GetForm() {
  if (!Form) {
    Form.reset(new TFormChat(FormOwner));
    Form->OnAddToLog = OnAddToLog;
  }
  return Form.get();
}

bool TAIAgentChat::Hide() {
  const bool present = CheckForm();
  if (present) Form->Hide();
  return present;
}

bool TAIAgentChat::Show() {
  TAIAgent::Show();
  GetForm()->Show();
  return false;
}

void TAIAgentChat::DoNewText(QObject*, const WideString& AParams) {
  AddToLog(lgGeneral, ltInformation, "Произошло событие Form.EventNewText Params=\"%s\""_ansi, {AParams});
  TVornXmlNode1 message(nullptr);
  message.ParseContent(std::u16string_view(AParams), u"");
  WideString text;
  message.ReadString(u"Text", text);
  message.DestroyTree();
  // No answer yet: the window offers no way to add a reply to the dialogue.
  LastText = text;
}
