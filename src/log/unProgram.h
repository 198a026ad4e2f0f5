// The running program as one process-wide object: executable, start time,
// command-line switches, and a log of its own reached under a re-entrant
// lock. At most one is current; GetProgram answers it.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "unDateTime.h"
#include "unLogDocuments.h"

class TProgram : public TLoggerObject {
 public:
  // Reads the process's own command line.
  TProgram();
  // AArguments as a command line: the program's path first, then its
  // arguments, in the system code page.
  explicit TProgram(const std::vector<AnsiString>& AArguments);
  // Clears the current program object (see Dispose).
  ~TProgram() override;

  // Slot 0. Through WriteToLog; true when it answers 0 or more.
  bool AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                const TVarRecs& AParams) override;
  // Slots 1, 2, 4, 7, 8, 9, 11 are kept free for later use.
  virtual bool Reserved1() { return true; }
  virtual void Reserved2() {}
  // Slot 3. WriteToLog of Log; -1 without a Log.
  virtual int32_t DoWriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                               const TVarRecs& AParams);
  virtual int32_t Reserved4() { return 0; }
  // Slots 5, 6.
  virtual void InitLock();
  virtual void DoneLock();
  virtual int32_t Reserved7() { return -1; }
  virtual int32_t Reserved8() { return -1; }
  virtual int32_t Reserved9() { return -1; }
  // Slot 10. Closes and disposes Log; Log is cleared even when that raises
  // (the error goes on to the caller). -1.
  virtual int32_t CloseLog();
  virtual int32_t Reserved11() { return -1; }
  // Slot 13. Ends the object: the lock goes, the current program object
  // becomes none, the object is freed. Log is not closed (CloseLog first).
  virtual void Dispose();
  // Slot 14. DoWriteToLog under Lock; an error of the log goes on to the
  // caller after the lock is left.
  virtual int32_t WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                             const TVarRecs& AParams);

  std::optional<std::recursive_mutex> Lock;
  WideString ExePath;
  WideString ExeName;
  WideString ExeFolder;
  WideString ProgramName;
  WideString LogName;
  int32_t LogID = 1000;
  bool Console = false;
  bool Debug = false;
  bool Silent = false;
  bool Splash = true;
  bool Teach = false;
  TDateTime Started = 0;
  TLogDocumentPtr Log;

 private:
  TProgram(const std::vector<AnsiString>& AArguments, const WideString& AExePath);
};

// The current program object, or none.
TProgram* GetProgram();
