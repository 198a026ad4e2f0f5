/*
 * Publishes the chat module on the D-Bus session bus under each of BusNames, with one private
 * connection and one exported object per name. Each object maps a caller's unique bus name to a
 * client object. The client is created on the caller's first call and dropped when the caller
 * leaves the bus. Calls go to that client, and failed statuses become bus error replies.
 * TVXAgentChatBus owns the objects and emits the module's new-text and reply callbacks as signals
 * on all of them. On a timer it pings each connection and replaces one that stops answering.
 * TLeftCallers batches the reports of callers that left before they could be identified.
 */
#include "Vorn_VX_Agent_Chat_Bus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <cstdio>

#include "unBusReading.h"
#include "unExceptions.h"
#include "unQtStrings.h"
#include "vornvxagentchatadaptor.h"

namespace {

const QString BusService = QStringLiteral("org.freedesktop.DBus");
const QString BusPath = QStringLiteral("/org/freedesktop/DBus");

// "AgentChat.Work" gives the kind's class "TVXAgentChat_Work".
std::string ClientClassName(const QString& ABusName) {
  // section with -1 takes the text after the last dot; a name without a dot is used whole.
  return "TVXAgentChat_" + ABusName.section(QLatin1Char('.'), -1).toStdString();
}

// The bus error for a failed status: its name where it has one, else its digits.
QString StatusErrorName(HRESULT AStatus) {
  switch (AStatus) {
    case E_NOTIMPL: return QStringLiteral("Vorn.VX.Error.E_NOTIMPL");
    case E_NOINTERFACE: return QStringLiteral("Vorn.VX.Error.E_NOINTERFACE");
    case E_POINTER: return QStringLiteral("Vorn.VX.Error.E_POINTER");
    case E_FAIL: return QStringLiteral("Vorn.VX.Error.E_FAIL");
    case E_UNEXPECTED: return QStringLiteral("Vorn.VX.Error.E_UNEXPECTED");
    case E_INVALIDARG: return QStringLiteral("Vorn.VX.Error.E_INVALIDARG");
    default: break;
  }
  // Any other status is written as "X" and eight upper-case hex digits of its unsigned value, so
  // 0x80070002 gives "Vorn.VX.Error.X80070002"; the buffer fits those nine characters and the
  // terminator.
  char digits[16];
  std::snprintf(digits, sizeof digits, "X%08X", static_cast<uint32_t>(AStatus));
  return QStringLiteral("Vorn.VX.Error.") + QLatin1String(digits);
}

}  // namespace

TLeftCallers::TLeftCallers(TVXAgentChat& AModule) : FModule(AModule) {
  // Single-shot, so at most one deferred report is pending; Count arms it.
  FNextReport.setSingleShot(true);
  QObject::connect(&FNextReport, &QTimer::timeout, [this] { Report(); });
}

TLeftCallers::~TLeftCallers() {
  // Counts not yet reported are still logged when the object goes.
  if (FUnreported > 0) Report();
}

void TLeftCallers::Count() {
  ++FUnreported;
  // Reports at once on the first leave, or once the interval has passed since the last report.
  // Otherwise it sets the timer for the rest of the interval: with 60000 ms and 15000 ms elapsed,
  // it fires in 45000 ms. A burst of leaves thus gives one line per interval.
  const qint64 intervalMs = std::chrono::milliseconds(ReportInterval).count();
  if (!FSinceReport.isValid() || FSinceReport.hasExpired(intervalMs)) Report();
  else if (!FNextReport.isActive()) FNextReport.start(static_cast<int>(intervalMs - FSinceReport.elapsed()));
}

void TLeftCallers::Report() {
  FModule.AddToLog(lgNetwork, ltInformation, "Клиенты, покинувшие шину до опознания: %d"_ansi, {FUnreported});
  FUnreported = 0;
  // Restarting the clock opens the next interval.
  FSinceReport.start();
}

TVXAgentChatBusObject::TVXAgentChatBusObject(const QString& ABusName, TVXAgentChat& AModule,
                                             TLeftCallers& ALeftCallers)
    : FBusName(ABusName),
      FClassName(ClientClassName(ABusName)),
      FModule(AModule),
      FLeftCallers(ALeftCallers),
      // A name of its own per object, so that two modules in one process never share one.
      FConnection(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                ABusName + QLatin1Char('#') +
                                                    QString::number(reinterpret_cast<quintptr>(this)))) {
  NeverPauseReading(FConnection);
  // Owned by this object as its children.
  new IVXObjectAdaptor(this);
  new IVXModuleAdaptor(this);
  new IVXAgentClientAdaptor(this);
  new IVXAgentChatAdaptor(this);
}

