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

// Nouns made of adjectives (животное, млекопитающее, насекомое) are listed
// under the adjective's masculine form; as names of things they are neuter.
WideString NeuterOfAdjective(const WideString& ALemma) {
  static constexpr std::pair<std::u16string_view, std::u16string_view> endings[] = {
      {u"ийся", u"ееся"}, {u"ыйся", u"оеся"}, {u"кий", u"кое"}, {u"гий", u"гое"}, {u"хий", u"хое"},
      {u"ий", u"ее"},     {u"ый", u"ое"},     {u"ой", u"ое"}};
  for (const auto& [masculine, neuter] : endings)
    if (ALemma.size() > masculine.size() + 1 && ALemma.ends_with(masculine))
      return ALemma.substr(0, ALemma.size() - masculine.size()) + WideString(neuter);
  return ALemma;
}

}  // namespace

WideString TTerm::Written() const { return JoinWords(Words, &TWord::Written); }
WideString TTerm::Lemma() const { return JoinWords(Words, &TWord::Lemma); }
WideString TTerm::Stem() const { return JoinWords(Words, &TWord::Stem); }

WideString TTerm::Shown() const {
  WideString result = JoinWords(Words, &TWord::Shown);
  if (Words.empty()) return result;
  const TWord& head = Words.back();
  if (head.Normal == head.Lemma) return result;
  return result.substr(0, result.size() - head.Shown.size()) + NeuterOfAdjective(head.Shown);
}
