// The texts of the mind's replies, in Russian and English.
#pragma once

#include "unClauses.h"
#include "unInference.h"

// A line the user said earlier, as quoted back.
struct TQuote {
  WideString Text;
  WideString When;
};

namespace ReplyTexts {

WideString Greeting(TLanguage ALanguage);
WideString Thanks(TLanguage ALanguage);
WideString Farewell(TLanguage ALanguage);
WideString Unreadable(TLanguage ALanguage);
WideString Empty(TLanguage ALanguage);
WideString TooLong(TLanguage ALanguage);

WideString Learned(TLanguage ALanguage, const TClause& AClause);
// Learned, though the nearest inherited statement says otherwise.
WideString LearnedException(TLanguage ALanguage, const TClause& AClause, const TClause& AInherited);
WideString AlreadyKnown(TLanguage ALanguage, const TClause& AClause);
// AKnown: what the statement contradicts; ARetractable: the statement the
// user may forget to correct it.
WideString Contradiction(TLanguage ALanguage, const std::vector<TFact>& AKnown, const TClause& ARetractable);
WideString Corrected(TLanguage ALanguage, const TClause& AClause);
WideString Forgotten(TLanguage ALanguage, const TClause& AClause);
WideString NothingToForget(TLanguage ALanguage, const TClause& AClause);

WideString WhatIs(TLanguage ALanguage, const WideString& ASubject, const std::vector<WideString>& AKinds);
WideString UnknownAskBack(TLanguage ALanguage, const WideString& ASubject);
WideString NoQuestionAsked(TLanguage ALanguage);
WideString YesNo(TLanguage ALanguage, bool AHolds, const TClause& AClause);
WideString NotKnown(TLanguage ALanguage);
// What ASubject can or has: AFindings decided, both polarities. ASubjectForm
// is the subject as the question wrote it (a Russian "у кошки").
WideString Abilities(TLanguage ALanguage, const WideString& ASubject, const std::vector<TFinding>& AFindings);
WideString Belongings(TLanguage ALanguage, const WideString& ASubject, const WideString& ASubjectForm,
                      const std::vector<TFinding>& AFindings);
// Everything known of ASubject, by relation.
WideString About(TLanguage ALanguage, const WideString& ASubject, const std::vector<TFinding>& AKinds,
                 const std::vector<TFinding>& AAbilities, const std::vector<TFinding>& ABelongings);
WideString NothingKnownAbout(TLanguage ALanguage, const WideString& ASubjectForm);
WideString Because(TLanguage ALanguage, const std::vector<TFact>& ASupport);
WideString NothingToExplain(TLanguage ALanguage);
WideString YouSaid(TLanguage ALanguage, const WideString& ASubjectForm, const std::vector<TQuote>& AQuotes);
WideString YouSaidNothing(TLanguage ALanguage, const WideString& ASubjectForm);

}  // namespace ReplyTexts
