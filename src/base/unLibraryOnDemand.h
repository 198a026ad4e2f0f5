// A shared library that the program loads only when a feature needs it, not
// at every start: the time and memory a library and its own dependencies take
// are paid by the users of that feature alone. Once loaded it stays for the
// rest of the process.
#pragma once

#include "unStrings.h"

class TLibraryOnDemand {
 public:
  // Loads the library by its file name (as the dynamic loader finds it);
  // raises EInOutError naming it and the loader's reason.
  explicit TLibraryOnDemand(const char* AFileName);

  // The library's function of that name; raises EInOutError when it has none.
  template <class TFunction>
  TFunction Function(const char* AName) const {
    return reinterpret_cast<TFunction>(Symbol(AName));
  }

 private:
  void* Symbol(const char* AName) const;

  AnsiString FFileName;
  void* FHandle;
};
