// The log root: builds its outputs from a set of output kinds, in the fixed
// order window, file, log service, program object, and then hands every
// message to each of them (TLogDocuments). A failing output is left out;
// the others are built all the same.
#pragma once

#include "unLogDocuments.h"
#include "unXml.h"

class TLogDocumentsAll : public TLogDocuments {
 public:
  // AConfig (may be none) holds the log window's placement in its child
  // "LogForm". ALogFilePath is a folder with its trailing separator, or
  // empty for the executable's folder. ALogName is system code page text.
  TLogDocumentsAll(TVornXmlNode1* AConfig, TLogTypeSet ALogTypeSet, const WideString& ALogFilePath, int32_t ALogID,
                   const AnsiString& ALogName);

  static const char* ClassName() { return "TLogDocumentsAll"; }

 private:
  void AddWindowOutput(TVornXmlNode1* AConfig);
  void AddFileOutput(const WideString& ALogFilePath);
  void AddServiceOutput(int32_t ALogID, const AnsiString& ALogName);
  void AddProgramOutput();
};

// The log file of an executable: ALogFilePath (or the executable's folder
// when empty), ProgramBaseName of the executable, and ".log".
WideString LogFileNameFor(const WideString& AExecutablePath, const WideString& ALogFilePath);