TVXAgentChatBusObject::~TVXAgentChatBusObject() {
  // The connection's thread queues calls and signals for this object under
  // the lock these two take: once they return, nothing new arrives.
  FConnection.disconnect(BusService, BusPath, BusService, QStringLiteral("NameOwnerChanged"), this,
                         SLOT(NameOwnerChanged(QString, QString, QString)));
  FConnection.unregisterObject(QStringLiteral("/"));
  // What is already queued hands itself back to the connection when
  // dropped: drop it while the connection lives.
  for (QObject* child : children()) QCoreApplication::removePostedEvents(child);
  QCoreApplication::removePostedEvents(this);
  // Closed last, after the queues are emptied; the unique connection name closes only this
  // object's connection.
  QDBusConnection::disconnectFromBus(FConnection.name());
}

bool TVXAgentChatBusObject::Publish(QString& AError, bool& AQueued) {
  // AQueued is defined on every return and is false on each failure.
  AQueued = false;
  if (!FConnection.isConnected()) {
    AError = QStringLiteral("no session bus: ") + FConnection.lastError().message();
    return false;
  }
  // Set before the name is taken: a client that leaves is forgotten.
  if (!FConnection.connect(BusService, BusPath, BusService, QStringLiteral("NameOwnerChanged"), this,
                           SLOT(NameOwnerChanged(QString, QString, QString))) ||
      !FConnection.registerObject(QStringLiteral("/"), this, QDBusConnection::ExportAdaptors)) {
    // Either step failing gives this message; what was already set up is undone by the destructor.
    AError = QStringLiteral("cannot export the object of ") + FBusName;
    return false;
  }
  // QueueService without replacement: when another connection owns the name, this one waits in
  // line instead of failing or taking the name over.
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = FConnection.interface()->registerService(
      FBusName, QDBusConnectionInterface::QueueService, QDBusConnectionInterface::DontAllowReplacement);
  if (!reply.isValid()) {
    AError = reply.error().message();
    return false;
  }
  // Success with AQueued true means the object is exported, but for now the name belongs to
  // another connection.
  AQueued = reply.value() == QDBusConnectionInterface::ServiceQueued;
  return true;
}

