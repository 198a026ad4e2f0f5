/*
 * Stores facts as frames of their relation's type and reads them back by concept and relation,
 * caching each read in FRead. Store and Retract only add frames. Each then drops the cache entry
 * for the subject and relation it touched, so the next Facts call reads afresh. A read first
 * gathers the retractions linking to the concept, then skips every fact they name.
 */
#include "unFacts.h"

#include <set>

namespace {

// The same names are read back by SourceOf, and retraction frames carry them too.
void SetSource(TAIValuesFreim& AFreim, const TUtterance& AUtterance) {
  AFreim.SetValue(u"Line", IntToWide(AUtterance.Line));
  AFreim.SetValue(u"Text", AUtterance.Text);
  AFreim.SetValue(u"Speaker", AUtterance.Speaker);
  AFreim.SetValue(u"When", AUtterance.When);
}

TUtterance SourceOf(const TAIValuesFreim& AFreim) {
  // A missing or non-numeric Line reads as 0.
  return TUtterance{IdValue(AFreim, u"Line"), AFreim.Value(u"Text"), AFreim.Value(u"Speaker"), AFreim.Value(u"When")};
}

TFact FactOf(const TAIValuesFreim& AFreim, const TConcept& ASubject, TRelation ARelation) {
  TFact fact;
  fact.Id = AFreim.Id;
  fact.Relation = ARelation;
  fact.Subject = ASubject;
  // The object is rebuilt from its stored id and name, without looking the concept up.
  fact.Object = TConcept{IdValue(AFreim, u"Object"), AFreim.Value(u"ObjectName")};
  // Only the text "1" means negated; any other or missing value reads as holding.
  fact.Negated = AFreim.Value(u"Negated") == u"1";
  fact.SubjectForm = AFreim.Value(u"SubjectForm");
  fact.ObjectForm = AFreim.Value(u"ObjectForm");
  fact.Source = SourceOf(AFreim);
  return fact;
}

}  // namespace

const std::vector<TFact>& TFactBase::Facts(const TConcept& AConcept, TRelation ARelation) {
  const auto key = std::make_pair(AConcept.Id, ARelation);
  auto found = FRead.find(key);
  // The reference points into FRead. A later Store, Retract or Refresh that erases this entry
  // invalidates it, so it must not be held across those calls.
  if (found == FRead.end()) found = FRead.emplace(key, ReadFacts(AConcept, ARelation)).first;
  return found->second;
}

std::vector<TFact> TFactBase::ReadFacts(const TConcept& AConcept, TRelation ARelation) {
  std::set<int64_t> retracted;
  // Retractions link to the fact's subject, which is how this concept's links reach them. Their
  // Fact value names the fact cancelled.
  for (const TComPtr<TAIFreim>& freim : FSource.FreimsLinkingTo(AConcept.Id, FTypes.Retraction))
    if (const TAIValuesFreim* retraction = ValuesOf(freim)) retracted.insert(IdValue(*retraction, u"Fact"));
  std::vector<TFact> facts;
  for (const TComPtr<TAIFreim>& freim : FSource.FreimsLinkingTo(AConcept.Id, FTypes.OfRelation(ARelation))) {
    const TAIValuesFreim* values = ValuesOf(freim);
    // The Subject check keeps only frames where this concept is the subject, not frames that
    // merely link to it.
    if (!values || IdValue(*values, u"Subject") != AConcept.Id || retracted.contains(freim->Id)) continue;
    facts.push_back(FactOf(*values, AConcept, ARelation));
  }
  return facts;
}

TFact TFactBase::Store(TFact AFact) {
  // A zero source line is left out of the links by NewValuesFreim.
  auto freim = NewValuesFreim(FTypes.OfRelation(AFact.Relation), {AFact.Subject.Id, AFact.Source.Line});
  freim->SetValue(u"Subject", IntToWide(AFact.Subject.Id));
  freim->SetValue(u"SubjectName", AFact.Subject.Name);
  freim->SetValue(u"SubjectForm", AFact.SubjectForm);
  freim->SetValue(u"Object", IntToWide(AFact.Object.Id));
  freim->SetValue(u"ObjectName", AFact.Object.Name);
  freim->SetValue(u"ObjectForm", AFact.ObjectForm);
  freim->SetValue(u"Negated", AFact.Negated ? u"1" : u"0");
  SetSource(*freim, AFact.Source);
  AFact.Id = FSource.StoreFreim(*freim);
  // The cached list for this subject and relation is now stale, so it is dropped.
  FRead.erase(std::make_pair(AFact.Subject.Id, AFact.Relation));
  return AFact;
}

void TFactBase::Retract(const TFact& AFact, const TUtterance& AUtterance, std::u16string_view AReason) {
  // Linking to the subject lets ReadFacts find the retraction among the subject's links.
  auto freim = NewValuesFreim(FTypes.Retraction, {AFact.Id, AFact.Subject.Id, AUtterance.Line});
  freim->SetValue(u"Fact", IntToWide(AFact.Id));
  freim->SetValue(u"Reason", AReason);
  SetSource(*freim, AUtterance);
  FSource.StoreFreim(*freim);
  FRead.erase(std::make_pair(AFact.Subject.Id, AFact.Relation));
}
