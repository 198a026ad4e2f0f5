// Greetings, thanks and farewells, in Russian and English.
#pragma once

#include <optional>

#include "unPhrase.h"

// A line that opens with such words and adds at most two more ("Привет,
// бот", "Thank you very much"). None otherwise.
std::optional<TIntent> SmallTalkOf(TTokens ATokens);
