/*
 * Gives the window base its logging and placement. AddToLog tries the log root and then
 * OnAddToLog. WriteToLog prefers the root and otherwise falls back to AddToLog. Placement is
 * applied or stored only while ConfigNode is set. DestroyForm deletes the window itself, which is
 * what TFormDestroyer relies on.
 */
#include "unVornForm.h"

#include "unConfigForm.h"

TVornForm::~TVornForm() = default;

bool TVornForm::AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                         const TVarRecs& AParams) {
  bool result = false;
  if (LogRoot) {
    try {
      result = LogRoot->AddToLog(AGroup, AType, AStrMsg, AParams);
    } catch (...) {
      result = false;
    }
  }
  if (OnAddToLog) {
    try {
      // When both take part, this answer replaces the log root's, so false here overrides a true
      // from the root.
      result = OnAddToLog(AGroup, AType, AStrMsg, AParams);
    } catch (...) {
      // Logging never stops the window.
    }
  }
  return result;
}

int32_t TVornForm::WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                              const TVarRecs& AParams) {
  if (LogRoot) {
    try {
      return LogRoot->WriteToLog(AGroup, AType, AStrMsg, AParams);
    } catch (...) {
      return -1;
    }
  }
  // The wide message is narrowed for AddToLog, whose answer is dropped: 1 comes back whatever
  // happened.
  AddToLog(AGroup, AType, WideToAnsi(AStrMsg), AParams);
  return 1;
}

bool TVornForm::LoadPlacement() {
  if (!ConfigNode) return false;
  ApplyPlacement(*ConfigNode, *this);
  return true;
}

bool TVornForm::SavePlacement() {
  if (!ConfigNode) return false;
  StorePlacement(*ConfigNode, *this);
  return true;
}

void TVornForm::DestroyForm() { delete this; }
