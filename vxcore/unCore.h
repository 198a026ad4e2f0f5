// The core of the module system on the session bus: finds every module by
// its name "Vorn.VX.<module>.Work" (present at start or appearing later),
// reads its properties, delivers the answer "Ok" to its registration and
// keeps a registry of what it delivered.
//
// The core never waits for a module: every call to one is asynchronous, so
// a module that hangs delays only its own registration.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>

#include "unModuleRecord.h"

class TCore : public QObject {
  Q_OBJECT

 public:
  explicit TCore(const QDBusConnection& AConnection);

  // Follows the bus and starts the registration of the modules already on
  // it. False, with the reason in AError, when the bus cannot be followed.
  bool Start(QString& AError);
  // Exports the object and takes "Vorn.VX.Core"; false when that fails.
  bool Publish(QString& AError);
  // Registrations under way.
  int Pending() const { return FPending; }

  // The interface's method (see vorn.vx.core.xml).
  TModuleRecords ListModules() const;

 private Q_SLOTS:
  void NameOwnerChanged(const QString& AName, const QString& AOldOwner, const QString& ANewOwner);

 private:
  struct TModule {
    QString Owner;  // the unique name that owned the module's name when it was found
    TModuleRecord Record;
  };
  using TReplied = std::function<void(const QDBusMessage& AReply)>;

  static bool IsModuleName(const QString& AName);
  void Register(const QString& AName, const QString& AOwner);
  void Answer(const QString& AName, const QString& AOwner);
  // Calls a method of the module's object; AReplied runs only while the
  // same owner still holds the name, and a failure ends the registration.
  void Call(const QString& AName, const QString& AOwner, const QString& AInterface, const QString& AMethod,
            const QVariantList& AArguments, TReplied AReplied);
  void Finished();

  QDBusConnection FConnection;
  QMap<QString, TModule> FModules;  // by bus name
  int FPending = 0;
};
