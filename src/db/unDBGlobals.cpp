/*
 * Loads the check library with dlopen, looks up one export and calls it with a file name converted
 * to Windows-1251 and a log procedure that routes the library's messages back to a TAddToLog.
 * LogTrampoline is the code pointer the library calls; it converts the tagged arguments with
 * LibraryParams and keeps every exception on this side. TLibraryFileName supplies a name the code
 * page can carry, through a folder descriptor when needed. It must stay alive for the whole call,
 * so each wrapper creates it as a temporary inside the call expression, and a TCheckLibrary holds
 * the library loaded until the wrapper returns.
 */
#include "unDBGlobals.h"

#include <dlfcn.h>
#include <fcntl.h>

#include <filesystem>
#include <optional>

#include "unExceptions.h"
#include "unFileHandle.h"
#include "unPaths.h"

// AParamsHigh is the index of the last argument, so -1 gives an empty list, and so does a null
// array; an unknown tag raises EConvertError, which LogTrampoline turns into a 0 answer.
TVarRecs LibraryParams(const TLibraryVarRec* AParams, int32_t AParamsHigh) {
  TVarRecs params;
  if (AParams == nullptr) return params;
  for (int32_t i = 0; i <= AParamsHigh; ++i) {
    const TLibraryVarRec& param = AParams[i];
    switch (param.VType) {
      case lvtInteger: params.emplace_back(param.VInteger); break;
      case lvtInt64: params.emplace_back(static_cast<long long>(param.VInt64)); break;
      case lvtAnsiString: params.emplace_back(param.VAnsiString); break;
      case lvtExtended: params.emplace_back(param.VExtended); break;
      default: throw EConvertError("Неизвестный тип аргумента сообщения: "_ansi + IntToStr(param.VType));
    }
  }
  return params;
}

namespace {

// The library's messages reach ALogProc here; nothing thrown goes back into
// the library.
int32_t LogTrampoline(void* AObject, uint8_t AGroup, uint8_t AType, const char* AStrMsg,
                      const TLibraryVarRec* AParams, int32_t AParamsHigh) {
  try {
    // AObject is the address LogProcFor took from the wrapper's ALogProc, which lives until the
    // library call returns.
    const TAddToLog& logProc = *static_cast<const TAddToLog*>(AObject);
    // The Boolean answer becomes 1 or 0 because the library reads only the low byte.
    return logProc(static_cast<TLogGroupMessage>(AGroup), static_cast<TLogTypeMessage>(AType),
                   AStrMsg ? AStrMsg : "", LibraryParams(AParams, AParamsHigh))
               ? 1
               : 0;
  } catch (...) {
    // Any failure, including a bad argument tag or an error in the log procedure, reports the
    // message as not taken instead of unwinding into the library.
    return 0;
  }
}

TLibraryLogProc LogProcFor(const TAddToLog& ALogProc) {
  // A null code tells the library that nothing is logged.
  if (!ALogProc) return {nullptr, nullptr};
  // The cast only fits the void* field; LogTrampoline treats the object as const again.
  return {&LogTrampoline, const_cast<TAddToLog*>(&ALogProc)};
}

// The file name handed to the library, which takes Windows-1251. A path that
// does not survive that code page goes through an open descriptor of its
// folder instead: "/proc/self/fd/N/name" is plain ASCII and names the same
// file in this process for as long as the descriptor is open. (The file's
// own name is still taken in Windows-1251.)
class TLibraryFileName {
 public:
  explicit TLibraryFileName(const WideString& AFileName) : FName(WideToAnsi(AFileName)) {
    // When the Windows-1251 form converts back to the same wide name, that form is used as it is
    // and no descriptor is opened.
    if (AnsiToWide(FName) == AFileName) return;
    const std::filesystem::path path(ToSysPath(AFileName));
    // A bare file name has no parent, so its folder is the current directory.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    FFolder.emplace(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // If the folder cannot be opened, the lossy Windows-1251 name from the initializer stays; with
    // descriptor 7 the name becomes "/proc/self/fd/7/" plus the file's own name.
    if (FFolder->Valid())
      FName = "/proc/self/fd/" + std::to_string(FFolder->Get()) + "/" + WideToAnsi(ExtractFileName(AFileName));
  }

  const char* Text() const noexcept { return FName.c_str(); }

 private:
  AnsiString FName;
  std::optional<TFileHandle> FFolder;  // open while the name is in use
};

// Only the low byte counts: 0x100 gives false, 0x101 gives true.
bool LowByte(int32_t AResult) { return (AResult & 0xFF) != 0; }

}  // namespace

// FHandle is null when loading fails, and Symbol then answers nullptr for every export.
TCheckLibrary::TCheckLibrary(const WideString& ADllPath)
    : FHandle(dlopen(ToSysPath(IncludeTrailingPathDelimiter(ADllPath) + AnsiToWide(CheckDBLibraryName)).c_str(),
                     RTLD_NOW | RTLD_LOCAL)) {}

TCheckLibrary::~TCheckLibrary() {
  if (FHandle) dlclose(FHandle);
}

void* TCheckLibrary::Symbol(const char* AName) const { return FHandle ? dlsym(FHandle, AName) : nullptr; }

bool MSAccess_CheckUser(const WideString& ADllPath, const WideString& AFileName, const TAddToLog& ALogProc) {
  const TCheckLibrary library(ADllPath);
  const auto check = library.Export<TCheckDBUser>("CheckDBUser");
  if (!check) return false;
  // The temporary TLibraryFileName lives until the end of this full expression, so its folder
  // descriptor stays open while the library works.
  return LowByte(check(TLibraryFileName(AFileName).Text(), LogProcFor(ALogProc)));
}

bool MSAccess_CheckData(const WideString& ADllPath, const WideString& AFileName, const TDBStructRec& AStruct,
                        const TAddToLog& ALogProc) {
  const TCheckLibrary library(ADllPath);
  const auto check = library.Export<TCheckDBData>("CheckDBData");
  if (!check) return false;
  // Of the three wrappers, only this one catches exceptions from the call and logs them as a
  // database error instead of passing them on.
  try {
    return LowByte(check(TLibraryFileName(AFileName).Text(), &AStruct, LogProcFor(ALogProc)));
  } catch (...) {
    if (ALogProc) {
      try {
        // The module and function name go with the message; an exception from logging itself is
        // swallowed so the answer stays false.
        ALogProc(lgDataBase, ltError, "Ошибка при проверке БД \"%s\" <%s.%s>"_ansi,
                 {CurrentExceptionMessage(), "unDBGlobals", "MSAccess_CheckData"});
      } catch (...) {
      }
    }
    return false;
  }
}

bool MSAccess_CheckDescr(const WideString& ADllPath, const WideString& AFileName, const TDBStructRec& AStruct,
                         const TAddToLog& ALogProc) {
  const TCheckLibrary library(ADllPath);
  const auto check = library.Export<TCheckDBDescr>("CheckDBDescr");
  if (!check) return false;
  return LowByte(check(TLibraryFileName(AFileName).Text(), &AStruct, LogProcFor(ALogProc)));
}
