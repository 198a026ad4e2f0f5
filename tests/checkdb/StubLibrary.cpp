/*
 * A minimal library for the wrapper tests: CheckDBUser logs one message and answers 0x101,
 * CheckDBData throws, and CheckDBDescr is not defined at all.
 */
#include <stdexcept>

#include "unDBGlobals.h"

extern "C" __attribute__((visibility("default"))) int32_t CheckDBUser(const char* AFileName,
                                                                      TLibraryLogProc ALogProc) {
  TLibraryVarRec params[2]{};
  params[0].VType = lvtAnsiString;
  params[0].VAnsiString = AFileName;
  params[1].VType = lvtInt64;
  params[1].VInt64 = 1LL << 40;
  // The count passed is the last index, so 1 covers both params and the message reads the path
  // followed by 1099511627776.
  if (ALogProc.Code) ALogProc.Code(ALogProc.Object, lgUser, ltInformation, "stub %s %d", params, 1);
  return 0x101;  // only the low byte counts
}

extern "C" __attribute__((visibility("default"))) int32_t CheckDBData(const char*, const TDBStructRec*,
                                                                      TLibraryLogProc) {
  throw std::runtime_error("boom");
}
