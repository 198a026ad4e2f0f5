/*
 * Opens the library with dlopen at construction and finds symbols with dlsym, turning each failure
 * into EInOutError that names it with dlerror's text.
 */
#include "unLibraryOnDemand.h"

#include <dlfcn.h>

#include "unExceptions.h"
#include "unFormat.h"

namespace {

// dlerror answers null when no error is pending.
AnsiString LoaderReason() {
  const char* reason = dlerror();
  return reason ? reason : "";
}

}  // namespace

TLibraryOnDemand::TLibraryOnDemand(const char* AFileName)
    : FFileName(AFileName), FHandle(dlopen(AFileName, RTLD_NOW | RTLD_LOCAL)) {
  if (!FHandle)
    throw EInOutError(Format("Не удалось загрузить библиотеку \"%s\": %s"_ansi, {FFileName, LoaderReason()}));
}

void* TLibraryOnDemand::Symbol(const char* AName) const {
  void* symbol = dlsym(FHandle, AName);
  if (!symbol)
    throw EInOutError(
        Format("В библиотеке \"%s\" нет функции \"%s\": %s"_ansi, {FFileName, AnsiString(AName), LoaderReason()}));
  return symbol;
}
