// One environment variable set (or unset) for the scope of a test, and put
// back as it was afterwards.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

class TScopedVariable {
 public:
  // AValue nullptr unsets the variable.
  TScopedVariable(const char* AName, const char* AValue) : FName(AName) {
    if (const char* old = ::getenv(AName)) FOld = old;
    AValue ? ::setenv(AName, AValue, 1) : ::unsetenv(AName);
  }
  ~TScopedVariable() { FOld ? ::setenv(FName.c_str(), FOld->c_str(), 1) : ::unsetenv(FName.c_str()); }
  TScopedVariable(const TScopedVariable&) = delete;
  TScopedVariable& operator=(const TScopedVariable&) = delete;

 private:
  std::string FName;
  std::optional<std::string> FOld;
};
