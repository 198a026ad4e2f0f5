// What the mind answers a line with, apart from the words: the statements
// the answer rests on (for "why?") and the question it asked back.
#pragma once

#include <optional>

#include "unFacts.h"

// A "what is X?" the mind could not answer and asked back; the user's next
// "Это …" answers it.
struct TAskedBack {
  TLanguage Language = TLanguage::Russian;
  TTerm Subject;
};

struct TMindReply {
  WideString Text;
  std::vector<TFact> Support;
  std::optional<TAskedBack> Asked;
};

// A reply that rests on nothing and asks nothing.
TMindReply PlainReply(WideString AText);

// The words of ATerm as the speaker wrote them, normalised: "у кошки", "о
// кошке" need the case the speaker used.
WideString FormOf(const TTerm& ATerm);
