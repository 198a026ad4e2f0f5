// The log service of the module system: owns the bus names
// "ZEL_LogSystem.Service_Info", "ZEL_LogSystem.Service_Config" and
// "ZEL_LogSystem.Service_Work" on the session bus and appends what its
// clients log to one file.
#include <QCommandLineParser>
#include <QCoreApplication>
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

int Fail(const QString& AReason) {
  std::fprintf(stderr, "ZEL_LogSystem: %s\n", qPrintable(AReason));
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("ZEL_LogSystem"));
  std::unique_ptr<TLogServiceFile> file;
  try {
    file = std::make_unique<TLogServiceFile>(LogFileFromCommandLine(app));
  } catch (const std::runtime_error& e) {
    return Fail(QString::fromLocal8Bit(e.what()));
  }
  // Every object is exported before its name is taken, so a call that
  // started the service finds it ready.
  std::vector<std::unique_ptr<TLogService>> services;
  for (const char* name : ServiceNames) {
    services.push_back(std::make_unique<TLogService>(QString::fromLatin1(name), *file));
    QString error;
    if (!services.back()->Publish(error)) return Fail(error);
    // The session is over when its bus goes away.
    QDBusConnection(services.back()->Connection())
        .connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                 QStringLiteral("Disconnected"), &app, SLOT(quit()));
  }
  return app.exec();
}
