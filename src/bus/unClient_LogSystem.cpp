#include "unClient_LogSystem.h"

#include <QString>
#include <stdexcept>
#include <string>
#include <utility>

#include "unCom.h"
#include "unExceptions.h"
#include "unFormat.h"
#include "unQtStrings.h"
#include "unSdBus.h"
#include "unServiceSender.h"

// A late-bound reference to one service object: the unique bus name of the
// process that answered RegisterClient, on a connection of its own. Its
// sender starts with the first message.
class TLogServiceObject {
 public:
  // Creates the object behind AProgID (starting the service when needed) and
  // registers with it. Raises EOleException when that fails.
  TLogServiceObject(const char* AProgID, int32_t AID, const WideString& AName);

  // Queues ToLog; see TClient_LogSystem::SendToLog for the answer.
  bool ToLog(int32_t AType, int32_t AGroup, WideString AText) {
    if (!FSender) FSender = std::make_unique<TServiceSender>(*FConnection, FOwner);
    return FSender->Queue({AType, AGroup, std::move(AText)});
  }

 private:
  TSdBus FConnection;
  std::string FOwner;
  std::unique_ptr<TServiceSender> FSender;  // released before the connection
};

TLogServiceObject::TLogServiceObject(const char* AProgID, int32_t AID, const WideString& AName) {
  try {
    FConnection = ConnectToSessionBus();
  } catch (const std::runtime_error&) {
    throw EOleException("Нет сеансовой шины D-Bus"_ansi, E_FAIL);
  }
  sd_bus_message* call = nullptr;
  int result = sd_bus_message_new_method_call(FConnection.get(), &call, AProgID, "/", "ZEL_LogSystem.Service",
                                              "RegisterClient");
  const TSdBusMessage callOwner(call);
  if (result >= 0) result = sd_bus_message_append(call, "is", AID, WideToUtf8(AName).c_str());
  sd_bus_message* reply = nullptr;
  TSdBusError error;
  if (result >= 0)
    result = sd_bus_call(FConnection.get(), call, uint64_t{TClient_LogSystem::RegisterTimeoutMs} * 1000, &error, &reply);
  const TSdBusMessage replyOwner(reply);
  if (result < 0) throw EOleException(QStringToAnsi(QString::fromUtf8(error.Message(result))), E_FAIL);
  FOwner = sd_bus_message_get_sender(reply);
}

namespace {

std::unique_ptr<TLogServiceObject> CreateServiceObject(const char* AProgID, int32_t AID, const WideString& AName) {
  try {
    return std::make_unique<TLogServiceObject>(AProgID, AID, AName);
  } catch (...) {
    return nullptr;  // a service that is not there is no error for the module
  }
}

}  // namespace

TClient_LogSystem::TClient_LogSystem(uint8_t AServices, int32_t AID, const AnsiString& AName) {
  const WideString name = AnsiToWide(AName);
  if (AServices & LogServiceInfoBit) ServiceInfo = CreateServiceObject("ZEL_LogSystem.Service_Info", AID, name);
  if (AServices & LogServiceConfigBit) ServiceConfig = CreateServiceObject("ZEL_LogSystem.Service_Config", AID, name);
  if (AServices & LogServiceWorkBit) ServiceWork = CreateServiceObject("ZEL_LogSystem.Service_Work", AID, name);
}

TClient_LogSystem::~TClient_LogSystem() {
  ServiceWork.reset();
  ServiceConfig.reset();
  ServiceInfo.reset();
}

bool TClient_LogSystem::SendToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                                  const TVarRecs& AParams) {
  if (!ServiceWork) return false;
  try {
    return ServiceWork->ToLog(AType, AGroup, AnsiToWide(Format(AStrMsg, AParams)));
  } catch (...) {
    return false;  // the message is lost for the service only
  }
}
