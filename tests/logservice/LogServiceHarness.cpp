/*
 * Provides the helpers that the log service tests run on. They start a private dbus-daemon from a
 * generated configuration and make it this process's session bus, locate the service program in
 * the build tree and run it as a child process, poll the bus for name owners, and parse the
 * service's tab-separated log lines. TPrivateSessionBus only sets DBUS_SESSION_BUS_ADDRESS, so it
 * must be built before anything connects to the session bus. TLogServiceProcess then starts the
 * service on that bus and waits until it owns every entry of ServiceNames. InstallActivation lets
 * the bus start the service on demand instead, until RemoveActivation deletes the files and asks
 * the bus to reload.
 */
#include "LogServiceHarness.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

QString ToQString(const std::filesystem::path& APath) { return QString::fromStdString(APath.string()); }

// The configuration listens on a socket inside AFolder, reads activation files only from
// AFolder/services, and lets any connection own any name and call any destination, so the tests
// need no policy files; only max_replies_per_connection comes from the caller.
std::string BusConfig(const std::filesystem::path& AFolder, int AMaxReplies) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>unix:path=" + (AFolder / "bus").string() + "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <servicedir>" + (AFolder / "services").string() + "</servicedir>\n"
         // The limits of a standard session bus, not the low built-in ones.
         "  <limit name=\"max_replies_per_connection\">" + std::to_string(AMaxReplies) + "</limit>\n"
         "  <limit name=\"max_match_rules_per_connection\">50000</limit>\n"
         "  <limit name=\"max_incoming_bytes\">1000000000</limit>\n"
         "  <limit name=\"max_outgoing_bytes\">1000000000</limit>\n"
         "  <limit name=\"max_message_size\">1000000000</limit>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

}  // namespace

TPrivateSessionBus::TPrivateSessionBus(int AMaxRepliesPerConnection) {
  // FFolder is a member and already exists when this body runs, so the services folder and
  // bus.conf can be written into it at once.
  std::filesystem::create_directory(FFolder / "services");
  WriteBytes(FFolder / "bus.conf", BusConfig(FFolder.Path(), AMaxRepliesPerConnection));
  // The address is set and the starter variables are cleared before the daemon starts, so every
  // later session-bus connection in this process, and in children that inherit its environment,
  // goes to this daemon.
  const std::string address = "unix:path=" + (FFolder / "bus").string();
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  ::unsetenv("DBUS_STARTER_ADDRESS");
  ::unsetenv("DBUS_STARTER_BUS_TYPE");
  FDaemon.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                 QStringLiteral("--config-file=") + ToQString(FFolder / "bus.conf")});
  // With --print-address=1 the daemon writes its address to stdout once it listens, so waiting for
  // readable output means the socket is ready, not merely that the process exists.
  if (!FDaemon.waitForStarted(10000) || !FDaemon.waitForReadyRead(10000))
    throw std::runtime_error("dbus-daemon did not start");
}

TPrivateSessionBus::~TPrivateSessionBus() {
  // The daemon is killed and awaited in the destructor body, which runs before the folder member
  // is destroyed, so the socket's owner is gone first.
  FDaemon.kill();
  FDaemon.waitForFinished(10000);
}

void TPrivateSessionBus::InstallActivation(const std::filesystem::path& ALogFile) {
  // Each name gets its own .service file, and its Exec line quotes both the program path and
  // ALogFile, so paths with spaces survive.
  for (const char* name : ServiceNames)
    WriteBytes(FFolder / "services" / (std::string(name) + ".service"),
               std::string("[D-BUS Service]\nName=") + name + "\nExec=\"" + LogServiceProgram().string() + "\" \"" +
                   ALogFile.string() + "\"\n");
}

void TPrivateSessionBus::RemoveActivation() {
  for (const char* name : ServiceNames) std::filesystem::remove(FFolder / "services" / (std::string(name) + ".service"));
  // Removing the files is followed by ReloadConfig, sent to the bus itself through its standard
  // interface.
  QDBusConnection::sessionBus().interface()->call(QStringLiteral("ReloadConfig"));
}

std::filesystem::path LogServiceProgram() {
  const char* buildDir = std::getenv("VX_BUILD_DIR");
  // A non-empty VX_BUILD_DIR wins outright; whether the file exists there is not checked.
  if (buildDir && *buildDir) return std::filesystem::path(buildDir) / "bin" / "ZEL_LogSystem";
  // Run by hand: the build tree holds the caller (in tests/bin or bench)
  // and the service (in bin).
  std::filesystem::path folder = std::filesystem::canonical("/proc/self/exe").parent_path();
  for (; folder.has_relative_path(); folder = folder.parent_path())
    if (std::filesystem::exists(folder / "bin" / "ZEL_LogSystem")) return folder / "bin" / "ZEL_LogSystem";
  throw std::runtime_error("ZEL_LogSystem is not in the build tree");
}

