// Shared pieces of the XML tests: a document that keeps what it hears, and a
// temporary folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "LogRecorder.h"
#include "TempFolder.h"
#include "unXml.h"

// A document that records its messages and the instructions handed to it.
class TRecordingXmlDocument : public TVornXmlDocument1 {
 public:
  explicit TRecordingXmlDocument(const WideString& AFileName = WideString())
      : TVornXmlDocument1(WideString(), nullptr) {
    OnAddToLog = Log.AddHandler();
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
  TLogRecorder Log;
  std::vector<std::string> Instructions;
};

