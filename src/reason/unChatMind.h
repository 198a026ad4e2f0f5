// The agent's mind: reads a line, learns what it states or answers what it
// asks from the knowledge source, and keeps the dialogue there as frames.
// One thread uses a mind, its reader and its source.
#pragma once

#include "Vorn_AI_Source.h"
#include "unDateTime.h"
#include "unLineReader.h"

// One line of the dialogue and who said it when.
struct TChatLine {
  WideString Text;
  WideString Speaker;
  TDateTime When = 0;
};

class TChatMind {
 public:
  // Neither is owned; both outlive the mind.
  TChatMind(TAISource& ASource, const TLineReader& AReader);

  // Makes sure the frame types the mind stores exist in the source (each
  // registered once by name). Raises when the source cannot be reached;
  // Answer calls it first when it has not yet succeeded.
  void RegisterTypes();

  // The reply to ALine, in its language. Raises when the knowledge source
  // cannot be read or written: the caller keeps the line and gives it again
  // when the source is back.
  WideString Answer(const TChatLine& ALine);

 private:
  TAISource& FSource;
  const TLineReader& FReader;
};
