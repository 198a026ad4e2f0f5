/*
 * Logs the core's registration answer; only an exact match with CoreRegistrationAccepted sets
 * Registered, which nothing here resets.
 */
#include "Vorn_VX_Agent_Client.h"

#include "VX_Core_TLB.h"

TVXAgentClient::TVXAgentClient() { Id = 0; }

bool TVXAgentClient::RegistrateAnswer(const AnsiString& AAnswer) {
  if (AAnswer == CoreRegistrationAccepted) {
    AddToLog(lgGeneral, ltInformation, "Агент зарегистрирован в ядре"_ansi, {});
    Registered = true;
  } else {
    AddToLog(lgGeneral, ltError, "Агент не зарегистрирован в ядре"_ansi, {});
  }
  // True for either answer: acceptance shows only in Registered.
  return true;
}

void TVXAgentClient::Unregistrate() {
  AddToLog(lgGeneral, ltInformation, "Unregistrate агента Id=%d"_ansi, {Id});
  if (!Registered) AddToLog(lgGeneral, ltInformation, "Не зарегистрировано"_ansi, {});
}
