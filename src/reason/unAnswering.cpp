/*
 * Builds each reply to a question: it looks the subject up in the concept index, asks the
 * inference engine, and words the result with ReplyTexts. A reply carries the facts it rests on as
 * support, which TChatMind keeps for a later "why?"; replies that rest on nothing go through
 * PlainReply. Only AskBack fills the third part of the reply, recording which subject was asked
 * about and in which language, so the user's next line can be learned as its answer.
 */
#include "unAnswering.h"

#include <set>

#include "unReplyTexts.h"

namespace {

// Every statement the findings rest on, once, in order.
std::vector<TFact> SupportOf(std::initializer_list<const std::vector<TFinding>*> AFindings) {
  // The id set drops a fact that several findings share, and the vector keeps first-seen order:
  // chains {1,2} and {2,3} give 1, 2, 3.
  std::vector<TFact> support;
  std::set<int64_t> seen;
  for (const std::vector<TFinding>* findings : AFindings)
    for (const TFinding& finding : *findings)
      for (const TFact& fact : finding.Verdict.Chain)
        if (seen.insert(fact.Id).second) support.push_back(fact);
  return support;
}

}  // namespace

TMindReply TAnswerer::AskBack(TLanguage ALanguage, const TTerm& ASubject) {
  // Carries no support; the recorded language and subject let a following AnswerIt line be learned
  // as what the subject is.
  return TMindReply{ReplyTexts::UnknownAskBack(ALanguage, ASubject.Shown()), {}, TAskedBack{ALanguage, ASubject}};
}

TMindReply TAnswerer::WhatIs(TLanguage ALanguage, const TTerm& ASubject) {
  const std::optional<TConcept> subject = FConcepts.Find(ALanguage, ASubject);
  if (!subject) return AskBack(ALanguage, ASubject);
  std::vector<WideString> kinds;
  std::vector<TFact> support;
  for (const TFinding& finding : FInference.Collect(*subject, TRelation::IsA)) {
    // Only findings that hold and rest on exactly one fact are named as kinds, so a kind reached
    // through two or more facts, or a denied one, is left out. If none remain, the reply asks back
    // as it does for an unknown subject.
    if (!finding.Verdict.Holds || finding.Verdict.Chain.size() != 1) continue;
    kinds.push_back(finding.Object.Name);
    support.push_back(finding.Verdict.Chain.front());
  }
  if (kinds.empty()) return AskBack(ALanguage, ASubject);
  return TMindReply{ReplyTexts::WhatIs(ALanguage, subject->Name, kinds), support, {}};
}

TMindReply TAnswerer::YesNo(TLanguage ALanguage, const TStatement& AStatement) {
  const std::optional<TConcept> subject = FConcepts.Find(ALanguage, AStatement.Subject);
  // A subject the inference knows nothing about is treated like an unknown word and asked back. An
  // unknown object, or a question the inference cannot decide, gives a plain "not known" instead.
  if (!subject || !FInference.Knows(*subject)) return AskBack(ALanguage, AStatement.Subject);
  const std::optional<TConcept> object = FConcepts.Find(ALanguage, AStatement.Object);
  std::optional<TVerdict> verdict;
  if (object) verdict = FInference.Ask(*subject, AStatement.Relation, *object);
  if (!verdict) return PlainReply(ReplyTexts::NotKnown(ALanguage));
  // A "no" takes the object's form from the statement that decided it
  // ("у змеи нет ног"), a "yes" from the question.
  const WideString objectForm =
      verdict->Holds || verdict->Chain.empty() ? FormOf(AStatement.Object) : verdict->Chain.back().ObjectForm;
  // Dereferencing object is valid here: this line is reached only with a verdict, and a verdict is
  // asked for only when object was found.
  const TClause clause{AStatement.Relation,        !verdict->Holds, subject->Name, object->Name,
                       FormOf(AStatement.Subject), objectForm};
  return TMindReply{ReplyTexts::YesNo(ALanguage, verdict->Holds, clause), verdict->Chain, {}};
}

TMindReply TAnswerer::WhatCan(TLanguage ALanguage, const TTerm& ASubject) {
  const std::optional<TConcept> subject = FConcepts.Find(ALanguage, ASubject);
  const std::vector<TFinding> findings =
      subject ? FInference.Collect(*subject, TRelation::Can) : std::vector<TFinding>();
  // Unlike WhatIs, an unknown subject is not asked back: the findings stay empty and the subject
  // is shown as the user wrote it.
  return TMindReply{ReplyTexts::Abilities(ALanguage, subject ? subject->Name : ASubject.Shown(), findings),
                    SupportOf({&findings}),
                    {}};
}

TMindReply TAnswerer::WhatHas(TLanguage ALanguage, const TTerm& ASubject) {
  const std::optional<TConcept> subject = FConcepts.Find(ALanguage, ASubject);
  const std::vector<TFinding> findings =
      subject ? FInference.Collect(*subject, TRelation::Has) : std::vector<TFinding>();
  return TMindReply{
      ReplyTexts::Belongings(ALanguage, subject ? subject->Name : ASubject.Shown(), FormOf(ASubject), findings),
      SupportOf({&findings}),
      {}};
}

TMindReply TAnswerer::About(TLanguage ALanguage, const TTerm& ASubject) {
  const std::optional<TConcept> subject = FConcepts.Find(ALanguage, ASubject);
  if (!subject) return PlainReply(ReplyTexts::NothingKnownAbout(ALanguage, FormOf(ASubject)));
  const std::vector<TFinding> kinds = FInference.Collect(*subject, TRelation::IsA);
  const std::vector<TFinding> abilities = FInference.Collect(*subject, TRelation::Can);
  const std::vector<TFinding> belongings = FInference.Collect(*subject, TRelation::Has);
  std::vector<TFact> support = SupportOf({&kinds, &abilities, &belongings});
  // A subject that is known but has no facts for any of the three relations gets the same reply as
  // an unknown one.
  if (support.empty()) return PlainReply(ReplyTexts::NothingKnownAbout(ALanguage, FormOf(ASubject)));
  return TMindReply{ReplyTexts::About(ALanguage, subject->Name, kinds, abilities, belongings), std::move(support), {}};
}

TMindReply TAnswerer::WhatWasSaid(TLanguage ALanguage, const TTerm& ASubject, const WideString& ASpeaker,
                                  int64_t AAsking) {
  const std::optional<TConcept> subject = FConcepts.Find(ALanguage, ASubject);
  // The asking line has already been stored by TChatMind::Reply when this runs, so AAsking keeps
  // the question itself from being quoted.
  const std::vector<TQuote> quotes =
      subject ? FMemory.LinesAbout(subject->Id, ASpeaker, AAsking, QuoteLimit) : std::vector<TQuote>();
  if (quotes.empty()) return PlainReply(ReplyTexts::YouSaidNothing(ALanguage, FormOf(ASubject)));
  // Quotes are not facts, so the reply has no support, and a following "why?" finds nothing to
  // explain.
  return PlainReply(ReplyTexts::YouSaid(ALanguage, FormOf(ASubject), quotes));
}
