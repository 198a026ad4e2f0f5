// Concepts: one keyed frame per thing named, found by the lemmas of its name
// and, where the lemmas miss, by the stems. Russian and English names are
// separate concepts.
#pragma once

#include <optional>

#include "unMindFrames.h"

struct TConcept {
  int64_t Id = 0;
  // The lemma it was first named by: the form shown in replies.
  WideString Name;
};

class TConceptIndex {
 public:
  // The source is not owned and outlives the index.
  explicit TConceptIndex(TAISource& ASource) : FSource(ASource) {}

  // The concept ATerm names, or none; stores nothing.
  std::optional<TConcept> Find(TLanguage ALanguage, const TTerm& ATerm);
  // The concept ATerm names, made (with its stem entry) when there is none.
  TConcept Obtain(TLanguage ALanguage, const TTerm& ATerm);

 private:
  std::optional<TConcept> FindByStem(int64_t AStemFreim);

  TAISource& FSource;
};
