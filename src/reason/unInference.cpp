/*
 * Answers questions by walking breadth first up the non-negated is-a facts from the subject,
 * reading through TFactBase. Ask stops at the first concept with a statement about the object.
 * Collect keeps the first verdict it meets for each object. Because nearer concepts are visited
 * first, their statements outweigh inherited ones.
 */
#include "unInference.h"

#include <deque>
#include <set>

template <class TVisit>
void TInference::WalkUp(const TConcept& ASubject, TVisit AVisit) {
  // Seeding visited with the subject keeps a cycle back to it from being queued again.
  std::set<int64_t> visited{ASubject.Id};
  std::deque<TStep> queue{TStep{ASubject, {}}};
  while (!queue.empty()) {
    TStep step = std::move(queue.front());
    queue.pop_front();
    if (AVisit(step)) return;
    // A step whose chain already holds DepthLimit facts is still visited but not expanded.
    if (step.Chain.size() >= DepthLimit) continue;
    for (const TFact& parent : FFacts.Facts(step.Concept, TRelation::IsA)) {
      // A negated is-a carries nothing upward. A concept reached by two routes keeps the first,
      // shortest chain.
      if (parent.Negated || !visited.insert(parent.Object.Id).second) continue;
      TStep next{parent.Object, step.Chain};
      next.Chain.push_back(parent);
      queue.push_back(std::move(next));
    }
  }
}

std::optional<TVerdict> TInference::Ask(const TConcept& ASubject, TRelation ARelation, const TConcept& AObject) {
  // "X is X" holds with an empty chain.
  if (ARelation == TRelation::IsA && ASubject.Id == AObject.Id) return TVerdict{true, {}};
  std::optional<TVerdict> verdict;
  WalkUp(ASubject, [&](const TStep& AStep) {
    for (const TFact& fact : FFacts.Facts(AStep.Concept, ARelation)) {
      if (fact.Object.Id != AObject.Id) continue;
      // A negated fact gives a "no" verdict. "Penguin cannot fly" is seen before "bird can fly",
      // so it decides.
      verdict = TVerdict{!fact.Negated, AStep.Chain};
      verdict->Chain.push_back(fact);
      return true;
    }
    return false;
  });
  return verdict;
}

std::vector<TFinding> TInference::Collect(const TConcept& ASubject, TRelation ARelation) {
  std::vector<TFinding> findings;
  // The subject is seeded so it is never listed as its own object. Each object is decided by the
  // first fact met.
  std::set<int64_t> decided{ASubject.Id};
  WalkUp(ASubject, [&](const TStep& AStep) {
    for (const TFact& fact : FFacts.Facts(AStep.Concept, ARelation)) {
      if (!decided.insert(fact.Object.Id).second) continue;
      TFinding finding{fact.Object, TVerdict{!fact.Negated, AStep.Chain}};
      finding.Verdict.Chain.push_back(fact);
      findings.push_back(std::move(finding));
    }
    return false;
  });
  return findings;
}

bool TInference::Knows(const TConcept& AConcept) {
  // Only direct statements count here, not inherited ones.
  for (const TRelation relation : {TRelation::IsA, TRelation::Has, TRelation::Can})
    if (!FFacts.Facts(AConcept, relation).empty()) return true;
  return false;
}
