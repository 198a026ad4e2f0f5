// A program object whose log keeps every message it receives, formatted,
// so that tests can read what the module objects reported.
#pragma once

#include <memory>
#include <vector>

#include "unFormat.h"
#include "unLogDocuments.h"
#include "unProgram.h"

struct TCapturedMessage {
  TLogGroupMessage Group;
  TLogTypeMessage Type;
  WideString Text;
};

class TCaptureDocument : public TLogDocument {
 public:
  TCaptureDocument() : TLogDocument(lDocuments, u"capture", nullptr) {}
  // As the log root takes messages: through WriteToLog.
  bool AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                const TVarRecs& AParams) override {
    return WriteToLog(AGroup, AType, AnsiToWide(AStrMsg), AParams) >= 0;
  }
  int32_t WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                     const TVarRecs& AParams) override {
    Messages.push_back({AGroup, AType, WideFormat(AStrMsg, AParams)});
    return 0;
  }
  std::vector<TCapturedMessage> Messages;
};

// Makes a program object current for the lifetime of the fixture.
class TProgramLogCapture {
 public:
  TProgramLogCapture() : FProgram(new TProgram(std::vector<AnsiString>{"/opt/vx/chat"})) {
    auto capture = MakeLog<TCaptureDocument>();
    Log = capture.get();
    FProgram->Log = std::move(capture);
  }
  // The texts, each without the identity prefix of the object that logged it.
  std::vector<WideString> Texts() const {
    std::vector<WideString> texts;
    for (const auto& message : Log->Messages) texts.push_back(WithoutIdentity(message.Text));
    return texts;
  }
  static WideString WithoutIdentity(const WideString& AText) {
    const size_t end = AText.find(u"\". ");
    return AText.size() > 0 && AText[0] == u'"' && end != WideString::npos ? AText.substr(end + 3) : AText;
  }
  TCaptureDocument* Log;

 private:
  std::unique_ptr<TProgram> FProgram;
};
