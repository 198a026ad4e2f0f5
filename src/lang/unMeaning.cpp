#include "unMeaning.h"

namespace {

template <class TPart>
WideString JoinWords(const std::vector<TWord>& AWords, TPart APart) {
  WideString result;
  for (const TWord& word : AWords) {
    if (!result.empty()) result += u' ';
    result += word.*APart;
  }
  return result;
}

}  // namespace

WideString TTerm::Written() const { return JoinWords(Words, &TWord::Written); }
WideString TTerm::Lemma() const { return JoinWords(Words, &TWord::Lemma); }
WideString TTerm::Stem() const { return JoinWords(Words, &TWord::Stem); }
