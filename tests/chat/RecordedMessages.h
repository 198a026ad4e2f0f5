// A log handler that keeps every message it is given, formatted, as wide text.
#pragma once

#include <algorithm>
#include <vector>

#include "unFormat.h"
#include "unGlobals.h"

class TRecordedMessages {
 public:
  // The handler formats each message with its parameters, converts it to wide text and appends
  // text, type and group at the same index of the three vectors. It captures this, so the recorder
  // must outlive every logger given the handler.
  TAddToLog Handler() {
    return [this](TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg, const TVarRecs& AParams) {
      Texts.push_back(AnsiToWide(Format(AStrMsg, AParams)));
      Types.push_back(AType);
      Groups.push_back(AGroup);
      return true;
    };
  }
  bool Contains(const WideString& AText) const { return std::find(Texts.begin(), Texts.end(), AText) != Texts.end(); }
  // Position of AText, or -1.
  int IndexOf(const WideString& AText) const {
    // Finds the first match only, so a test can compare the order of two messages.
    const auto found = std::find(Texts.begin(), Texts.end(), AText);
    return found == Texts.end() ? -1 : static_cast<int>(found - Texts.begin());
  }
  size_t CountOf(TLogTypeMessage AType) const { return std::count(Types.begin(), Types.end(), AType); }

  std::vector<WideString> Texts;
  std::vector<TLogTypeMessage> Types;
  std::vector<TLogGroupMessage> Groups;
};
