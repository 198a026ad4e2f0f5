// A chat line cut into words and the marks that matter to its form, at Qt's
// word boundaries. Spaces and quotation marks are dropped; hyphenated words
// ("кто-то") stay one word.
#pragma once

#include <string_view>
#include <vector>

#include "unMeaning.h"

struct TLineToken {
  enum class TKind {
    Word,
    Dash,  // a dash or a hyphen standing alone: "—", "–", "-"
    Comma,
    End,       // ".", "!", "…"
    Question,  // "?"
    Other,     // any other mark: brackets, markup, ";", "*", ...
  };
  TKind Kind = TKind::Other;
  WideString Text;
};

std::vector<TLineToken> LineTokens(std::u16string_view ALine);
