// Statements as words of a reply: "кошка — животное", "пингвин не умеет
// летать", "у кошки есть хвост", "a cat is an animal". Russian replies use
// the lemmas (nominative) except where a case is needed and the speaker's
// own words give it ("у кошки", "нет крыльев").
#pragma once

#include <vector>

#include "unFacts.h"

struct TClause {
  TRelation Relation = TRelation::IsA;
  bool Negated = false;
  WideString Subject;
  WideString Object;
  // The speaker's forms, used for a Russian "has"; empty: the lemma.
  WideString SubjectForm;
  WideString ObjectForm;
};

TClause ClauseOf(const TFact& AFact);
WideString ClauseText(TLanguage ALanguage, const TClause& AClause);

// "a cat", "an animal".
WideString WithArticle(std::u16string_view ANoun);
// "x, y, z" in Russian; "x, y and z" in English.
WideString JoinList(TLanguage ALanguage, const std::vector<WideString>& AItems);
// AText with its first letter upper case.
WideString Capitalized(std::u16string_view AText);
