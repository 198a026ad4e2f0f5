#include "unClient_LogSystem.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "logserviceproxy.h"
#include "unCom.h"
#include "unExceptions.h"
#include "unFormat.h"
#include "unQtStrings.h"

namespace {

struct TServiceMessage {
  int32_t Type;
  int32_t Group;
  WideString Text;
};

// Sends the messages of one service object from a thread of its own, in the
// order they were queued, without waiting for each answer; counts answers as
// they come back. Queued and unanswered messages together never exceed
// QueueLimit.
class TServiceSender {
 public:
  TServiceSender(const QDBusConnection& AConnection, const QString& AOwner);
  // Gives the service up to ReleaseWaitMs to answer what is queued.
  ~TServiceSender();

  // False when the service has left the bus or QueueLimit messages wait for it.
  bool Queue(TServiceMessage AMessage);

 private:
  void SendQueued();
  void Answered(const QDBusPendingCall& ACall);
  bool OwnerStillOnBus();

  QDBusConnection FConnection;
  QString FOwner;
  QThread FThread;
  QObject* FContext;  // lives in FThread, which deletes it as it ends

  std::mutex FLock;
  std::condition_variable FSettled;    // nothing queued or unanswered any more
  std::deque<TServiceMessage> FQueue;  // guarded by FLock
  size_t FUnanswered = 0;              // guarded by FLock
  bool FSendPosted = false;            // guarded by FLock
  std::atomic<bool> FGone = false;
};

TServiceSender::TServiceSender(const QDBusConnection& AConnection, const QString& AOwner)
    : FConnection(AConnection), FOwner(AOwner), FContext(new QObject) {
  FContext->moveToThread(&FThread);
  QObject::connect(&FThread, &QThread::finished, FContext, &QObject::deleteLater);
  FThread.start();
}

TServiceSender::~TServiceSender() {
  {
    std::unique_lock lock(FLock);
    FSettled.wait_for(lock, std::chrono::milliseconds(TClient_LogSystem::ReleaseWaitMs),
                      [this] { return FGone || (FQueue.empty() && FUnanswered == 0); });
  }
  FThread.quit();
  FThread.wait();
}

bool TServiceSender::Queue(TServiceMessage AMessage) {
  if (FGone) return false;
  bool post = false;
  {
    std::lock_guard lock(FLock);
    if (FQueue.size() + FUnanswered >= static_cast<size_t>(TClient_LogSystem::QueueLimit)) return false;
    FQueue.push_back(std::move(AMessage));
    post = !std::exchange(FSendPosted, true);
  }
  if (post) QMetaObject::invokeMethod(FContext, [this] { SendQueued(); }, Qt::QueuedConnection);
  return true;
}

void TServiceSender::SendQueued() {
  std::deque<TServiceMessage> messages;
  {
    std::lock_guard lock(FLock);
    messages.swap(FQueue);
    FSendPosted = false;
    FUnanswered += messages.size();
  }
  for (const TServiceMessage& message : messages) {
    QDBusMessage call = QDBusMessage::createMethodCall(FOwner, QStringLiteral("/"),
                                                       QString::fromLatin1(TLogServiceProxy::staticInterfaceName()),
                                                       QStringLiteral("ToLog"));
    call.setArguments({message.Type, message.Group, ToQString(message.Text)});
    auto* watcher =
        new QDBusPendingCallWatcher(FConnection.asyncCall(call, TClient_LogSystem::ToLogTimeoutMs), FContext);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, FContext, [this](QDBusPendingCallWatcher* AWatcher) {
      Answered(*AWatcher);
      AWatcher->deleteLater();
    });
  }
}

// A failed call may mean that the service has left the bus; then nothing
// more is sent to it.
void TServiceSender::Answered(const QDBusPendingCall& ACall) {
  if (ACall.isError() && !FGone && !OwnerStillOnBus()) FGone = true;
  std::lock_guard lock(FLock);
  --FUnanswered;
  if (FQueue.empty() && FUnanswered == 0) FSettled.notify_all();
}

// Asks the bus itself, which answers at once even when the service hangs.
bool TServiceSender::OwnerStillOnBus() {
  if (!FConnection.isConnected()) return false;
  const QDBusReply<bool> registered = FConnection.interface()->isServiceRegistered(FOwner);
  return registered.isValid() && registered.value();
}

}  // namespace

// A late-bound reference to one service object: the unique bus name of the
// process that answered RegisterClient. Its sender starts with the first
// message.
class TLogServiceObject {
 public:
  // Creates the object behind AProgID (starting the service when needed) and
  // registers with it. Raises EOleException when that fails.
  TLogServiceObject(const QString& AProgID, int32_t AID, const WideString& AName);

  // Queues ToLog; see TClient_LogSystem::SendToLog for the answer.
  bool ToLog(int32_t AType, int32_t AGroup, WideString AText) {
    if (!FSender) FSender = std::make_unique<TServiceSender>(FConnection, FOwner);
    return FSender->Queue({AType, AGroup, std::move(AText)});
  }

 private:
  QDBusConnection FConnection;
  QString FOwner;
  std::unique_ptr<TServiceSender> FSender;
};

TLogServiceObject::TLogServiceObject(const QString& AProgID, int32_t AID, const WideString& AName)
    : FConnection(QDBusConnection::sessionBus()) {
  if (!FConnection.isConnected()) throw EOleException("Нет сеансовой шины D-Bus"_ansi, E_FAIL);
  TLogServiceProxy registrar(AProgID, QStringLiteral("/"), FConnection);
  registrar.setTimeout(TClient_LogSystem::RegisterTimeoutMs);
  QDBusPendingReply<> reply = registrar.RegisterClient(AID, ToQString(AName));
  reply.waitForFinished();
  if (reply.isError()) throw EOleException(QStringToAnsi(reply.error().message()), E_FAIL);
  FOwner = reply.reply().service();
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
    return ServiceWork->ToLog(AType, AGroup, AnsiToWide(Format(AStrMsg, AParams)));
  } catch (...) {
    return false;  // the message is lost for the service only
  }
}
