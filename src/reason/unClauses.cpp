/*
 * Turns a relation between two concepts into one sentence in Russian or English, and supplies
 * small wording helpers. Russian Has clauses use the case forms stored with a fact and fall back
 * to the lemma when a form is empty. English puts an indefinite article before nouns but not
 * before the verb of a Can clause.
 */
#include "unClauses.h"

namespace {

const WideString& Either(const WideString& AForm, const WideString& ALemma) { return AForm.empty() ? ALemma : AForm; }

WideString RussianClause(const TClause& AClause) {
  switch (AClause.Relation) {
    case TRelation::Has:
      return u"у " + Either(AClause.SubjectForm, AClause.Subject) + (AClause.Negated ? u" нет " : u" есть ") +
             Either(AClause.ObjectForm, AClause.Object);
    case TRelation::Can:
      return AClause.Subject + (AClause.Negated ? u" не умеет " : u" умеет ") + AClause.Object;
    case TRelation::IsA:
      break;
  }
  // IsA, and any relation value not listed, falls through to the dash form.
  return AClause.Subject + (AClause.Negated ? u" — не " : u" — ") + AClause.Object;
}

WideString EnglishClause(const TClause& AClause) {
  const WideString subject = WithArticle(AClause.Subject);
  switch (AClause.Relation) {
    case TRelation::Has:
      return subject + (AClause.Negated ? u" does not have " : u" has ") + WithArticle(AClause.Object);
    case TRelation::Can:
      return subject + (AClause.Negated ? u" cannot " : u" can ") + AClause.Object;
    case TRelation::IsA:
      break;
  }
  return subject + (AClause.Negated ? u" is not " : u" is ") + WithArticle(AClause.Object);
}

}  // namespace

TClause ClauseOf(const TFact& AFact) {
  return TClause{AFact.Relation,    AFact.Negated,     AFact.Subject.Name,
                 AFact.Object.Name, AFact.SubjectForm, AFact.ObjectForm};
}

WideString ClauseText(TLanguage ALanguage, const TClause& AClause) {
  // Any language other than English is worded in Russian.
  return ALanguage == TLanguage::English ? EnglishClause(AClause) : RussianClause(AClause);
}

WideString WithArticle(std::u16string_view ANoun) {
  if (ANoun.empty()) return WideString();
  // Only a lowercase vowel letter picks "an": "apple" gives "an apple", while "Apple" and "hour"
  // give "a".
  const bool vowel = std::u16string_view(u"aeiou").find(ANoun.front()) != std::u16string_view::npos;
  return (vowel ? u"an " : u"a ") + WideString(ANoun);
}

WideString JoinList(TLanguage ALanguage, const std::vector<WideString>& AItems) {
  WideString result;
  for (size_t i = 0; i < AItems.size(); ++i) {
    // English joins the last pair with "and", so {cat, dog, fox} gives "cat, dog and fox"; Russian
    // uses commas throughout.
    if (i > 0) result += ALanguage == TLanguage::English && i + 1 == AItems.size() ? u" and " : u", ";
    result += AItems[i];
  }
  return result;
}

WideString Capitalized(std::u16string_view AText) {
  if (AText.empty()) return WideString();
  return WideUpperCase(AText.substr(0, 1)) + WideString(AText.substr(1));
}
