// What the log service tests run on: a private session bus for the test
// process, the real service program on it, and its log file.
//
// The private bus has its own activation folder, so that activation files a
// user installed (or their absence) never change what a test sees, whether
// the test runs under dbus-run-session or on its own.
#pragma once

#include <QProcess>
#include <QString>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"

inline const char* const ServiceNames[] = {"ZEL_LogSystem.Service_Info", "ZEL_LogSystem.Service_Config",
                                           "ZEL_LogSystem.Service_Work"};

// A dbus-daemon of our own, made the session bus of this process
// (DBUS_SESSION_BUS_ADDRESS) before anything connects to it, with the limits
// of a standard session bus but for the calls a connection may have
// unanswered at once.
class TPrivateSessionBus {
 public:
  static constexpr int StandardMaxReplies = 50000;

  explicit TPrivateSessionBus(int AMaxRepliesPerConnection = StandardMaxReplies);
  ~TPrivateSessionBus();

  // Lets the bus start the service for the three names, logging to ALogFile,
  // until RemoveActivation.
  void InstallActivation(const std::filesystem::path& ALogFile);
  void RemoveActivation();
  qint64 DaemonPid() const { return FDaemon.processId(); }

 private:
  TTempFolder FFolder;
  QProcess FDaemon;
};

// The service program: VX_BUILD_DIR/bin/ZEL_LogSystem, or bin/ZEL_LogSystem in
// the nearest folder above this executable that has it.
std::filesystem::path LogServiceProgram();

// The real service, started on the session bus with its own log file.
class TLogServiceProcess {
 public:
  // Returns once the service owns its three names; throws if it does not.
  explicit TLogServiceProcess(const std::filesystem::path& ALogFile);
  ~TLogServiceProcess();

  void Kill();      // SIGKILL, and wait until its names are free
  void Stop();      // SIGSTOP: it stops answering
  void Continue();  // SIGCONT
  qint64 Pid() const { return FProcess.processId(); }

 private:
  QProcess FProcess;
};

// Whether ABusName has an owner within ATimeout.
bool WaitForBusName(const char* ABusName, bool AOwned, std::chrono::milliseconds ATimeout);
// Kills whatever process owns ABusName (a service the bus started).
void KillBusNameOwner(const char* ABusName);

// The lines of a service log file, without their line ends.
std::vector<std::string> ReadLogLines(const std::filesystem::path& AFile);
// Waits until the file holds at least ACount lines (or 10 s pass) and
// answers its lines.
std::vector<std::string> WaitForLogLines(const std::filesystem::path& AFile, size_t ACount);
// The tab-separated fields after the time stamp and the sender's process
// and user.
std::vector<std::string> LogFields(const std::string& ALine);
// The sender's process id and user id as a line gives them.
std::pair<std::string, std::string> LogSender(const std::string& ALine);
