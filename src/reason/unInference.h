// Answers from the facts: is-a is followed upwards to any depth (a visited
// set and a depth limit make cycles safe); has and can are inherited down
// is-a; the statement nearest the subject wins, so an exception said of a
// penguin outweighs what is said of birds. Nothing known is "not known",
// never "no".
#pragma once

#include <optional>

#include "unFacts.h"

// A decided answer and the statements it rests on, from the subject up.
struct TVerdict {
  bool Holds = false;
  std::vector<TFact> Chain;
};

// What holds for one object of a relation, as Collect finds it.
struct TFinding {
  TConcept Object;
  TVerdict Verdict;
};

class TInference {
 public:
  // The facts are not owned and outlive the inference.
  explicit TInference(TFactBase& AFacts) : FFacts(AFacts) {}

  // Whether ASubject ARelation AObject holds; none when nothing decides it.
  std::optional<TVerdict> Ask(const TConcept& ASubject, TRelation ARelation, const TConcept& AObject);
  // Every object ARelation gives ASubject, directly or inherited, each
  // decided by the nearest statement, nearest first.
  std::vector<TFinding> Collect(const TConcept& ASubject, TRelation ARelation);

  // Whether any statement about AConcept stands: a concept only mentioned
  // is not known.
  bool Knows(const TConcept& AConcept);

  // How far up is-a is followed.
  static constexpr size_t DepthLimit = 64;

 private:
  struct TStep {
    TConcept Concept;
    std::vector<TFact> Chain;
  };
  // Calls AVisit for ASubject and each concept above it, nearest first,
  // until AVisit answers true.
  template <class TVisit>
  void WalkUp(const TConcept& ASubject, TVisit AVisit);

  TFactBase& FFacts;
};
