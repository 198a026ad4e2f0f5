/*
 * Passes one client's chat calls to the module inside Guard, which turns escaping exceptions into
 * status codes, and keeps their message.
 */
#include "Vorn_VX_Agent_Chat_Client.h"

#include "unExceptions.h"

TVXAgentChatClient::TVXAgentChatClient(std::string AClassName, TVXAgentChat& AModule)
    : FClassName(std::move(AClassName)), FModule(AModule) {}

HRESULT TVXAgentChatClient::RegistrateAnswer(const AnsiString& AAnswer, bool& AResult) noexcept {
  return Guard([&] { AResult = FModule.RegistrateAnswer(AAnswer); });
}

HRESULT TVXAgentChatClient::Say(const WideString& AText) noexcept {
  return Guard([&] {
    if (!FModule.Say(AText)) throw Exception("Чат-окно не открыто"_ansi);
  });
}

HRESULT TVXAgentChatClient::SafeCallException() noexcept {
  try {
    // If reading the message throws, the kept error is emptied; the base still logs the error and
    // answers the status.
    FLastError = CurrentExceptionMessage();
  } catch (...) {
    FLastError.clear();
  }
  return TVXCommonModule::SafeCallException();
}