void TVXAgentChatBusObject::Ping() {
  // The pending reply is kept for Reading; each call replaces the previous one, answered or not.
  FPing = FConnection.asyncCall(
      QDBusMessage::createMethodCall(BusService, BusPath, QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
}

// The answer is read on the connection's own thread, whatever this one is
// doing; a deaf connection's Ping ends only in its time-out error.
bool TVXAgentChatBusObject::Reading() const {
  // True before the first ping. An unfinished ping counts as not reading, so a ping must be
  // answered within one watch interval to keep the connection.
  return FConnection.isConnected() && (!FPing || (FPing->isFinished() && !FPing->isError()));
}

void TVXAgentChatBusObject::SetModuleFlag1(bool Value) { Write(&TVXAgentChatClient::SetModuleFlag1, Value); }
void TVXAgentChatBusObject::SetModuleFlag2(bool Value) { Write(&TVXAgentChatClient::SetModuleFlag2, Value); }

bool TVXAgentChatBusObject::RegistrateAnswer(const QString& Answer) {
  bool result = false;
  // An over-long answer gets an error reply and false; with no client the answer is also false.
  if (TooLong(Answer)) return result;
  // The client fills result; a failed status sends the error reply, and result is still returned.
  if (TVXAgentChatClient* client = Client()) ReplyStatus(*client, client->RegistrateAnswer(QStringToAnsi(Answer), result));
  return result;
}

void TVXAgentChatBusObject::Say(const QString& Text) {
  if (TooLong(Text)) return;
  if (TVXAgentChatClient* client = Client()) ReplyStatus(*client, client->Say(FromQString(Text)));
}

QString TVXAgentChatBusObject::ReadText(HRESULT (TVXAgentChatClient::*AReader)(WideString&) noexcept) {
  return ToQString(Read<WideString>(AReader));
}

void TVXAgentChatBusObject::Write(HRESULT (TVXAgentChatClient::*AWriter)(WordBool) noexcept, bool AValue) {
  // Shared by the flag setters: the member pointer picks the client's setter, and the bool crosses
  // as WordBool.
  if (TVXAgentChatClient* client = Client()) ReplyStatus(*client, (client->*AWriter)(ToWordBool(AValue)));
}

TVXAgentChatClient* TVXAgentChatBusObject::Client() {
  // The caller's unique bus name is the key, so each caller connection keeps its own client.
  const QString sender = message().service();
  auto found = FClients.find(sender);
  if (found == FClients.end()) {
    TComPtr<TVXAgentChatClient> client = CreateClient();
    // Nothing is stored on failure, so the same sender's next call tries again.
    if (!client) return nullptr;
    found = FClients.insert(sender, client);
  }
  return found->Get();
}

// The object identifies its user from the call being served; a failure is
// logged by the object and answered here.
TComPtr<TVXAgentChatClient> TVXAgentChatBusObject::CreateClient() {
  const TServedCall call(connection(), message());
  TBusCallerIdentity caller;
  try {
    return CreateAutoObject<TVXAgentChatClient>(&caller, FClassName, FModule);
  } catch (const ECallerLeft&) {
    // A caller that left is only counted; there is no one to send an error to.
    FLeftCallers.Count();
    return {};  // nobody is left to answer
  } catch (...) {
    // Any other error goes back to the caller as a bus error, named from the exception's status
    // and carrying its message.
    sendErrorReply(StatusErrorName(StatusOfCurrentException()), AnsiToQString(CurrentExceptionMessage()));
    return {};
  }
}

void TVXAgentChatBusObject::ReplyStatus(const TVXAgentChatClient& AClient, HRESULT AStatus) {
  // Only a failure sends a reply here; the error reply takes the place of the method's return
  // value.
  if (Failed(AStatus)) sendErrorReply(StatusErrorName(AStatus), AnsiToQString(AClient.LastError()));
}

bool TVXAgentChatBusObject::TooLong(const QString& AText) {
  // The limit counts QString units, which are UTF-16 code units.
  if (AText.size() <= AgentTextLimit) return false;
  sendErrorReply(QStringLiteral("Vorn.VX.Error.TooLong"),
                 QStringLiteral("a text may hold at most %1 characters").arg(AgentTextLimit));
  return true;
}

void TVXAgentChatBusObject::NameOwnerChanged(const QString& AName, const QString&, const QString& ANewOwner) {
  // An empty new owner means the name left the bus; its client is dropped, and a name with no
  // client is ignored.
  if (ANewOwner.isEmpty()) FClients.remove(AName);
}

TVXAgentChatBus::TVXAgentChatBus(TVXAgentChat& AModule, std::chrono::milliseconds AWatchInterval)
    : FModule(AModule), FLeftCallers(AModule) {
  // Names are published in BusNames order, and FObjects holds only those that succeeded, up to the
  // first failure.
  for (const char* name : BusNames) {
    QString error;
    bool queued = false;
    auto object = Publish(QString::fromLatin1(name), error, queued);
    if (!object) {
      // The names share one bus: what failed for one fails for the others.
      AModule.AddToLog(lgNetwork, ltError, "Модуль не доступен на шине \"%s\": %s"_ansi, {name, QStringToAnsi(error)});
      break;
    }
    // A queued name keeps its object, which gets the name when the current owner lets it go.
    if (queued) AModule.AddToLog(lgNetwork, ltWarning, "Имя \"%s\" на шине занято другой программой"_ansi, {name});
    FObjects.push_back(std::move(object));
  }
  // One flag per published object, at the same index as in FObjects, so a connection that stays
  // deaf is warned about once.
  FReplacementReported.assign(FObjects.size(), false);
  // Each line the user sends is emitted as a NewText signal on every published object.
  AModule.OnNewText = [this](const WideString& AText) {
    const QString text = ToQString(AText);
    for (const auto& object : FObjects) Q_EMIT object->NewText(text);
  };
  AModule.OnSaid = [this](const WideString& AText) {
    const QString text = ToQString(AText);
    for (const auto& object : FObjects) Q_EMIT object->NewReply(text);
  };
  QObject::connect(&FWatch, &QTimer::timeout, [this] { Watch(); });
  FWatch.start(AWatchInterval);
}

TVXAgentChatBus::~TVXAgentChatBus() {
  // Cleared first, so the module never calls into this object after it is gone.
  FModule.OnNewText = nullptr;
  FModule.OnSaid = nullptr;
}

std::unique_ptr<TVXAgentChatBusObject> TVXAgentChatBus::Publish(const QString& ABusName, QString& AError,
                                                                 bool& AQueued) {
  auto object = std::make_unique<TVXAgentChatBusObject>(ABusName, FModule, FLeftCallers);
  // On failure the object is destroyed here, and its destructor undoes the partial setup.
  if (!object->Publish(AError, AQueued)) return nullptr;
  return object;
}

// The new connection queues for the name, which passes to it when the old
// one closes.
void TVXAgentChatBus::Watch() {
  for (size_t i = 0; i < FObjects.size(); ++i) {
    std::unique_ptr<TVXAgentChatBusObject>& object = FObjects[i];
    if (!object->Reading()) {
      const AnsiString name = QStringToAnsi(object->BusName());
      // The flag goes back to false once the connection answers, so a later deaf stretch is warned
      // about again.
      if (!FReplacementReported[i])
        FModule.AddToLog(lgNetwork, ltWarning,
                         "Соединение имени \"%s\" с шиной перестало принимать вызовы: оно открыто заново"_ansi, {name});
      FReplacementReported[i] = true;
      QString error;
      bool queued = false;
      // If republishing fails, the old object stays and is checked again on the next tick.
      if (auto replacement = Publish(object->BusName(), error, queued)) object = std::move(replacement);
    } else {
      FReplacementReported[i] = false;
    }
    // Old or new, every object is pinged right after its check, and the answer is judged on the
    // next tick.
    object->Ping();
  }
}
