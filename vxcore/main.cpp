// vxcore: the core of the module system, and its command line.
//   vxcore                  runs the core (the session bus starts it on demand)
//   vxcore list             prints the core's registry
//   vxcore answer NAME TEXT delivers TEXT to the registration of the module
//                           that owns the bus name NAME
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <cstdio>

#include "unCore.h"

namespace {

// How long the core waits, before it takes its name, for the modules that
// were on the bus when it started, so that the first caller finds them.
constexpr int StartRegistrationMs = 5000;

int Fail(const QString& AReason) {
  std::fprintf(stderr, "vxcore: %s\n", qPrintable(AReason));
  return 1;
}

int RunCore(QCoreApplication& AApp) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  TCore core(bus);
  QString error;
  if (!core.Start(error)) return Fail(error);
  const QDeadlineTimer deadline(StartRegistrationMs);
  while (core.Pending() > 0 && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  if (!core.Publish(error)) return Fail(error);
  // The session is over when its bus goes away.
  bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
              QStringLiteral("Disconnected"), &AApp, SLOT(quit()));
  return AApp.exec();
}

int List() {
  const QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("Vorn.VX.Core"), QStringLiteral("/"),
                                                           QStringLiteral("Vorn.VX.Core"), QStringLiteral("ListModules"));
  const QDBusReply<TModuleRecords> reply = QDBusConnection::sessionBus().call(call);
  if (!reply.isValid()) return Fail(reply.error().message());
  std::printf("%-40s %11s  %s\n", "BUS NAME", "ID", "ANSWER");
  for (const TModuleRecord& record : reply.value())
    std::printf("%-40s %11d  %s\n", qPrintable(record.BusName), record.Id,
                record.Answer.isEmpty() ? "(under way)" : qPrintable(record.Answer));
  return 0;
}

int Answer(const QString& AName, const QString& AText) {
  QDBusMessage call = QDBusMessage::createMethodCall(AName, QStringLiteral("/"), QStringLiteral("Vorn.VX.IVXAgentClient"),
                                                     QStringLiteral("RegistrateAnswer"));
  call << AText;
  const QDBusReply<bool> reply = QDBusConnection::sessionBus().call(call);
  if (!reply.isValid()) return Fail(reply.error().message());
  std::printf("%s\n", reply.value() ? "true" : "false");
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  RegisterModuleRecordType();
  const QStringList arguments = app.arguments().mid(1);
  if (arguments.isEmpty()) return RunCore(app);
  if (arguments == QStringList{QStringLiteral("list")}) return List();
  if (arguments.size() == 3 && arguments[0] == QStringLiteral("answer")) return Answer(arguments[1], arguments[2]);
  std::fprintf(stderr, "usage: vxcore [list | answer BUS-NAME TEXT]\n");
  return 2;
}
