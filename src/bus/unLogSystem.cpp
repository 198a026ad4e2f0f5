/*
 * Hands every message to the working log service's client, converted to the system code page,
 * after first reporting through the program's log any messages the service took with it when it
 * left the bus.
 */
#include "unLogSystem.h"

#include "unProgram.h"

// Only the working service is asked for; a thrown error leaves Client empty, and WriteToLog then
// answers -1.
TLogSystem::TLogSystem(int32_t AID, const AnsiString& AName) : TLogDocument(lLogSystem, WideString(), nullptr) {
  try {
    Client = std::make_unique<TClient_LogSystem>(LogServiceWorkBit, AID, AName);
  } catch (...) {
    // The output stays, without a client, and takes nothing.
  }
}

int32_t TLogSystem::WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                               const TVarRecs& AParams) {
  if (!Client) return -1;
  try {
    ReportLoss();
    return Client->SendToLog(AGroup, AType, WideToAnsi(AStrMsg), AParams) ? 1 : -1;
  } catch (...) {
    return -1;
  }
}

// The report reaches this output too, which the service has left.
void TLogSystem::ReportLoss() {
  // Called only from WriteToLog, after it has checked that Client is set.
  const size_t lost = Client->TakeLoss();
  TProgram* program = GetProgram();
  if (lost > 0 && program)
    program->AddToLog(lgGeneral, ltWarning, "Служба журнала покинула шину, не записав сообщений: %d"_ansi,
                      {static_cast<int32_t>(lost)});
}

TLogNode* TLogSystem::AddNode(TLogTypeMessage AType, const WideString& AText, int32_t, int32_t) {
  AddToLog(lgGeneral, AType, WideToAnsi(AText), {});
  return nullptr;
}
