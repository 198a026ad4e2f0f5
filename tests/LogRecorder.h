// Keeps every message a log handler is given, its pattern applied to its
// arguments, so that tests can compare what was reported.
#pragma once

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "unFormat.h"
#include "unGlobals.h"

struct TLoggedMessage {
  TLogGroupMessage Group;
  TLogTypeMessage Type;
  WideString Text;  // the pattern applied to its arguments

  std::string Utf8() const { return WideToUtf8(Text); }
  friend bool operator==(const TLoggedMessage&, const TLoggedMessage&) = default;
};

inline std::ostream& operator<<(std::ostream& AStream, const TLoggedMessage& AMessage) {
  return AStream << int(AMessage.Group) << "/" << int(AMessage.Type) << " " << AMessage.Utf8();
}

class TLogRecorder {
 public:
  void Add(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg, const TVarRecs& AParams) {
    Messages.push_back({AGroup, AType, AnsiToWide(Format(AStrMsg, AParams))});
  }
  void Write(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg, const TVarRecs& AParams) {
    Messages.push_back({AGroup, AType, WideFormat(AStrMsg, AParams)});
  }
  // For receivers of narrow patterns (OnAddToLog); takes every message.
  TAddToLog AddHandler() {
    return [this](TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg, const TVarRecs& AParams) {
      Add(AGroup, AType, AStrMsg, AParams);
      return true;
    };
  }
  // For receivers of wide patterns; answers AAnswer.
  TWriteToLog WriteHandler(int32_t AAnswer = 1) {
    return [this, AAnswer](TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                           const TVarRecs& AParams) {
      Write(AGroup, AType, AStrMsg, AParams);
      return AAnswer;
    };
  }

  std::vector<WideString> Texts() const {
    std::vector<WideString> texts;
    for (const TLoggedMessage& message : Messages) texts.push_back(message.Text);
    return texts;
  }
  bool Contains(const WideString& AText) const { return IndexOf(AText) >= 0; }
  // Position of the first message with AText, or -1.
  int IndexOf(const WideString& AText) const {
    const auto found = std::find_if(Messages.begin(), Messages.end(),
                                    [&](const TLoggedMessage& AMessage) { return AMessage.Text == AText; });
    return found == Messages.end() ? -1 : static_cast<int>(found - Messages.begin());
  }
  size_t CountOf(TLogTypeMessage AType) const {
    return std::count_if(Messages.begin(), Messages.end(),
                         [&](const TLoggedMessage& AMessage) { return AMessage.Type == AType; });
  }
  // Every text, one a line, in UTF-8: to search in or to show on failure.
  std::string All() const {
    std::string all;
    for (const TLoggedMessage& message : Messages) all += message.Utf8() + "\n";
    return all;
  }

  std::vector<TLoggedMessage> Messages;
};
