/*
 * Rewrites a line's tokens so that each English contraction among its words becomes the separate
 * words it stands for. WithoutContractions passes each Word token's NormalWord form to Expanded
 * and moves the token through untouched when Expanded returns nothing; marks are never looked at.
 */
#include "unContractions.h"

#include <array>
#include <string_view>
#include <utility>

#include "unTextNormal.h"

namespace {

// "'s" is "is" only after these; elsewhere it is a possessive.
bool TakesIs(std::u16string_view AWord) {
  for (std::u16string_view word :
       {u"it", u"what", u"who", u"that", u"there", u"he", u"she", u"where", u"here", u"this"})
    if (AWord == word) return true;
  return false;
}

// The words a contraction stands for; empty when AWord is none.
std::vector<WideString> Expanded(const WideString& AWord) {
  // Whole-word forms come before the general "n't" rule, which would turn "can't" into "ca" +
  // "not" and "won't" into "wo" + "not".
  if (AWord == u"cannot") return {u"can", u"not"};
  if (AWord == u"can't") return {u"can", u"not"};
  if (AWord == u"won't") return {u"will", u"not"};
  if (AWord == u"ain't") return {u"is", u"not"};
  // The size check keeps a bare "n't" from giving an empty word.
  if (AWord.ends_with(u"n't") && AWord.size() > 3) return {AWord.substr(0, AWord.size() - 3), u"not"};
  static constexpr std::array<std::pair<std::u16string_view, std::u16string_view>, 4> Endings = {
      {{u"'re", u"are"}, {u"'m", u"am"}, {u"'ve", u"have"}, {u"'ll", u"will"}}};
  for (const auto& [ending, word] : Endings)
    if (AWord.ends_with(ending) && AWord.size() > ending.size())
      return {AWord.substr(0, AWord.size() - ending.size()), WideString(word)};
  // "it's" gives "it" + "is", while "cat's" fails TakesIs and stays one token.
  if (AWord.ends_with(u"'s") && TakesIs(std::u16string_view(AWord).substr(0, AWord.size() - 2)))
    return {AWord.substr(0, AWord.size() - 2), u"is"};
  return {};
}

}  // namespace

std::vector<TLineToken> WithoutContractions(std::vector<TLineToken> ATokens) {
  std::vector<TLineToken> tokens;
  tokens.reserve(ATokens.size());
  for (TLineToken& token : ATokens) {
    const std::vector<WideString> words =
        token.Kind == TLineToken::TKind::Word ? Expanded(NormalWord(token.Text)) : std::vector<WideString>();
    if (words.empty()) {
      tokens.push_back(std::move(token));
      continue;
    }
    for (const WideString& word : words) tokens.push_back({TLineToken::TKind::Word, word});
  }
  return tokens;
}
