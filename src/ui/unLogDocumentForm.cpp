/*
 * Adapts the log window to the log-document interface. Messages and nodes go to the window, Close
 * only hides it, and loading or saving the configuration also restores or records the window's
 * placement when a configuration node was given. Dispose frees the window early, so every call
 * that uses Window checks it first.
 */
#include "unLogDocumentForm.h"

TLogForm::TLogForm(TVornXmlNode1* AConfig)
    : TLogDocumentA(lWindow, WideString(), nullptr), Window(std::make_unique<TFormLog>()) {
  if (AConfig) Placement = std::make_unique<TConfigForm>(AConfig, Window.get());
}

TLogForm::~TLogForm() = default;

void TLogForm::Dispose() noexcept {
  try {
    Window.reset();
  } catch (...) {
    // The document goes in any case.
  }
  TLogDocumentA::Dispose();
}

int32_t TLogForm::WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                             const TVarRecs& AParams) {
  return Window ? Window->WriteToLog(AGroup, AType, AStrMsg, AParams) : -1;
}

bool TLogForm::LoadConfig() {
  const bool result = TLogDocumentA::LoadConfig();
  if (Placement) Placement->LoadPlacement();
  return result;
}

bool TLogForm::SaveConfig() {
  const bool result = TLogDocumentA::SaveConfig();
  if (Placement) Placement->SavePlacement();
  return result;
}

int32_t TLogForm::Close() {
  TLogDocumentA::Close();
  if (Window) Window->Hide();
  return -1;
}

TLogNode* TLogForm::AddNode(TLogTypeMessage AType, const WideString& AText, int32_t AParentID, int32_t) {
  // The node's number comes from NextNodeID and AID is ignored. The window line gets the same
  // number, so later nodes can name it as their parent.
  const int32_t id = NextNodeID();
  if (Window) Window->AddLine(AType, id, AParentID, AText);
  TLogNodePtr node(new TLogNode(this, AParentID, AText, id));
  TLogNode* result = node.get();
  AppendNode(std::move(node));
  return result;
}

void TLogForm::Show() {
  if (Window) Window->Show();
}
