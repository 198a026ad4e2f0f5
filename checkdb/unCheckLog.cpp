/*
 * Turns check messages into calls of the caller's log procedure, with each argument passed as an
 * ANSI string record.
 */
#include "unCheckLog.h"

#include <vector>

void TCheckLog::Difference(const char* APattern, std::initializer_list<std::string> AArgs) const {
  Send(ltWarning, APattern, AArgs);
}

void TCheckLog::Error(const char* APattern, std::initializer_list<std::string> AArgs) const {
  Send(ltError, APattern, AArgs);
}

void TCheckLog::Send(TLogTypeMessage AType, const char* APattern, std::initializer_list<std::string> AArgs) const {
  // Without a log procedure, messages are dropped.
  if (FLogProc.Code == nullptr) return;
  std::vector<TLibraryVarRec> params;
  for (const std::string& arg : AArgs) {
    TLibraryVarRec param{};
    param.VType = lvtAnsiString;
    // These pointers point into the strings of AArgs, so params is valid only during this call.
    param.VAnsiString = arg.c_str();
    params.push_back(param);
  }
  // The last index is passed, not the count, so an empty argument list gives -1.
  FLogProc.Code(FLogProc.Object, lgDataBase, AType, APattern, params.data(), static_cast<int32_t>(params.size()) - 1);
}
