// Learning from what the user states, corrects and asks to forget. A
// statement already known adds nothing; one that contradicts what is known
// directly, or an is-a that contradicts what follows from others, is
// pointed out and not taken; a has or can that differs from what is
// inherited is an exception and is taken, saying so.
#pragma once

#include "unInference.h"
#include "unMindReply.h"

class TTeacher {
 public:
  // None is owned; all outlive the teacher.
  TTeacher(TConceptIndex& AConcepts, TFactBase& AFacts, TInference& AInference)
      : FConcepts(AConcepts), FFacts(AFacts), FInference(AInference) {}

  TMindReply Learn(TLanguage ALanguage, const TStatement& AStatement, const TUtterance& AUtterance);
  // "Нет, X — не Y, а Z": retracts X–Y, learns X–Z; without Z learns "X — не Y".
  TMindReply Correct(TLanguage ALanguage, const TStatement& AStatement, const TTerm& AReplacement,
                     const TUtterance& AUtterance);
  // Retracts the statement: every standing fact that says exactly it.
  TMindReply Forget(TLanguage ALanguage, const TStatement& AStatement, const TUtterance& AUtterance);

 private:
  enum class TOutcome { Learned, Exception, Known, Contradicted };
  struct TConsidered {
    TOutcome Outcome = TOutcome::Learned;
    TFact Fact;
    // What it rests on, or what it contradicts or repeats.
    std::vector<TFact> Known;
  };
  TConsidered Consider(TLanguage ALanguage, const TStatement& AStatement, const TUtterance& AUtterance);
  // The standing facts of ASubject that say ARelation AObject with that polarity.
  std::vector<TFact> Saying(const TConcept& ASubject, TRelation ARelation, const TConcept& AObject, bool ANegated);
  TMindReply Contradicted(TLanguage ALanguage, const TConsidered& AConsidered);

  TConceptIndex& FConcepts;
  TFactBase& FFacts;
  TInference& FInference;
};
