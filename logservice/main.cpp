// The log service of the module system: owns the bus names
// "ZEL_LogSystem.Service_Info", "ZEL_LogSystem.Service_Config" and
// "ZEL_LogSystem.Service_Work" on the session bus and appends what its
// clients log to one file.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "unLogService.h"
#include "unLogServiceFile.h"

namespace {

const char* const ServiceNames[] = {"ZEL_LogSystem.Service_Info", "ZEL_LogSystem.Service_Config",
                                    "ZEL_LogSystem.Service_Work"};

QString LogFileFromCommandLine(const QCoreApplication& AApp) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Collects the logs of the modules into one file."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("logfile"),
                               QStringLiteral("File to append to (default: ") + DefaultLogFileName() +
                                   QStringLiteral(")."));
  parser.process(AApp);
  const QStringList arguments = parser.positionalArguments();
  return arguments.isEmpty() ? DefaultLogFileName() : arguments.first();
}

// A service object lives in the thread of its connection, but is deleted in
// this one: the connection's thread waits for no other, and deleting an
// exported object makes the connection wait for its thread. Moved back
// first, so that nothing is delivered to it while it goes.
struct TDeleteInThisThread {
  void operator()(TLogService* AService) const {
    QThread* here = QThread::currentThread();
    if (AService->thread() != here)
      QMetaObject::invokeMethod(AService, [AService, here] { AService->moveToThread(here); },
                                Qt::BlockingQueuedConnection);
    QDBusConnection::disconnectFromBus(AService->BusName());
    delete AService;
  }
};

int Fail(const QString& AReason) {
  std::fprintf(stderr, "ZEL_LogSystem: %s\n", qPrintable(AReason));
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  // A file size limit makes writes fail, as a full disk does; it does not
  // end the service.
  std::signal(SIGXFSZ, SIG_IGN);
  QCoreApplication::setApplicationName(QStringLiteral("ZEL_LogSystem"));
  std::unique_ptr<TLogServiceFile> file;
  try {
    file = std::make_unique<TLogServiceFile>(LogFileFromCommandLine(app));
  } catch (const std::runtime_error& e) {
    return Fail(QString::fromLocal8Bit(e.what()));
  }
  // Every object is exported before the first name is taken, so a call that
  // started the service finds it ready, and the names are taken together:
  // a second copy started meanwhile for another of them finds the first
  // one taken and gives way.
  std::vector<std::unique_ptr<TLogService, TDeleteInThisThread>> services;
  QString error;
  for (const char* name : ServiceNames) {
    services.emplace_back(new TLogService(QString::fromLatin1(name), *file));
    if (!services.back()->Export(error)) return Fail(error);
    // The session is over when its bus goes away.
    QDBusConnection(services.back()->Connection())
        .connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                 QStringLiteral("Disconnected"), &app, SLOT(quit()));
  }
  for (const auto& service : services)
    if (!service->TakeName(error)) return Fail(error);
  return app.exec();
}