TLogServiceProcess::TLogServiceProcess(const std::filesystem::path& ALogFile) {
  // ForwardedChannels sends the service's output to this test's own stdout and stderr, so the
  // service's messages appear in the test output.
  FProcess.setProcessChannelMode(QProcess::ForwardedChannels);
  FProcess.start(ToQString(LogServiceProgram()), {ToQString(ALogFile)});
  if (!FProcess.waitForStarted(10000)) throw std::runtime_error("ZEL_LogSystem did not start");
  // Having started is not enough: each name is awaited for up to 10 s until the bus shows it
  // owned, so calls made right after construction reach the service.
  for (const char* name : ServiceNames)
    if (!WaitForBusName(name, true, std::chrono::seconds(10))) throw std::runtime_error("ZEL_LogSystem owns no name");
}

TLogServiceProcess::~TLogServiceProcess() {
  // Continue checks the process state first, so it does nothing when the service has already
  // ended.
  Continue();
  FProcess.kill();
  FProcess.waitForFinished(10000);
}

void TLogServiceProcess::Kill() {
  FProcess.kill();
  FProcess.waitForFinished(10000);
  // The wait lets the bus drop every name before the caller goes on; a timeout here is ignored.
  for (const char* name : ServiceNames) WaitForBusName(name, false, std::chrono::seconds(10));
}

// SIGSTOP freezes the process while its bus connection stays open, so calls queue at the bus
// instead of failing at once.
void TLogServiceProcess::Stop() { ::kill(static_cast<pid_t>(FProcess.processId()), SIGSTOP); }

void TLogServiceProcess::Continue() {
  if (FProcess.state() != QProcess::NotRunning) ::kill(static_cast<pid_t>(FProcess.processId()), SIGCONT);
}

bool WaitForBusName(const char* ABusName, bool AOwned, std::chrono::milliseconds ATimeout) {
  QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  const auto deadline = TClock::now() + ATimeout;
  for (;;) {
    // A missing bus interface counts as not owned. The check comes before the deadline test, so
    // even a zero timeout makes exactly one check.
    const bool owned = bus && bus->isServiceRegistered(QString::fromLatin1(ABusName)).value();
    if (owned == AOwned) return true;
    if (TClock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void KillBusNameOwner(const char* ABusName) {
  // servicePid asks the bus daemon for the owner's process id; an invalid reply means there is no
  // owner, and nothing is killed.
  const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(QString::fromLatin1(ABusName));
  if (!pid.isValid()) return;
  ::kill(static_cast<pid_t>(pid.value()), SIGKILL);
  WaitForBusName(ABusName, false, std::chrono::seconds(10));
}

std::vector<std::string> ReadLogLines(const std::filesystem::path& AFile) {
  std::vector<std::string> lines;
  std::ifstream in(AFile, std::ios::binary);
  // getline drops each line end; a last line without one is still returned, and a file that cannot
  // be opened gives an empty list.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> WaitForLogLines(const std::filesystem::path& AFile, size_t ACount) {
  const auto deadline = TClock::now() + std::chrono::seconds(10);
  std::vector<std::string> lines = ReadLogLines(AFile);
  // The file is re-read whole every 10 ms; on timeout the shorter list is returned, leaving the
  // size check to the caller.
  while (lines.size() < ACount && TClock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lines = ReadLogLines(AFile);
  }
  return lines;
}

namespace {

std::vector<std::string> AllFields(const std::string& ALine) {
  std::vector<std::string> fields;
  std::istringstream in(ALine);
  // Splitting on tabs: a trailing tab yields no empty last field, and an empty line yields no
  // fields at all.
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

}  // namespace

std::vector<std::string> LogFields(const std::string& ALine) {
  std::vector<std::string> fields = AllFields(ALine);
  // The first three fields (time stamp, process and user) are removed; min keeps a short line from
  // erasing past its end, so a line with fewer than three fields gives an empty list.
  fields.erase(fields.begin(), fields.begin() + std::min<size_t>(fields.size(), 3));
  return fields;
}

std::pair<std::string, std::string> LogSender(const std::string& ALine) {
  const std::vector<std::string> fields = AllFields(ALine);
  // Fields 1 and 2 hold the process id and user id; a line with fewer than three fields gives a
  // pair of empty strings.
  return fields.size() < 3 ? std::pair<std::string, std::string>() : std::pair(fields[1], fields[2]);
}
