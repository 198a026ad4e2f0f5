#include <gtest/gtest.h>

#include <cstring>

#include "unExceptions.h"
#include "unLibraryOnDemand.h"

namespace {

// What the message says when the library or its function is missing.
AnsiString FailureMessage(const char* ALibrary, const char* AFunction) {
  try {
    TLibraryOnDemand(ALibrary).Function<void (*)()>(AFunction);
  } catch (const EInOutError& error) {
    return error.Message();
  }
  return "";
}

TEST(LibraryOnDemand, GivesTheLibrarysFunctions) {
  const TLibraryOnDemand library("libc.so.6");
  const auto length = library.Function<decltype(&std::strlen)>("strlen");
  EXPECT_EQ(length("four"), 4u);
}

// The user reads which library or function is missing, and why.
TEST(LibraryOnDemand, MissingLibraryOrFunctionRaisesNamingIt) {
  const AnsiString library = FailureMessage("libvx-missing.so.1", "f");
  EXPECT_NE(library.find("\"libvx-missing.so.1\""), AnsiString::npos) << library;
  EXPECT_NE(library.find("No such file"), AnsiString::npos) << library;
  const AnsiString function = FailureMessage("libc.so.6", "vx_missing_function");
  EXPECT_NE(function.find("\"libc.so.6\""), AnsiString::npos) << function;
  EXPECT_NE(function.find("\"vx_missing_function\""), AnsiString::npos) << function;
}

}  // namespace
