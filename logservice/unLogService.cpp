#include "unLogService.h"

#include <QDBusConnectionInterface>

#include "logserviceadaptor.h"

TLogService::TLogService(const QString& ABusName, TLogServiceFile& AFile)
    : FBusName(ABusName),
      FFile(AFile),
      FConnection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, ABusName)) {
  new TLogServiceAdaptor(this);  // owned by this object as its child
  FSenderWatcher.setConnection(FConnection);
  FSenderWatcher.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  connect(&FSenderWatcher, &QDBusServiceWatcher::serviceUnregistered, this, &TLogService::ForgetClient);
}

TLogService::~TLogService() {
  QDBusConnection::disconnectFromBus(FBusName);
}

bool TLogService::Publish(QString& AError) {
  if (!FConnection.isConnected()) {
    AError = QStringLiteral("no session bus: ") + FConnection.lastError().message();
    return false;
  }
  if (!FConnection.registerObject(QStringLiteral("/"), this, QDBusConnection::ExportAdaptors)) {
    AError = QStringLiteral("cannot export the object of ") + FBusName;
    return false;
  }
  if (!FConnection.registerService(FBusName)) {
    AError = QStringLiteral("the name ") + FBusName + QStringLiteral(" is owned by another process");
    return false;
  }
  return true;
}

void TLogService::RegisterClient(int ID, const QString& Name) {
  const QString sender = message().service();
  if (!FClients.contains(sender)) FSenderWatcher.addWatchedService(sender);
  FClients.insert(sender, TClient{ID, Name});
  FFile.AppendLine({QString::number(ID), Name, QStringLiteral("RegisterClient"), FBusName});
}

void TLogService::ToLog(int Type, int Group, const QString& Text) {
  const auto client = FClients.constFind(message().service());
  if (client == FClients.cend()) {
    sendErrorReply(QStringLiteral("ZEL_LogSystem.Error.NotRegistered"),
                   QStringLiteral("RegisterClient must be called before ToLog"));
    return;
  }
  if (!FFile.AppendLine({QString::number(client->ID), client->Name, QString::number(Type), QString::number(Group), Text}))
    sendErrorReply(QDBusError::Failed, QStringLiteral("the log file cannot be written"));
}

void TLogService::ForgetClient(const QString& ASender) {
  FClients.remove(ASender);
  FSenderWatcher.removeWatchedService(ASender);
}
