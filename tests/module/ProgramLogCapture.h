// A program object, current for the lifetime of the fixture, whose log
// records every message, so that tests can read what the module objects
// reported.
#pragma once

#include <memory>
#include <vector>

#include "RecordingDocument.h"
#include "unProgram.h"

class TProgramLogCapture {
 public:
  TProgramLogCapture() : FProgram(std::make_unique<TProgram>(std::vector<AnsiString>{"/opt/vx/chat"})) {
    auto log = MakeLog<TRecordingDocument>(0);
    Log = &log->Log;
    FProgram->Log = std::move(log);
  }
  // The texts, each without the identity prefix of the object that logged it.
  std::vector<WideString> Texts() const {
    std::vector<WideString> texts;
    for (const WideString& text : Log->Texts()) texts.push_back(WithoutIdentity(text));
    return texts;
  }
  static WideString WithoutIdentity(const WideString& AText) {
    const size_t end = AText.find(u"\". ");
    return AText.size() > 0 && AText[0] == u'"' && end != WideString::npos ? AText.substr(end + 3) : AText;
  }
  TLogRecorder* Log;  // owned by the program object's log

 private:
  std::unique_ptr<TProgram> FProgram;
};
