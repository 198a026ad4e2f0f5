/*
 * Keeps a registry of modules on the session bus. Start follows NameOwnerChanged and registers the
 * module names already present, later changes register or drop names, and Publish exports the
 * object and takes the core's name. Each registration is a chain of asynchronous calls through
 * Call: GetId, then GetModuleNumber, then RegistrateAnswer with "Ok". Each chain adds one to
 * FPending, and exactly one Finished per chain takes it back, whether the chain completes, fails
 * or goes stale.
 */
#include "unCore.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QRegularExpression>
#include <cstdio>

#include "vornvxcoreadaptor.h"

namespace {

const QString BusService = QStringLiteral("org.freedesktop.DBus");
const QString BusPath = QStringLiteral("/org/freedesktop/DBus");
const QString CoreName = QStringLiteral("Vorn.VX.Core");
const QString RegistrationAccepted = QStringLiteral("Ok");

}  // namespace

TCore::TCore(const QDBusConnection& AConnection) : FConnection(AConnection) {
  new TCoreAdaptor(this);  // owned by this object as its child
}

bool TCore::IsModuleName(const QString& AName) {
  // Matches names such as "Vorn.VX.Audio.Work"; "Vorn.VX.Core" does not match, so the core never
  // registers itself.
  static const QRegularExpression pattern(QStringLiteral("^Vorn\\.VX\\..+\\.Work$"));
  return pattern.match(AName).hasMatch();
}

bool TCore::Start(QString& AError) {
  if (!FConnection.isConnected()) {
    AError = QStringLiteral("no session bus: ") + FConnection.lastError().message();
    return false;
  }
  // The subscription comes before the names are listed, so a module that appears between the two
  // steps is still seen through the signal.
  if (!FConnection.connect(BusService, BusPath, BusService, QStringLiteral("NameOwnerChanged"), this,
                           SLOT(NameOwnerChanged(QString, QString, QString)))) {
    AError = QStringLiteral("cannot follow the names on the bus");
    return false;
  }
  const QDBusReply<QStringList> names = FConnection.interface()->registeredServiceNames();
  if (!names.isValid()) {
    AError = names.error().message();
    return false;
  }
  for (const QString& name : names.value()) {
    if (!IsModuleName(name)) continue;
    // An invalid reply means the name was released after the listing, and that name is skipped.
    const QDBusReply<QString> owner = FConnection.interface()->serviceOwner(name);
    if (owner.isValid()) Register(name, owner.value());
  }
  return true;
}

bool TCore::Publish(QString& AError) {
  // The object is exported before the name is taken, so a caller that sees the name finds the
  // adaptor created in the constructor.
  if (!FConnection.registerObject(QStringLiteral("/"), this, QDBusConnection::ExportAdaptors)) {
    AError = QStringLiteral("cannot export the core's object");
    return false;
  }
  if (!FConnection.registerService(CoreName)) {
    AError = QStringLiteral("the name ") + CoreName + QStringLiteral(" is owned by another process");
    return false;
  }
  return true;
}

TModuleRecords TCore::ListModules() const {
  TModuleRecords records;
  for (const TModule& module : FModules) records.append(module.Record);
  return records;
}

void TCore::NameOwnerChanged(const QString& AName, const QString&, const QString& ANewOwner) {
  if (!IsModuleName(AName)) return;
  // An empty new owner means the name was released; any other owner starts a fresh registration
  // that replaces the old record.
  FModules.remove(AName);
  if (!ANewOwner.isEmpty()) Register(AName, ANewOwner);
}

void TCore::Register(const QString& AName, const QString& AOwner) {
  TModule& module = FModules[AName];
  module.Owner = AOwner;
  // Id 0 and an empty Answer mark the record as under way until the chain fills them in.
  module.Record = TModuleRecord{AName, 0, QString()};
  ++FPending;
  Call(AName, AOwner, QStringLiteral("Vorn.VX.IVXObject"), QStringLiteral("GetId"), {},
       [this, AName, AOwner](const QDBusMessage& AReply) {
         FModules[AName].Record.Id = AReply.arguments().value(0).toInt();
         // The reply of GetModuleNumber is not stored; its success only lets the chain go on to
         // the answer.
         Call(AName, AOwner, QStringLiteral("Vorn.VX.IVXModule"), QStringLiteral("GetModuleNumber"), {},
              [this, AName, AOwner](const QDBusMessage&) { Answer(AName, AOwner); });
       });
}

void TCore::Answer(const QString& AName, const QString& AOwner) {
  Call(AName, AOwner, QStringLiteral("Vorn.VX.IVXAgentClient"), QStringLiteral("RegistrateAnswer"),
       {RegistrationAccepted}, [this, AName](const QDBusMessage&) {
         FModules[AName].Record.Answer = RegistrationAccepted;
         Finished();
       });
}

void TCore::Call(const QString& AName, const QString& AOwner, const QString& AInterface, const QString& AMethod,
                 const QVariantList& AArguments, TReplied AReplied) {
  QDBusMessage call = QDBusMessage::createMethodCall(AName, QStringLiteral("/"), AInterface, AMethod);
  call.setArguments(AArguments);
  auto* watcher = new QDBusPendingCallWatcher(FConnection.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, AName, AOwner, AMethod, AReplied](QDBusPendingCallWatcher* AWatcher) {
            AWatcher->deleteLater();
            const QDBusMessage reply = AWatcher->reply();
            const auto module = FModules.constFind(AName);
            // A reply for a name that was removed, or that has since passed to another owner, is
            // dropped but still ends its chain's count.
            if (module == FModules.cend() || module->Owner != AOwner) return Finished();
            if (reply.type() == QDBusMessage::ErrorMessage) {
              std::fprintf(stderr, "vxcore: %s.%s: %s\n", qPrintable(AName), qPrintable(AMethod),
                           qPrintable(reply.errorMessage()));
              return Finished();
            }
            AReplied(reply);
          });
}

void TCore::Finished() { --FPending; }
