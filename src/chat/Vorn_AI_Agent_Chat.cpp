#include "Vorn_AI_Agent_Chat.h"

#include <QTimer>

#include "Vorn_AI_Source_Ado.h"
#include "unExceptions.h"
#include "unRunLayout.h"
#include "unXml.h"

TAIAgentChat::TAIAgentChat(TAISource* ASource, int64_t AId) : TAIAgent(ASource, AId) {
  SetShortName(u"Chat");
  SetFullName(u"AgentChat");
}

// A window that GetForm made on its own outlives Finalize; it goes with the agent.
TAIAgentChat::~TAIAgentChat() = default;

WideString TAIAgentChat::KnowledgeBaseFile() { return UserDataFolder() + u"DB/VXAgentChat.mdb"; }

bool TAIAgentChat::Initialize() {
  if (Initialized) return true;
  if (!Form)
    CreateSubscribedForm();
  else
    OwnsForm = false;
  const WideString place = KnowledgeBase.empty() ? KnowledgeBaseFile() : KnowledgeBase;
  const TComPtr<TAISourceAdo> store = Source ? TComPtr<TAISourceAdo>() : CreateOwnSource(place);
  const bool result = TAIAgent::Initialize();
  if (OpenSourceLater) {
    FLaterOpening = std::make_unique<QObject>();
    QTimer::singleShot(0, FLaterOpening.get(), [this, store] { OpenSourceAndReport(store); });
  } else {
    OpenSourceAndReport(store);
  }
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

// The store is opened at start so that a missing or damaged knowledge base
// shows in the log; the program goes on without it.
void TAIAgentChat::OpenSourceAndReport(const TComPtr<TAISourceAdo>& AStore) {
  if (AStore) {
    try {
      AStore->Initialize();
    } catch (...) {
      AddToLog(lgDataBase, ltError, CurrentExceptionMessage());
    }
  }
  // The frame types this agent needs: none so far, so only the opening report.
  AddToLog(lgGeneral, ltInformation, "Проверка и регистрация необходимых типов фреймов"_ansi);
}

bool TAIAgentChat::Finalize() {
  FLaterOpening.reset();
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
  // The agent answers nothing itself; whoever listens may, through Say.
  LastText = text;
  if (OnNewText) OnNewText(text);
}

bool TAIAgentChat::Say(const WideString& AText) {
  if (!CheckForm()) return false;
  const WideString line = ShortName + u": " + AText;
  Form->AddDialogLine(line);
  Form->AddToLog(lgGeneral, ltInformation, "Добавлено новое сообщение \"%s\""_ansi, {line});
  return true;
}
