/*
 * Passes each message, and Show, to the current program object that GetProgram returns. A missing
 * object or any exception becomes the failure answer, false or -1, so a log call never throws to
 * its caller.
 */
#include "unLogProgram.h"

#include "unProgram.h"

bool TLogProgram::AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                           const TVarRecs& AParams) {
  try {
    TProgram* program = GetProgram();
    return program && program->AddToLog(AGroup, AType, AStrMsg, AParams);
  } catch (...) {
    return false;
  }
}

int32_t TLogProgram::WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                                const TVarRecs& AParams) {
  try {
    TProgram* program = GetProgram();
    return program ? program->WriteToLog(AGroup, AType, AStrMsg, AParams) : -1;
  } catch (...) {
    return -1;
  }
}

void TLogProgram::Show() {
  try {
    TProgram* program = GetProgram();
    if (program && program->Log) program->Log->Show();
  } catch (...) {
    // Showing is a courtesy; it never fails the caller.
  }
  // The base class's own Show runs even when the program object is missing or its log failed.
  TLogDocument::Show();
}
