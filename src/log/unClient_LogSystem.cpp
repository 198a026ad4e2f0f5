#include "unClient_LogSystem.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <chrono>
#include <deque>
#include <thread>

#include "logserviceproxy.h"
#include "unCom.h"
#include "unExceptions.h"
#include "unFormat.h"

namespace {

using TClock = std::chrono::steady_clock;

QString ToQString(const WideString& AText) { return QString::fromStdU16String(AText); }

AnsiString ToAnsi(const QString& AText) { return WideToAnsi(AText.toStdU16String()); }

}  // namespace

// A late-bound reference to one service object: the unique bus name of the
// process that answered RegisterClient, and the calls still waiting for it.
class TLogServiceObject {
 public:
  // Creates the object behind AProgID (starting the service when needed) and
  // registers with it. Raises EOleException when that fails.
  TLogServiceObject(const QString& AProgID, int32_t AID, const WideString& AName);
  ~TLogServiceObject();
  TLogServiceObject(const TLogServiceObject&) = delete;
  TLogServiceObject& operator=(const TLogServiceObject&) = delete;

  // Queues ToLog; see TClient_LogSystem::SendToLog for the answer.
  bool ToLog(int32_t AType, int32_t AGroup, const QString& AText);

 private:
  void TakeAnswers();
  bool WaitForRoom();
  bool OwnerStillOnBus();
  void WaitForAnswers(std::chrono::milliseconds ALimit);

  QDBusConnection FConnection;
  std::unique_ptr<TLogServiceProxy> FProxy;  // bound to the owner's unique name
  std::deque<QDBusPendingCall> FWaiting;     // in the order sent
  bool FGone = false;                        // the owner has left the bus
  bool FStalled = false;                     // the queue was full and stayed full
};

TLogServiceObject::TLogServiceObject(const QString& AProgID, int32_t AID, const WideString& AName)
    : FConnection(QDBusConnection::sessionBus()) {
  if (!FConnection.isConnected()) throw EOleException("Нет сеансовой шины D-Bus", E_FAIL);
  TLogServiceProxy registrar(AProgID, QStringLiteral("/"), FConnection);
  registrar.setTimeout(TClient_LogSystem::RegisterTimeoutMs);
  QDBusPendingReply<> reply = registrar.RegisterClient(AID, ToQString(AName));
  reply.waitForFinished();
  if (reply.isError()) throw EOleException(ToAnsi(reply.error().message()), E_FAIL);
  FProxy = std::make_unique<TLogServiceProxy>(reply.reply().service(), QStringLiteral("/"), FConnection);
  FProxy->setTimeout(TClient_LogSystem::ToLogTimeoutMs);
}

TLogServiceObject::~TLogServiceObject() {
  if (!FGone && !FStalled) WaitForAnswers(std::chrono::milliseconds(TClient_LogSystem::ReleaseWaitMs));
}

bool TLogServiceObject::ToLog(int32_t AType, int32_t AGroup, const QString& AText) {
  TakeAnswers();
  if (FGone) return false;
  if (FWaiting.size() >= TClient_LogSystem::QueueLimit && !WaitForRoom()) return false;
  FWaiting.push_back(FProxy->ToLog(AType, AGroup, AText));
  return true;
}

// Drops the answered calls from the front of the queue. A failed call may
// mean that the service has left; then everything still waiting is lost.
void TLogServiceObject::TakeAnswers() {
  bool failed = false;
  while (!FWaiting.empty() && FWaiting.front().isFinished()) {
    failed = failed || FWaiting.front().isError();
    FWaiting.pop_front();
    FStalled = false;
  }
  if (failed && !OwnerStillOnBus()) {
    FGone = true;
    FWaiting.clear();
  }
}

bool TLogServiceObject::WaitForRoom() {
  if (FStalled) return false;
  const auto deadline = TClock::now() + std::chrono::milliseconds(TClient_LogSystem::QueueWaitMs);
  while (TClock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    TakeAnswers();
    if (FGone) return false;
    if (FWaiting.size() < TClient_LogSystem::QueueLimit) return true;
  }
  FStalled = true;
  return false;
}

// Asks the bus itself, which answers at once even when the service hangs.
bool TLogServiceObject::OwnerStillOnBus() {
  if (!FConnection.isConnected()) return false;
  const QDBusReply<bool> registered = FConnection.interface()->isServiceRegistered(FProxy->service());
  return registered.isValid() && registered.value();
}

void TLogServiceObject::WaitForAnswers(std::chrono::milliseconds ALimit) {
  const auto deadline = TClock::now() + ALimit;
  for (TakeAnswers(); !FWaiting.empty() && !FGone && TClock::now() < deadline; TakeAnswers())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

namespace {

std::unique_ptr<TLogServiceObject> CreateServiceObject(const char* AProgID, int32_t AID, const WideString& AName) {
  try {
    return std::make_unique<TLogServiceObject>(QString::fromLatin1(AProgID), AID, AName);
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
    const QString text = ToQString(AnsiToWide(Format(AStrMsg, AParams)));
    return ServiceWork->ToLog(AType, AGroup, text);
  } catch (...) {
    return false;  // the message is lost for the service only
  }
}
