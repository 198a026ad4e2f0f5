// One object of the log service: it owns one bus name on a connection of its
// own, so that it knows which of the service's names a client addressed.
//
// Who may log: the session bus admits only the processes of the user who runs
// it, so every caller is one of the user's own programs. A caller must
// register before it logs; ToLog from a sender that has not registered with
// this object is refused with an error and written nowhere. A registration
// ends when its sender leaves the bus.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>
#include <QString>

#include "unLogServiceFile.h"

class TLogService : public QObject, protected QDBusContext {
  Q_OBJECT

 public:
  // ABusName, e.g. "ZEL_LogSystem.Service_Work"; AFile must outlive the object.
  TLogService(const QString& ABusName, TLogServiceFile& AFile);
  ~TLogService() override;

  // Exports the object at "/" and takes the bus name. False, with the reason
  // in AError, when there is no session bus or the name is taken.
  bool Publish(QString& AError);
  const QDBusConnection& Connection() const { return FConnection; }

  // The interface's methods (see zel.logsystem.xml).
  void RegisterClient(int ID, const QString& Name);
  void ToLog(int Type, int Group, const QString& Text);

 private:
  struct TClient {
    int ID;
    QString Name;
  };

  void ForgetClient(const QString& ASender);

  QString FBusName;
  TLogServiceFile& FFile;
  QDBusConnection FConnection;
  QDBusServiceWatcher FSenderWatcher;
  QHash<QString, TClient> FClients;  // by the sender's unique bus name
};
