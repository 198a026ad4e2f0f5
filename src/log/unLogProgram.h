// The output that hands messages to the process-wide program object's log.
// Without a program object it takes nothing.
#pragma once

#include "unLogDocuments.h"

class TLogProgram : public TLogDocument {
 public:
  TLogProgram() : TLogDocument(lProgram, WideString(), nullptr) {}

  // The program object's answer; false without one or on an error.
  bool AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                const TVarRecs& AParams) override;
  // The program object's answer (under its lock); -1 without one or on an error.
  int32_t WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                     const TVarRecs& AParams) override;
  // Shows the program object's own log, when there is one.
  void Show() override;
};
