// Collects what a frame or a source reports, formatted as an output would
// format it, so tests can compare whole messages.
#pragma once

#include <ostream>
#include <vector>

#include "unFormat.h"
#include "unGlobals.h"

struct TLoggedMessage {
  TLogGroupMessage Group;
  TLogTypeMessage Type;
  AnsiString Text;  // formatted, Windows-1251
  friend bool operator==(const TLoggedMessage&, const TLoggedMessage&) = default;
};

inline std::ostream& operator<<(std::ostream& AStream, const TLoggedMessage& AMessage) {
  return AStream << int(AMessage.Group) << "/" << int(AMessage.Type) << " " << AnsiToUtf8(AMessage.Text);
}

struct TLogCollector {
  std::vector<TLoggedMessage> Messages;
  TAddToLog Handler() {
    return [this](TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg, const TVarRecs& AParams) {
      Messages.push_back({AGroup, AType, Format(AStrMsg, AParams)});
      return true;
    };
  }
};
