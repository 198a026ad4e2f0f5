// One object of the log service: it owns one bus name on a connection of its
// own, so that it knows which of the service's names a client addressed.
//
// Who may log: the session bus admits only the processes of the user who runs
// it, so every caller is one of the user's own programs. A caller must
// register before it logs; ToLog from a sender that has not registered with
// this object is refused with an error and written nowhere. A registration
// ends when its sender leaves the bus. Every line names the process and the
// user of the sending connection as the bus tells them, asked once per
// connection; calls that come before the bus has answered wait for it, in
// order.
//
// Threads: once published, the object lives in the thread that reads its
// connection, so that every message is handled and released there. Texts
// longer than LogTextLimit are refused.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "unLogServiceFile.h"

// The longest Name or Text the service takes, in characters; documented in
// zel.logsystem.xml.
inline constexpr qsizetype LogTextLimit = 1 << 20;

class TLogService : public QObject, protected QDBusContext {
  Q_OBJECT

 public:
  // ABusName, e.g. "ZEL_LogSystem.Service_Work"; AFile must outlive the object.
  TLogService(const QString& ABusName, TLogServiceFile& AFile);

  // Moves the object into the thread of its connection and exports it at
  // "/". False, with the reason in AError, when there is no session bus.
  bool Export(QString& AError);
  // Takes the bus name; false, with the reason in AError, when another
  // process owns it.
  bool TakeName(QString& AError);
  const QDBusConnection& Connection() const { return FConnection; }
  // The name of the object's connection, to close it with
  // QDBusConnection::disconnectFromBus.
  const QString& BusName() const { return FBusName; }

  // The interface's methods (see zel.logsystem.xml).
  void RegisterClient(int ID, const QString& Name);
  void ToLog(int Type, int Group, const QString& Text);

 private Q_SLOTS:
  // The bus's signal: AName left when ANewOwner is empty.
  void NameOwnerChanged(const QString& AName, const QString& AOldOwner, const QString& ANewOwner);

 private:
  // The sending process and its user as the bus reported them: numbers as
  // text, "?" when the bus could not tell.
  struct TSender {
    QString ProcessID = QStringLiteral("?");
    QString UserID = QStringLiteral("?");
  };
  struct TClient {
    bool Registered = false;
    int ID = 0;
    QString Name;
    std::optional<TSender> Sender;              // empty until the bus answers
    std::vector<std::function<void()>> Waiting;  // calls waiting for Sender
  };

  // Runs ACall (which answers the current message) at once when the
  // sender's process is known, or later, in order, when the bus tells it.
  void WhenSenderKnown(std::function<void(TClient&, const QDBusMessage&)> ACall);
  void AskForSender(const QString& AConnection);
  void SenderKnown(const QString& AConnection, const TSender& ASender);
  bool Refused(const QString& AText);
  bool Write(const TClient& AClient, QStringList AFields);

  QString FBusName;
  TLogServiceFile& FFile;
  QDBusConnection FConnection;
  QHash<QString, TClient> FClients;  // by the sender's unique bus name
};
