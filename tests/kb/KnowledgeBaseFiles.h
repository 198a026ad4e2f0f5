// Knowledge-base files in a temporary folder and a log that records what
// reaches it, for the tests of the database module and the frame store.
#pragma once

#include <vector>

#include "db/AdoTestFiles.h"
#include "unFormat.h"
#include "unGlobals.h"
#include "unKbFiles.h"
#include "unKbWorkgroup.h"
#include "unPaths.h"

struct TRecordedLine {
  TLogGroupMessage Group;
  TLogTypeMessage Type;
  AnsiString Text;  // the pattern applied to its arguments
};

class TRecordedLog {
 public:
  TAddToLog AddHandler() {
    return [this](TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg, const TVarRecs& AParams) {
      Lines.push_back({AGroup, AType, Format(AStrMsg, AParams)});
      return true;
    };
  }
  TWriteToLog WriteHandler() {
    return [this](TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg, const TVarRecs& AParams) {
      Lines.push_back({AGroup, AType, WideToAnsi(WideFormat(AStrMsg, AParams))});
      return 1;
    };
  }
  std::vector<AnsiString> Texts() const {
    std::vector<AnsiString> texts;
    for (const auto& line : Lines) texts.push_back(line.Text);
    return texts;
  }
  bool Contains(const AnsiString& AText) const {
    for (const auto& line : Lines)
      if (line.Text == AText) return true;
    return false;
  }
  size_t CountOf(TLogTypeMessage AType) const {
    size_t count = 0;
    for (const auto& line : Lines) count += line.Type == AType ? 1 : 0;
    return count;
  }
  // Every recorded text joined, to look for a part that must not appear.
  AnsiString All() const {
    AnsiString all;
    for (const auto& line : Lines) all += line.Text + "\n";
    return all;
  }

  std::vector<TRecordedLine> Lines;
};

// The check library of this build (tests/bin/../../Modules/).
inline WideString BuildModulesFolder() { return ExecutableFolder() + u"../../Modules/"; }

// A data file AName, the description database and the workgroup file with
// the default password, all in AFolder.
inline void MakeKnowledgeBase(const TTempFolder& AFolder, const std::string& AName = "a.mdb") {
  CreateDataDatabase(AFolder.WideFile(AName));
  CreateDescriptionDatabase(AFolder.WideFile("descr_db.mdb"));
  CreateWorkgroupFile(AFolder.WideFile("tuvek.mdw"), DataBasePasswordDefault);
}
