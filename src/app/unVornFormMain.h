// Base of a program's main window: opens the configuration file and builds
// the log root when the window is created, and shuts both down, storing the
// placement and writing the file, when it goes.
#pragma once

#include "unLogDocumentsAll.h"
#include "unVornForm.h"

class TVornFormMain : public TVornForm {
 public:
  // LogID 123, LogName the executable's ProgramBaseName.
  explicit TVornFormMain(QWidget* AOwner = nullptr);
  ~TVornFormMain() override;

  // Disposes the log root (after storing the log window's placement and
  // closing it), stores this window's placement, saves and releases the
  // configuration. An error of the log root leaves at once; a save that
  // fails is logged, nothing more. A configuration file that was there but
  // not read is never written over.
  virtual void CloseConfig();
  // Reads the configuration file and applies the placement of "FormMain"
  // (errors swallowed), then builds the log root from its "Logs" child. A
  // file that is there but cannot be read (no regular file, out of reach,
  // too large, a read error) is logged, and the defaults are used.
  virtual void OpenConfig();

  // Full name of the configuration file, completed by OpenConfig.
  WideString ConfigFileName;
  // Folder for a ConfigFileName without one; empty for the executable's.
  WideString ConfigFilePath;
  WideString LogFilePath;
  int32_t LogID = 123;
  AnsiString LogName;
  TLogTypeSet LogTypeSet;
  // The log root, also reachable as LogRoot; both are set and cleared together.
  TLogPtr<TLogDocumentsAll> LogDocuments;

 private:
  void ReadConfig();
  // Why the configuration file that is there was not read; "" when it was
  // read or there is none.
  AnsiString FConfigUnread;
  // The configuration document's messages (a save that failed): to the log
  // root while it exists, otherwise into the log file when there is one.
  bool LogConfigMessage(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                        const TVarRecs& AParams);
  // Logs an error that escaped an event handler.
  void LogEventError(const AnsiString& AMessage, const AnsiString& AClassName);
};
