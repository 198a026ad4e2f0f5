/*
 * Checks that the check library exports exactly the three check entry points and no other dynamic
 * symbol, reading its symbol table with nm.
 */
#include <gmock/gmock.h>

#include <cstdio>
#include <set>

#include "checkdb/CheckFixture.h"

namespace {

// The names of the symbols that the shared object defines for others.
std::set<std::string> DefinedDynamicSymbols(const std::string& ALibrary) {
  std::set<std::string> names;
  FILE* nm = popen(("nm -D --defined-only '" + ALibrary + "'").c_str(), "r");
  if (nm == nullptr) return names;
  char line[4096];
  while (std::fgets(line, sizeof line, nm)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // After trimming, the name is the last space-separated token of an nm line; for a line with no
    // space, rfind gives npos, npos + 1 is 0, and the whole line is kept.
    names.insert(text.substr(text.rfind(' ') + 1));
  }
  EXPECT_EQ(pclose(nm), 0) << "nm failed on " << ALibrary;
  return names;
}

TEST(CheckLibrary, ExportsTheThreeChecksOnly) {
  const std::string library = ToSysPath(ModulesFolder() + AnsiToWide(CheckDBLibraryName));
  EXPECT_EQ(DefinedDynamicSymbols(library), (std::set<std::string>{"CheckDBData", "CheckDBDescr", "CheckDBUser"}));
}

}  // namespace
