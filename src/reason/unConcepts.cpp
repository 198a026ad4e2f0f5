/*
 * Resolves a term to its concept frame, first by the lemma key and then by the stem key. A stem
 * hit leads to the stem entry, and the semantic unit linking to that entry is the concept. Obtain
 * calls Find first and stores the stem entry and the unit only when both lookups miss.
 */
#include "unConcepts.h"

#include "unKnowledgeKeys.h"

std::optional<TConcept> TConceptIndex::Find(TLanguage ALanguage, const TTerm& ATerm) {
  if (ATerm.Empty()) return std::nullopt;
  // On a lemma hit the concept is named by this term's shown form, not by the stored unit's Name.
  if (const int64_t id = FSource.FindKeyedFreim(ConceptKey(ALanguage, ATerm))) return TConcept{id, ATerm.Shown()};
  const int64_t stem = FSource.FindKeyedFreim(ConceptStemKey(ALanguage, ATerm));
  return stem ? FindByStem(stem) : std::nullopt;
}

TConcept TConceptIndex::Obtain(TLanguage ALanguage, const TTerm& ATerm) {
  if (std::optional<TConcept> known = Find(ALanguage, ATerm)) return *known;
  // The stem entry first, so that the unit can link to it: the stem's
  // way in is then the frames linking to the stem entry.
  auto stem = NewValuesFreim(ATerm.Words.size() > 1 ? AITypeWordsComb : AITypeWord);
  stem->Name = ATerm.Stem();
  const int64_t stemId = FSource.StoreKeyedFreim(ConceptStemKey(ALanguage, ATerm), *stem);
  auto unit = NewValuesFreim(AITypeSemanticUnit, {stemId});
  unit->Name = ATerm.Shown();
  unit->SetValue(u"Lemma", ATerm.Lemma());
  unit->SetValue(u"Written", ATerm.Written());
  const int64_t id = FSource.StoreKeyedFreim(ConceptKey(ALanguage, ATerm), *unit);
  return TConcept{id, ATerm.Shown()};
}

std::optional<TConcept> TConceptIndex::FindByStem(int64_t AStemFreim) {
  // The first linking unit that holds values wins, and frames of any other kind are skipped.
  for (const TComPtr<TAIFreim>& freim : FSource.FreimsLinkingTo(AStemFreim, AITypeSemanticUnit))
    if (const TAIValuesFreim* unit = ValuesOf(freim)) return TConcept{freim->Id, unit->Name};
  return std::nullopt;
}
