/*
 * Builds the keys of keyed frames from a kind prefix, a language tag and the lemma, the stem or
 * the concept id.
 */
#include "unKnowledgeKeys.h"

namespace {

// Every language other than English is tagged "ru".
WideString LanguageTag(TLanguage ALanguage) { return ALanguage == TLanguage::English ? u"en" : u"ru"; }

}  // namespace

WideString ConceptKey(TLanguage ALanguage, const TTerm& ATerm) {
  return u"c:" + LanguageTag(ALanguage) + u":" + ATerm.Lemma();
}

WideString ConceptStemKey(TLanguage ALanguage, const TTerm& ATerm) {
  return u"s:" + LanguageTag(ALanguage) + u":" + ATerm.Stem();
}

WideString MentionsKey(int64_t AConcept) { return u"m:" + IntToWide(AConcept); }
