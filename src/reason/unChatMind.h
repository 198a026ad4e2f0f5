// The agent's mind: reads a line, learns what it states or answers what it
// asks from the knowledge source, and keeps the dialogue there as frames.
// One thread uses a mind, its reader and its source.
#pragma once

#include "unAnswering.h"
#include "unLineReader.h"
#include "unTeaching.h"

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
  // The reply to ALine read as AMeaning; raises as Answer.
  WideString Reply(const TMeaning& AMeaning, const TChatLine& ALine);

  // A longer line is not read: it gets a polite reply at once.
  static constexpr size_t LineLengthLimit = 2000;

 private:
  // AComplete: whether AMeaning holds the names its intent needs.
  TMindReply Respond(const TMeaning& AMeaning, bool AComplete, const TChatLine& ALine, int64_t ALineId);
  // What the last answer rested on, with who said each and when.
  TMindReply Explain(TLanguage ALanguage) const;
  TMindReply AnswerAskedBack(const TMeaning& AMeaning, const TUtterance& AUtterance);
  // The concepts AMeaning names, made where new.
  std::vector<int64_t> Mentioned(const TMeaning& AMeaning);

  TAISource& FSource;
  const TLineReader& FReader;
  bool FTypesRegistered = false;
  TMindTypes FTypes;
  TConceptIndex FConcepts;
  TFactBase FFacts;
  TInference FInference;
  TDialogueMemory FMemory;
  TTeacher FTeacher;
  TAnswerer FAnswerer;
  // What the last answer rested on, and its language, for "why?".
  std::vector<TFact> FLastSupport;
  TLanguage FLastLanguage = TLanguage::Russian;
  std::optional<TAskedBack> FAskedBack;
};
