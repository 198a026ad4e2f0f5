// Shared pieces of the XML tests: a message recorder, a document that keeps
// what it hears, and a temporary folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "unFormat.h"
#include "unXml.h"

// One logged message: its type and its pattern applied to the arguments
// (still Windows-1251, as the patterns are).
struct TXmlLogged {
  TLogTypeMessage Type;
  AnsiString Text;
  friend bool operator==(const TXmlLogged&, const TXmlLogged&) = default;
};

// A document that records its messages and the instructions handed to it.
class TRecordingXmlDocument : public TVornXmlDocument1 {
 public:
  explicit TRecordingXmlDocument(const WideString& AFileName = WideString())
      : TVornXmlDocument1(WideString(), nullptr) {
    OnAddToLog = [this](TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                        const TVarRecs& AParams) {
      Groups.push_back(AGroup);
      Logged.push_back({AType, Format(AStrMsg, AParams)});
      return true;
    };
    if (!AFileName.empty()) {
      FileName = AFileName;
      LoadResult = LoadFromFile(AFileName);
    }
  }

  bool DoProcessingInstruction(TVornXmlNode1* ANode) override {
    Instructions.push_back(WideToUtf8(ANode->GetXml()));
    return false;
  }

  bool LoadResult = false;
  std::vector<TLogGroupMessage> Groups;
  std::vector<TXmlLogged> Logged;
  std::vector<std::string> Instructions;
};

