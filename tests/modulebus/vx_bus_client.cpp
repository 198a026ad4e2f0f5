// A client of the chat agent module in a process of its own, for the tests
// and the benchmark:
//   vx_bus_client read NAME      every reader and writer, one "Method=value" line each
//   vx_bus_client flood NAME N   N calls of GetId, all in flight at once; prints
//                                how many were answered without an error and
//                                the microseconds from the first call to the last answer
//   vx_bus_client flood-log NAME N  the same with the log service's ToLog
//   vx_bus_client echo NAME      answers every NewText with Say("echo: " + text);
//                                prints "ready" once it listens
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

namespace {

const QString Path = QStringLiteral("/");
const QString Object = QStringLiteral("Vorn.VX.IVXObject");
const QString Module = QStringLiteral("Vorn.VX.IVXModule");
const QString Chat = QStringLiteral("Vorn.VX.IVXAgentChat");

QDBusMessage Call(const QString& AName, const QString& AInterface, const QString& AMethod, const QVariantList& AArgs = {}) {
  QDBusMessage call = QDBusMessage::createMethodCall(AName, Path, AInterface, AMethod);
  call.setArguments(AArgs);
  return QDBusConnection::sessionBus().call(call);
}

void Print(const QString& AMethod, const QDBusMessage& AReply) {
  const QString value = AReply.type() == QDBusMessage::ErrorMessage
                            ? AReply.errorName() + QLatin1Char(' ') + AReply.errorMessage()
                            : AReply.arguments().isEmpty() ? QString() : AReply.arguments().first().toString();
  std::printf("%s=%s\n", qPrintable(AMethod), value.toUtf8().constData());
}

int Read(const QString& AName) {
  for (const char* reader : {"GetId", "GetText1", "GetText2", "GetText3", "GetText4", "GetText5", "GetText6",
                             "GetNumber1", "GetNumber2", "GetNumber3", "GetNumber4", "GetReal1", "GetReal2"})
    Print(QLatin1String(reader), Call(AName, Object, QLatin1String(reader)));
  for (const char* writer : {"SetModuleFlag1", "SetModuleFlag2"})
    Print(QLatin1String(writer), Call(AName, Module, QLatin1String(writer), {true}));
  for (const char* reader : {"GetModuleFlag1", "GetModuleFlag2", "GetModuleNumber"})
    Print(QLatin1String(reader), Call(AName, Module, QLatin1String(reader)));
  return 0;
}

int Flood(QCoreApplication& AApp, const QDBusMessage& ACall, int ACount) {
  int answered = 0, pending = ACount;
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < ACount; ++i) {
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ACall), &AApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &AApp, [&](QDBusPendingCallWatcher* AWatcher) {
      if (!AWatcher->isError()) ++answered;
      AWatcher->deleteLater();
      if (--pending == 0) AApp.quit();
    });
  }
  AApp.exec();
  std::printf("%d %lld\n", answered, static_cast<long long>(clock.nsecsElapsed() / 1000));
  return 0;
}

QDBusMessage LogCall(const QString& AName) {
  const QString service = QStringLiteral("ZEL_LogSystem.Service");
  QDBusMessage registration = QDBusMessage::createMethodCall(AName, Path, service, QStringLiteral("RegisterClient"));
  registration << 1 << QStringLiteral("flood");
  QDBusConnection::sessionBus().call(registration);
  QDBusMessage call = QDBusMessage::createMethodCall(AName, Path, service, QStringLiteral("ToLog"));
  call << 3 << 3 << QStringLiteral("flood");
  return call;
}

class TEcho : public QObject {
  Q_OBJECT
 public:
  explicit TEcho(const QString& AName) : FName(AName) {}
 public Q_SLOTS:
  void NewText(const QString& AText) {
    QDBusMessage call = QDBusMessage::createMethodCall(FName, Path, Chat, QStringLiteral("Say"));
    call << QStringLiteral("echo: ") + AText;
    QDBusConnection::sessionBus().asyncCall(call);
  }
 private:
  QString FName;
};

int Echo(QCoreApplication& AApp, const QString& AName) {
  TEcho echo(AName);
  if (!QDBusConnection::sessionBus().connect(AName, Path, Chat, QStringLiteral("NewText"), &echo, SLOT(NewText(QString))))
    return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  return AApp.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 3 && args[1] == QStringLiteral("read")) return Read(args[2]);
  if (args.size() == 4 && args[1] == QStringLiteral("flood"))
    return Flood(app, QDBusMessage::createMethodCall(args[2], Path, Object, QStringLiteral("GetId")), args[3].toInt());
  if (args.size() == 4 && args[1] == QStringLiteral("flood-log")) return Flood(app, LogCall(args[2]), args[3].toInt());
  if (args.size() == 3 && args[1] == QStringLiteral("echo")) return Echo(app, args[2]);
  std::fprintf(stderr, "usage: vx_bus_client read|flood|echo NAME [COUNT]\n");
  return 2;
}

#include "vx_bus_client.moc"
