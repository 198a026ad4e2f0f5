// The Russian forms of statements, questions, corrections and small talk.
#pragma once

#include <optional>

#include "unPhrase.h"

// ATokens: the line's words and marks without its final punctuation;
// AQuestion: the line ended with "?". None when no form fits.
std::optional<TMeaning> ReadRussian(TTokens ATokens, bool AQuestion);
