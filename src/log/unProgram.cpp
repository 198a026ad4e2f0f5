/*
 * Builds the process-wide program object from a command line: its switches, executable path and
 * names, and the start time. The constructor makes the object current until its destructor runs.
 * Writes pass through WriteToLog, which holds the recursive Lock around DoWriteToLog. AddToLog
 * widens the text and goes the same way, so InitLock must have run first. CloseLog detaches Log
 * before closing it.
 */
#include "unProgram.h"

#include <fstream>
#include <iterator>

#include "unPaths.h"

namespace {

// Each constructor ends in the private one, which sets this; the destructor clears it, and
// GetProgram returns it.
TProgram* CurrentProgram = nullptr;

// The process's own arguments, converted from the file-system encoding.
std::vector<AnsiString> ProcessArguments() {
  // The file holds the arguments, each ended by a NUL byte; a file that cannot be read gives an
  // empty list.
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<AnsiString> arguments;
  for (size_t start = 0; start < raw.size();) {
    const size_t end = raw.find('\0', start);
    // A last argument without a closing NUL still counts: "a\0bc" gives "a" and then "bc", and the
    // loop ends with start 5 past size 4.
    const size_t stop = end == std::string::npos ? raw.size() : end;
    arguments.push_back(Utf8ToAnsi(std::string_view(raw).substr(start, stop - start)));
    start = stop + 1;
  }
  return arguments;
}

}  // namespace

// The first argument is not used as the path here; ExecutablePath gives it.
TProgram::TProgram() : TProgram(ProcessArguments(), ExecutablePath()) {}

TProgram::TProgram(const std::vector<AnsiString>& AArguments)
    : TProgram(AArguments, AArguments.empty() ? WideString() : AnsiToWide(AArguments.front())) {}

TProgram::TProgram(const std::vector<AnsiString>& AArguments, const WideString& AExePath)
    : Console(FindSwitch(AArguments, SwitchNames[swConsole])),
      Debug(FindSwitch(AArguments, SwitchNames[swDebug])),
      Silent(FindSwitch(AArguments, SwitchNames[swSilent])),
      Splash(!FindSwitch(AArguments, SwitchNames[swNoSplash])),
      Teach(FindSwitch(AArguments, SwitchNames[swTeach])) {
  ExePath = AExePath;
  ExeName = ExtractFileName(ExePath);
  ExeFolder = ExtractFilePath(ExePath);
  ProgramName = ProgramBaseName(ExeName);
  LogName = ProgramName;
  LogID = 1000;
  Started = Now();
  CurrentProgram = this;
  InitLock();
}

TProgram::~TProgram() {
  DoneLock();
  CurrentProgram = nullptr;
}

bool TProgram::AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                        const TVarRecs& AParams) {
  // Any negative answer, such as -1 when there is no Log, becomes false.
  return WriteToLog(AGroup, AType, AnsiToWide(AStrMsg), AParams) >= 0;
}

int32_t TProgram::DoWriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                               const TVarRecs& AParams) {
  return Log ? Log->WriteToLog(AGroup, AType, AStrMsg, AParams) : -1;
}

void TProgram::InitLock() { Lock.emplace(); }

void TProgram::DoneLock() { Lock.reset(); }

int32_t TProgram::CloseLog() {
  // Taken out first, so that Log is clear whatever Close raises.
  TLogDocumentPtr log = std::move(Log);
  if (log) log->Close();
  return -1;
}

void TProgram::Dispose() { delete this; }

int32_t TProgram::WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                             const TVarRecs& AParams) {
  // Recursive, so a log that writes back through the program object on the same thread does not
  // deadlock.
  std::lock_guard guard(*Lock);
  return DoWriteToLog(AGroup, AType, AStrMsg, AParams);
}

TProgram* GetProgram() { return CurrentProgram; }
