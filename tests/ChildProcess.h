// Parts of a test that run in a child process: an action in a fork of this
// test program, or a suite named *Child in a copy of the program placed
// elsewhere (the copy finds its configuration and writes its files beside
// itself, as the installed program does). No test framework is needed here,
// so that benchmarks can use it too.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "unPaths.h"

// The exit code of a child that could not give up root's rights.
inline constexpr int ChildStillPrivileged = 99;

// The variable that tells a copy it was started to run its *Child suite.
inline constexpr char ChildSuiteVariable[] = "VX_CHILD_SUITE";

class TChildProcess {
 public:
  // Runs AAction in a fork of this process; the child ends with AAction's
  // answer as its exit code, without the exit handlers it inherited.
  template <class F>
  explicit TChildProcess(F AAction) : FPid(::fork()) {
    if (FPid == 0) ::_exit(static_cast<int>(AAction()));
    if (FPid < 0) throw std::runtime_error("fork failed");
  }
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;
  // A child still running is killed.
  ~TChildProcess() { Kill(); }

  // Waits for the end: the exit code, or -1 when a signal ended the child or
  // it did not end within ATimeout (it is killed then).
  int Wait(std::chrono::milliseconds ATimeout = std::chrono::minutes(1)) {
    const auto deadline = std::chrono::steady_clock::now() + ATimeout;
    int status = 0;
    pid_t ended;
    while ((ended = ::waitpid(FPid, &status, WNOHANG)) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        Kill();
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FPid = 0;
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The child's process id; 0 once it has ended.
  pid_t Pid() const { return FPid; }
  // Ends the child at once; true when that signal is what ended it.
  bool Kill() {
    if (FPid <= 0) return false;
    ::kill(FPid, SIGKILL);
    int status = 0;
    ::waitpid(FPid, &status, 0);
    FPid = 0;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t FPid;
};

// Runs AAction in a fork of this process without root's right to ignore file
// modes (the tests run as root on CI); answers AAction's answer, or
// ChildStillPrivileged.
template <class F>
int RunUnprivileged(F AAction) {
  return TChildProcess([&] {
           if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return ChildStillPrivileged;
           return static_cast<int>(AAction());
         })
      .Wait();
}

// Copies this program to ACopy, replacing what is there.
inline void CopyThisProgram(const std::filesystem::path& ACopy) {
  std::filesystem::copy_file(ToSysPath(ExecutablePath()), ACopy, std::filesystem::copy_options::overwrite_existing);
}

// True in a copy started by RunChildSuite.
inline bool InChildSuite() { return std::getenv(ChildSuiteVariable) != nullptr; }

// What a child needs to run a program, made before the fork: the child
// only calls functions that are safe there.
class TProgramCall {
 public:
  // AProgram with AArguments; the environment is this process's with each
  // of ASettings ("NAME=value") in place of its name and the names in
  // AUnset left out; standard error goes to AErrorFile when one is given.
  TProgramCall(const std::string& AProgram, const std::vector<std::string>& AArguments,
               const std::vector<std::string>& ASettings, const std::vector<std::string>& AUnset = {},
               const std::string& AErrorFile = std::string())
      : FStrings{AProgram}, FErrorFile(AErrorFile) {
    FStrings.insert(FStrings.end(), AArguments.begin(), AArguments.end());
    const size_t argumentCount = FStrings.size();
    FStrings.insert(FStrings.end(), ASettings.begin(), ASettings.end());
    for (char** entry = environ; *entry; ++entry) {
      const std::string setting = *entry;
      const std::string name = setting.substr(0, setting.find('='));
      const auto named = [&](const std::string& AOther) {
        return AOther == name || AOther.compare(0, name.size() + 1, name + "=") == 0;
      };
      if (std::none_of(ASettings.begin(), ASettings.end(), named) && std::none_of(AUnset.begin(), AUnset.end(), named))
        FStrings.push_back(setting);
    }
    for (size_t i = 0; i < argumentCount; ++i) FArguments.push_back(FStrings[i].data());
    FArguments.push_back(nullptr);
    for (size_t i = argumentCount; i < FStrings.size(); ++i) FArguments.push_back(FStrings[i].data());
    FArguments.push_back(nullptr);
    FSettings = FArguments.data() + argumentCount + 1;
  }
  TProgramCall(const TProgramCall&) = delete;
  TProgramCall& operator=(const TProgramCall&) = delete;

  // In the child: becomes the program; answers 127 only when it cannot.
  int Exec() {
    if (!FErrorFile.empty()) {
      const int file = ::open(FErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (file < 0 || ::dup2(file, STDERR_FILENO) < 0) return 127;
    }
    ::execve(FArguments[0], FArguments.data(), FSettings);
    return 127;
  }

 private:
  std::vector<std::string> FStrings;
  std::vector<char*> FArguments;  // the arguments, nullptr, the settings, nullptr
  char** FSettings = nullptr;
  std::string FErrorFile;
};

// Runs the suite AChildSuite of the test program ACopy (a copy of this one),
// its windows on the offscreen platform; answers its exit code, -1 when it
// crashed or did not end within a minute.
inline int RunChildSuite(const std::filesystem::path& ACopy, const std::string& AChildSuite) {
  TProgramCall call(ACopy.string(), {"--gtest_filter=" + AChildSuite + ".*"},
                    {ChildSuiteVariable + std::string("=1"), "QT_QPA_PLATFORM=offscreen"});
  return TChildProcess([&] { return call.Exec(); }).Wait();
}
