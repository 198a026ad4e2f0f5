// Facts: "subject relation object", or its negation, each a frame of its
// relation's type linking to its subject (and the line it came from), with
// who said it and when. A retraction frame links to the fact it cancels and
// to the fact's subject; a retracted fact stays as history and is no longer
// answered. Nothing is changed or removed.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "unConcepts.h"

// Where a statement came from.
struct TUtterance {
  int64_t Line = 0;
  WideString Text;
  WideString Speaker;
  WideString When;
};

struct TFact {
  int64_t Id = 0;
  TRelation Relation = TRelation::IsA;
  TConcept Subject;
  TConcept Object;
  bool Negated = false;
  // The words as the speaker wrote them (a Russian "у кошки есть хвост"
  // needs them); empty when the statement came without words of its own.
  WideString SubjectForm;
  WideString ObjectForm;
  TUtterance Source;
};

class TFactBase {
 public:
  // Neither is owned; both outlive the base.
  TFactBase(TAISource& ASource, const TMindTypes& ATypes) : FSource(ASource), FTypes(ATypes) {}

  // The facts of AConcept's relation that stand (not retracted), oldest
  // first. Remembered until Refresh, so that one answer reads each concept
  // once.
  const std::vector<TFact>& Facts(const TConcept& AConcept, TRelation ARelation);
  // Stores AFact as a new fact; answers it with its id.
  TFact Store(TFact AFact);
  // Stores a retraction of AFact, said in AUtterance for AReason.
  void Retract(const TFact& AFact, const TUtterance& AUtterance, std::u16string_view AReason);
  // Forgets what was read, as another program may have taught in between.
  void Refresh() { FRead.clear(); }

 private:
  std::vector<TFact> ReadFacts(const TConcept& AConcept, TRelation ARelation);

  TAISource& FSource;
  const TMindTypes& FTypes;
  std::map<std::pair<int64_t, TRelation>, std::vector<TFact>> FRead;
};
