// The keys under which the agent's keyed frames are stored: one text per
// thing, the same on every desktop that shares a base.
#pragma once

#include "unMeaning.h"

// "c:ru:белый медведь": the concept a term names, by its lemma.
WideString ConceptKey(TLanguage ALanguage, const TTerm& ATerm);
// "s:ru:бел медвед": the same concept by the words' stems.
WideString ConceptStemKey(TLanguage ALanguage, const TTerm& ATerm);
// "m:-123": where the lines that mention a concept link, so that the
// concept's own links stay its knowledge however much it is talked about.
WideString MentionsKey(int64_t AConcept);
