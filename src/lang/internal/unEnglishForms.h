// The English forms of statements, questions, corrections and small talk.
// Contractions are written out before ("isn't" comes as "is not").
#pragma once

#include <optional>

#include "unPhrase.h"

// ATokens: the line's words and marks without its final punctuation;
// AQuestion: the line ended with "?". None when no form fits.
std::optional<TMeaning> ReadEnglish(TTokens ATokens, bool AQuestion);
