// What the check tests share: the real library's folder, a log that keeps
// every message, and fresh files of the run layout.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "LogRecorder.h"
#include "Vorn_AI_Source_Ado_Struct.h"
#include "db/RawSqlite.h"
#include "unKbFiles.h"
#include "unPaths.h"

// A folder of the build tree: VX_BUILD_DIR, else two levels above the test
// program (build/tests/bin).
inline WideString BuildFolder(const char* ASubFolder) {
  const char* build = std::getenv("VX_BUILD_DIR");
  const WideString root = build && *build ? IncludeTrailingPathDelimiter(FromSysPath(build))
                                          : ExecutableFolder() + u"../../";
  return root + AnsiToWide(ASubFolder) + u"/";
}
inline WideString ModulesFolder() { return BuildFolder("Modules"); }

inline std::string Utf8(const char* AAnsi) { return AnsiToUtf8(AAnsi); }

class CheckFiles : public ::testing::Test {
 protected:
  WideString File(const char* AName) const { return FromSysPath(Folder.File(AName)); }
  std::string SysFile(const char* AName) const { return Folder.File(AName); }

  TTempFolder Folder;
  TLogRecorder Log;
};
