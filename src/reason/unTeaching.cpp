/*
 * Turns a user's statement into a stored fact or a reply saying why it was not taken, and handles
 * corrections and forgetting. Learn and Correct both go through Consider, which checks three
 * things in order: stored facts that say the statement exactly, stored facts of the opposite
 * polarity, and then inference. Saying is the lookup they share over standing facts. Each path
 * ends by building a TMindReply from ReplyTexts together with the facts the reply rests on.
 */
#include "unTeaching.h"

#include "unReplyTexts.h"

TTeacher::TConsidered TTeacher::Consider(TLanguage ALanguage, const TStatement& AStatement,
                                         const TUtterance& AUtterance) {
  TConsidered result;
  TFact& fact = result.Fact;
  fact.Relation = AStatement.Relation;
  fact.Subject = FConcepts.Obtain(ALanguage, AStatement.Subject);
  fact.Object = FConcepts.Obtain(ALanguage, AStatement.Object);
  fact.Negated = AStatement.Negated;
  fact.SubjectForm = FormOf(AStatement.Subject);
  fact.ObjectForm = FormOf(AStatement.Object);
  fact.Source = AUtterance;

  result.Known = Saying(fact.Subject, fact.Relation, fact.Object, fact.Negated);
  if (!result.Known.empty()) {
    result.Outcome = TOutcome::Known;
    return result;
  }
  result.Known = Saying(fact.Subject, fact.Relation, fact.Object, !fact.Negated);
  if (!result.Known.empty()) {
    result.Outcome = TOutcome::Contradicted;
    return result;
  }
  // Inference disagrees when the verdict's Holds equals Negated, as when a positive "can fly"
  // meets a verdict that does not hold. A missing verdict means nothing is known either way, so
  // the statement is learned.
  std::optional<TVerdict> verdict = FInference.Ask(fact.Subject, fact.Relation, fact.Object);
  if (verdict && verdict->Holds == fact.Negated) {
    result.Known = std::move(verdict->Chain);
    // An is-a follows from the others; a has or can inherited is only the
    // rule the new statement makes an exception to.
    if (fact.Relation == TRelation::IsA || result.Known.empty()) {
      result.Outcome = TOutcome::Contradicted;
      return result;
    }
    result.Outcome = TOutcome::Exception;
  }
  // Only the Learned and Exception outcomes reach this store. Fact becomes what Store returns, and
  // the callers quote that in their replies.
  fact = FFacts.Store(fact);
  return result;
}

std::vector<TFact> TTeacher::Saying(const TConcept& ASubject, TRelation ARelation, const TConcept& AObject,
                                    bool ANegated) {
  std::vector<TFact> saying;
  for (const TFact& fact : FFacts.Facts(ASubject, ARelation))
    if (fact.Object.Id == AObject.Id && fact.Negated == ANegated) saying.push_back(fact);
  return saying;
}

TMindReply TTeacher::Contradicted(TLanguage ALanguage, const TConsidered& AConsidered) {
  // Known is empty when inference contradicted without a chain; a default TClause then stands in
  // for the statement to retract.
  const TClause retractable = AConsidered.Known.empty() ? TClause() : ClauseOf(AConsidered.Known.front());
  return TMindReply{ReplyTexts::Contradiction(ALanguage, AConsidered.Known, retractable), AConsidered.Known, {}};
}

TMindReply TTeacher::Learn(TLanguage ALanguage, const TStatement& AStatement, const TUtterance& AUtterance) {
  const TConsidered considered = Consider(ALanguage, AStatement, AUtterance);
  const TClause clause = ClauseOf(considered.Fact);
  switch (considered.Outcome) {
    case TOutcome::Known:
      return TMindReply{ReplyTexts::AlreadyKnown(ALanguage, clause), considered.Known, {}};
    case TOutcome::Contradicted:
      return Contradicted(ALanguage, considered);
    case TOutcome::Exception:
      return TMindReply{
          ReplyTexts::LearnedException(ALanguage, clause, ClauseOf(considered.Known.back())), {considered.Fact}, {}};
    case TOutcome::Learned:
      break;
  }
  return TMindReply{ReplyTexts::Learned(ALanguage, clause), {considered.Fact}, {}};
}

TMindReply TTeacher::Correct(TLanguage ALanguage, const TStatement& AStatement, const TTerm& AReplacement,
                             const TUtterance& AUtterance) {
  const std::optional<TConcept> subject = FConcepts.Find(ALanguage, AStatement.Subject);
  const std::optional<TConcept> wrong = FConcepts.Find(ALanguage, AStatement.Object);
  // Only positive facts naming the wrong object are retracted, and this happens before Consider,
  // so the old X–Y no longer counts as known or contradicting. For "X is not Y" with no Z, the
  // positive X–Y goes first and the negated form is then learned rather than rejected.
  if (subject && wrong)
    for (const TFact& fact : Saying(*subject, AStatement.Relation, *wrong, false))
      FFacts.Retract(fact, AUtterance, u"correct");
  TStatement right = AStatement;
  // An empty replacement keeps the old object and makes the statement negated. Otherwise the
  // replacement becomes the object and the statement is positive, whatever polarity it had.
  right.Negated = AReplacement.Empty();
  if (!AReplacement.Empty()) right.Object = AReplacement;
  const TConsidered considered = Consider(ALanguage, right, AUtterance);
  if (considered.Outcome == TOutcome::Contradicted) return Contradicted(ALanguage, considered);
  const TFact& learned = considered.Outcome == TOutcome::Known ? considered.Known.front() : considered.Fact;
  return TMindReply{ReplyTexts::Corrected(ALanguage, ClauseOf(learned)), {learned}, {}};
}

TMindReply TTeacher::Forget(TLanguage ALanguage, const TStatement& AStatement, const TUtterance& AUtterance) {
  const std::optional<TConcept> subject = FConcepts.Find(ALanguage, AStatement.Subject);
  const std::optional<TConcept> object = FConcepts.Find(ALanguage, AStatement.Object);
  const std::vector<TFact> saying =
      subject && object ? Saying(*subject, AStatement.Relation, *object, AStatement.Negated) : std::vector<TFact>();
  // With either concept not found, or no matching fact, there is no fact to quote, so the clause
  // is built from the statement's own terms.
  if (saying.empty()) {
    const TClause clause{AStatement.Relation,       AStatement.Negated,         AStatement.Subject.Shown(),
                         AStatement.Object.Shown(), FormOf(AStatement.Subject), FormOf(AStatement.Object)};
    return PlainReply(ReplyTexts::NothingToForget(ALanguage, clause));
  }
  for (const TFact& fact : saying) FFacts.Retract(fact, AUtterance, u"forget");
  return TMindReply{ReplyTexts::Forgotten(ALanguage, ClauseOf(saying.front())), saying, {}};
}
