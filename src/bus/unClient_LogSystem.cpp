#include "unClient_LogSystem.h"

#include <QString>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "unBusConnection.h"
#include "unCom.h"
#include "unExceptions.h"
#include "unFormat.h"
#include "unQtStrings.h"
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
  TBusConnection FConnection;
  std::string FOwner;
  std::unique_ptr<TServiceSender> FSender;  // released before the connection
};

TLogServiceObject::TLogServiceObject(const char* AProgID, int32_t AID, const WideString& AName) {
  try {
    FConnection = ConnectToSessionBus();
  } catch (const std::runtime_error&) {
    throw EOleException("Нет сеансовой шины D-Bus"_ansi, E_FAIL);
  }
  TBusMessage call(dbus_message_new_method_call(AProgID, "/", "ZEL_LogSystem.Service", "RegisterClient"));
  const QByteArray name = ToQString(AName).toUtf8();
  const char* nameData = name.constData();
  if (!call || !dbus_message_append_args(call.get(), DBUS_TYPE_INT32, &AID, DBUS_TYPE_STRING, &nameData,
                                         DBUS_TYPE_INVALID))
    throw std::bad_alloc();
  TBusError error;
  const TBusMessage reply(dbus_connection_send_with_reply_and_block(FConnection.get(), call.get(),
                                                                    TClient_LogSystem::RegisterTimeoutMs, &error));
  if (!reply) throw EOleException(QStringToAnsi(QString::fromUtf8(error.Message())), E_FAIL);
  FOwner = dbus_message_get_sender(reply.get());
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
