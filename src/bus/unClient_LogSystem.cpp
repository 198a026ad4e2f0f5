#include "unClient_LogSystem.h"

#include <future>
#include <stdexcept>
#include <string>
#include <utility>

#include "unCom.h"
#include "unExceptions.h"
#include "unFormat.h"
#include "unSdBus.h"
#include "unServiceSender.h"

// A late-bound reference to one service object: the unique bus name of the
// process that answers RegisterClient, on a connection of its own, and the
// sender that registers with it and then sends its messages.
class TLogServiceObject {
 public:
  // Connects, and leaves registering to the sender, after APrevious (when
  // valid) has settled its registration. Raises EOleException without a
  // session bus.
  TLogServiceObject(const char* AProgID, int32_t AID, const WideString& AName, std::shared_future<void> APrevious);

  // Queues ToLog; see TClient_LogSystem::SendToLog for the answer.
  bool ToLog(int32_t AType, int32_t AGroup, WideString AText) {
    return FSender->Queue({AType, AGroup, std::move(AText)});
  }
  size_t TakeLoss() { return FSender->TakeLoss(); }
  std::shared_future<void> Registered() const { return FSender->Registered(); }

 private:
  TSdBus FConnection;
  std::unique_ptr<TServiceSender> FSender;  // released before the connection
};

TLogServiceObject::TLogServiceObject(const char* AProgID, int32_t AID, const WideString& AName,
                                     std::shared_future<void> APrevious) {
  try {
    FConnection = ConnectToSessionBus();
  } catch (const std::runtime_error&) {
    throw EOleException("Нет сеансовой шины D-Bus"_ansi, E_FAIL);
  }
  FSender = std::make_unique<TServiceSender>(*FConnection, AProgID, AID, WideToUtf8(AName), std::move(APrevious));
}

namespace {

std::unique_ptr<TLogServiceObject> CreateServiceObject(const char* AProgID, int32_t AID, const WideString& AName,
                                                       const std::unique_ptr<TLogServiceObject>& APrevious) {
  try {
    return std::make_unique<TLogServiceObject>(AProgID, AID, AName,
                                               APrevious ? APrevious->Registered() : std::shared_future<void>());
  } catch (...) {
    return nullptr;  // without a session bus there is no service, which is no error for the module
  }
}

}  // namespace

TClient_LogSystem::TClient_LogSystem(uint8_t AServices, int32_t AID, const AnsiString& AName) {
  const WideString name = AnsiToWide(AName);
  if (AServices & LogServiceInfoBit) ServiceInfo = CreateServiceObject("ZEL_LogSystem.Service_Info", AID, name, {});
  if (AServices & LogServiceConfigBit)
    ServiceConfig = CreateServiceObject("ZEL_LogSystem.Service_Config", AID, name, ServiceInfo);
  if (AServices & LogServiceWorkBit)
    ServiceWork = CreateServiceObject("ZEL_LogSystem.Service_Work", AID, name, ServiceConfig ? ServiceConfig : ServiceInfo);
}

TClient_LogSystem::~TClient_LogSystem() {
  ServiceWork.reset();
  ServiceConfig.reset();
  ServiceInfo.reset();
}

size_t TClient_LogSystem::TakeLoss() { return ServiceWork ? ServiceWork->TakeLoss() : 0; }

bool TClient_LogSystem::SendToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                                  const TVarRecs& AParams) {
  if (!ServiceWork) return false;
  try {
    return ServiceWork->ToLog(AType, AGroup, AnsiToWide(Format(AStrMsg, AParams)));
  } catch (...) {
    return false;  // the message is lost for the service only
  }
}
