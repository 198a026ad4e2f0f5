// Messages of the check library, sent through the caller's log procedure.
// Patterns and arguments are Windows-1251 texts; every argument is a "%s".
#pragma once

#include <initializer_list>
#include <string>

#include "unDBGlobals.h"

class TCheckLog {
 public:
  explicit TCheckLog(TLibraryLogProc ALogProc) : FLogProc(ALogProc) {}

  // A difference between a file and its structure.
  void Difference(const char* APattern, std::initializer_list<std::string> AArgs) const;
  // A check that could not be done.
  void Error(const char* APattern, std::initializer_list<std::string> AArgs) const;

 private:
  void Send(TLogTypeMessage AType, const char* APattern, std::initializer_list<std::string> AArgs) const;
  TLibraryLogProc FLogProc;
};
