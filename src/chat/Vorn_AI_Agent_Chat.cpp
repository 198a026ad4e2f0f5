/*
 * Initialize builds the window (subscribing to its new-text event only when it creates it), a
 * shared report sink, a store when there is no source, and a worker that starts at once or once
 * the window is on the screen. Each line from the window is parsed from its XML, passed to
 * OnNewText, and posted to the worker while Answers; replies come back through Say. Finalize and
 * the destructor both stop the worker before anything else goes, and Finalize frees the window
 * only when the agent created it.
 */
#include "Vorn_AI_Agent_Chat.h"

#include "Vorn_AI_Source_Ado.h"
#include "unRunLayout.h"
#include "unXml.h"

TAIAgentChat::TAIAgentChat(TAISource* ASource, int64_t AId) : TAIAgent(ASource, AId) {
  SetShortName(u"Chat");
  SetFullName(u"AgentChat");
}

// A window that GetForm made on its own outlives Finalize; it goes with the agent.
TAIAgentChat::~TAIAgentChat() { StopWorker(); }

WideString TAIAgentChat::KnowledgeBaseFile() { return UserDataFolder() + u"DB/VXAgentChat.mdb"; }

bool TAIAgentChat::Initialize() {
  // A second call does nothing and answers true.
  if (Initialized) return true;
  if (!Form)
    CreateSubscribedForm();
  else
    OwnsForm = false;
  FReports = std::make_shared<TChatReports>(OnAddToLog, [this](const WideString& AText) { Say(AText); });
  const WideString place = KnowledgeBase.empty() ? KnowledgeBaseFile() : KnowledgeBase;
  // The store reports from the worker thread.
  const TAddToLog storeLog = [reports = FReports](TLogGroupMessage AGroup, TLogTypeMessage AType,
                                                  const AnsiString& AStrMsg, const TVarRecs& AParams) {
    return reports->Log(AGroup, AType, AStrMsg, AParams);
  };
  // The store is made before TAIAgent::Initialize, so that call finds Source set and makes no
  // store of its own; with a source already given, store stays empty.
  const TComPtr<TAISourceAdo> store = Source ? TComPtr<TAISourceAdo>() : CreateOwnSource(place, storeLog);
  const bool result = TAIAgent::Initialize();
  CreateWorker(store.Get());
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

void TAIAgentChat::CreateWorker(TAISourceAdo* AStore) {
  auto* source = dynamic_cast<TAISource*>(static_cast<IAISource*>(Source.Get()));
  if (!source) return;
  // Without Answers an empty factory is passed, so no answerer is made.
  FWorker = std::make_unique<TChatWorker>(*source, AStore, Answers ? MakeAnswerer : TChatAnswererFactory(), *FReports,
                                          MemoryRetry);
  if (!OpenSourceLater) {
    FWorker->Start();
    return;
  }
  FLaterOpening = std::make_unique<TOnceOnScreen>(Form.get(), [this] { FWorker->Start(); });
}

void TAIAgentChat::StopWorker() {
  // The pending start is cancelled first, and the worker is destroyed before the reports are
  // closed, since the worker reports through them.
  FLaterOpening.reset();
  FWorker.reset();
  if (FReports) FReports->Close();
  FReports.reset();
}

bool TAIAgentChat::Finalize() {
  StopWorker();
  const bool result = TAIAgent::Finalize();
  // A window from outside stays with whoever owns it.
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
  // Answers false even when the window is shown.
  GetForm()->Show();
  return false;
}

void TAIAgentChat::DoNewText(QObject*, const WideString& AParams) {
  AddToLog(lgGeneral, ltInformation, "Произошло событие Form.EventNewText Params=\"%s\""_ansi, {AParams});
  TVornXmlNode1 message(nullptr);
  // The message is parsed into a temporary tree, which DestroyTree frees once Text has been read.
  message.ParseContent(std::u16string_view(AParams), u"");
  WideString text;
  message.ReadString(u"Text", text);
  message.DestroyTree();
  LastText = text;
  if (OnNewText) OnNewText(text);
  if (FWorker && Answers) FWorker->Post(text, Now());
}

bool TAIAgentChat::Say(const WideString& AText) {
  if (!CheckForm()) return false;
  // With ShortName "Chat" and the text "hello", the line reads "Chat: hello".
  const WideString line = ShortName + u": " + AText;
  Form->AddDialogLine(line);
  Form->AddToLog(lgGeneral, ltInformation, "Добавлено новое сообщение \"%s\""_ansi, {line});
  if (OnSaid) OnSaid(AText);
  return true;
}
