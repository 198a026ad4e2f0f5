#include "unLogService.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QThread>
#include <utility>

#include "logserviceadaptor.h"

namespace {

const QString BusService = QStringLiteral("org.freedesktop.DBus");
const QString BusPath = QStringLiteral("/org/freedesktop/DBus");

}  // namespace

TLogService::TLogService(const QString& ABusName, TLogServiceFile& AFile)
    : FBusName(ABusName),
      FFile(AFile),
      FConnection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, ABusName)) {
  new TLogServiceAdaptor(this);  // owned by this object as its child
}

bool TLogService::Export(QString& AError) {
  if (!FConnection.isConnected()) {
    AError = QStringLiteral("no session bus: ") + FConnection.lastError().message();
    return false;
  }
  // A message released in another thread than its connection's may switch
  // the connection's reading off from there, which leaves it deaf for good.
  // The bus's own interface object lives in the connection's thread.
  moveToThread(FConnection.interface()->thread());
  // One rule for every sender, set before the name is taken: a sender that
  // leaves is forgotten even when it left before its registration was read.
  if (!FConnection.connect(BusService, BusPath, BusService, QStringLiteral("NameOwnerChanged"), this,
                           SLOT(NameOwnerChanged(QString, QString, QString)))) {
    AError = QStringLiteral("cannot follow the senders on the bus of ") + FBusName;
    return false;
  }
  if (!FConnection.registerObject(QStringLiteral("/"), this, QDBusConnection::ExportAdaptors)) {
    AError = QStringLiteral("cannot export the object of ") + FBusName;
    return false;
  }
  return true;
}

bool TLogService::TakeName(QString& AError) {
  if (!FConnection.registerService(FBusName)) {
    AError = QStringLiteral("the name ") + FBusName + QStringLiteral(" is owned by another process");
    return false;
  }
  return true;
}

void TLogService::RegisterClient(int ID, const QString& Name) {
  if (Refused(Name)) return;
  WhenSenderKnown([this, ID, Name](TClient& AClient, const QDBusMessage& ACall) {
    AClient.Registered = true;
    AClient.ID = ID;
    AClient.Name = Name;
    Write(AClient, {QStringLiteral("RegisterClient"), FBusName});
    FConnection.send(ACall.createReply());
  });
}

void TLogService::ToLog(int Type, int Group, const QString& Text) {
  if (!FClients.contains(message().service())) {
    sendErrorReply(QStringLiteral("ZEL_LogSystem.Error.NotRegistered"),
                   QStringLiteral("RegisterClient must be called before ToLog"));
    return;
  }
  if (Refused(Text)) return;
  WhenSenderKnown([this, Type, Group, Text](TClient& AClient, const QDBusMessage& ACall) {
    if (!AClient.Registered)
      FConnection.send(ACall.createErrorReply(QStringLiteral("ZEL_LogSystem.Error.NotRegistered"),
                                              QStringLiteral("RegisterClient must be called before ToLog")));
    else if (!Write(AClient, {QString::number(Type), QString::number(Group), Text}))
      FConnection.send(ACall.createErrorReply(QDBusError::Failed, QStringLiteral("the log file cannot be written")));
    else
      FConnection.send(ACall.createReply());
  });
}

bool TLogService::Refused(const QString& AText) {
  if (AText.size() <= LogTextLimit) return false;
  sendErrorReply(QStringLiteral("ZEL_LogSystem.Error.TooLong"),
                 QStringLiteral("a text may hold at most %1 characters").arg(LogTextLimit));
  return true;
}

void TLogService::WhenSenderKnown(std::function<void(TClient&, const QDBusMessage&)> ACall) {
  setDelayedReply(true);  // every call answers for itself
  const QString sender = message().service();
  auto client = FClients.find(sender);
  if (client == FClients.end()) {
    client = FClients.insert(sender, TClient{});
    AskForSender(sender);
  }
  if (client->Sender) {
    ACall(*client, message());
  } else {
    const QDBusMessage call = message();
    client->Waiting.push_back([this, sender, call, ACall] { ACall(FClients[sender], call); });
  }
}

void TLogService::AskForSender(const QString& AConnection) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(BusService, BusPath, BusService, QStringLiteral("GetConnectionCredentials"));
  call << AConnection;
  auto* watcher = new QDBusPendingCallWatcher(FConnection.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, AConnection](QDBusPendingCallWatcher* AWatcher) {
    AWatcher->deleteLater();
    const QDBusPendingReply<QVariantMap> reply = *AWatcher;
    TSender sender;
    if (reply.isValid()) {
      const QVariantMap credentials = reply.value();
      if (credentials.contains(QStringLiteral("ProcessID")))
        sender.ProcessID = QString::number(credentials.value(QStringLiteral("ProcessID")).toUInt());
      if (credentials.contains(QStringLiteral("UnixUserID")))
        sender.UserID = QString::number(credentials.value(QStringLiteral("UnixUserID")).toUInt());
    }
    SenderKnown(AConnection, sender);
  });
}

void TLogService::SenderKnown(const QString& AConnection, const TSender& ASender) {
  const auto client = FClients.find(AConnection);
  if (client == FClients.end() || client->Sender) return;
  client->Sender = ASender;
  for (const auto& call : std::exchange(client->Waiting, {})) call();
}

void TLogService::NameOwnerChanged(const QString& AName, const QString& /*AOldOwner*/, const QString& ANewOwner) {
  if (!ANewOwner.isEmpty() || !FClients.contains(AName)) return;
  // What it sent before it left is still written; the bus can no longer
  // tell who it was.
  SenderKnown(AName, TSender{});
  FClients.remove(AName);
}

bool TLogService::Write(const TClient& AClient, QStringList AFields) {
  AFields.prepend(AClient.Name);
  AFields.prepend(QString::number(AClient.ID));
  AFields.prepend(AClient.Sender->UserID);
  AFields.prepend(AClient.Sender->ProcessID);
  return FFile.AppendLine(AFields);
}
