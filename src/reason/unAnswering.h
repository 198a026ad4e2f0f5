// Answers to questions, from the facts and the dialogue. A question about
// something unknown says so; "what is X?" then asks back.
#pragma once

#include "unDialogueMemory.h"
#include "unMindReply.h"

class TAnswerer {
 public:
  // None is owned; all outlive the answerer.
  TAnswerer(TConceptIndex& AConcepts, TInference& AInference, TDialogueMemory& AMemory)
      : FConcepts(AConcepts), FInference(AInference), FMemory(AMemory) {}

  TMindReply WhatIs(TLanguage ALanguage, const TTerm& ASubject);
  TMindReply YesNo(TLanguage ALanguage, const TStatement& AStatement);
  TMindReply WhatCan(TLanguage ALanguage, const TTerm& ASubject);
  TMindReply WhatHas(TLanguage ALanguage, const TTerm& ASubject);
  TMindReply About(TLanguage ALanguage, const TTerm& ASubject);
  // ASpeaker's lines about ASubject, but for the line asking (AAsking).
  TMindReply WhatWasSaid(TLanguage ALanguage, const TTerm& ASubject, const WideString& ASpeaker, int64_t AAsking);

  // How many earlier lines "what did I say" quotes at most: the latest.
  static constexpr size_t QuoteLimit = 5;

 private:
  TMindReply AskBack(TLanguage ALanguage, const TTerm& ASubject);

  TConceptIndex& FConcepts;
  TInference& FInference;
  TDialogueMemory& FMemory;
};
