// The log service of the module system: owns the bus names
// "ZEL_LogSystem.Service_Info", "ZEL_LogSystem.Service_Config" and
// "ZEL_LogSystem.Service_Work" on the session bus and appends what its
// clients log to one file.
#include <poll.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cerrno>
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

// Serves every object until the session bus goes away: first each, then
// those whose connection has something to read or can take what waits to
// be sent (serving holds nothing back for later).
void Serve(const std::vector<std::unique_ptr<TLogService>>& AServices) {
  std::vector<pollfd> waits(AServices.size(), pollfd{-1, 0, POLLIN});
  for (;;) {
    for (size_t i = 0; i < AServices.size(); ++i) {
      if (waits[i].revents != 0 && !AServices[i]->Serve()) return;
      waits[i] = {AServices[i]->Socket(), static_cast<short>(POLLIN | (AServices[i]->Sending() ? POLLOUT : 0)), 0};
    }
    if (::poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR)
      throw std::runtime_error("cannot wait for the bus");
  }
}

int Run(const QCoreApplication& AApp) {
  TLogServiceFile file(LogFileFromCommandLine(AApp));
  // Every object is exported before the first name is taken, so a call that
  // started the service finds it ready, and the names are taken together:
  // a second copy started meanwhile for another of them finds the first
  // one taken and gives way.
  std::vector<std::unique_ptr<TLogService>> services;
  for (const char* name : ServiceNames) {
    services.push_back(std::make_unique<TLogService>(name, file));
    services.back()->Export();
  }
  for (const auto& service : services) service->TakeName();
  Serve(services);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  // A file size limit makes writes fail, as a full disk does; it does not
  // end the service.
  std::signal(SIGXFSZ, SIG_IGN);
  QCoreApplication::setApplicationName(QStringLiteral("ZEL_LogSystem"));
  try {
    return Run(app);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ZEL_LogSystem: %s\n", e.what());
    return 1;
  }
}
