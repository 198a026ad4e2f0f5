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

bool EndsWithOneOf(std::u16string_view AText, std::u16string_view ALetters) {
  return !AText.empty() && ALetters.find(AText.back()) != std::u16string_view::npos;
}

// The dictionary lists adjectives under their masculine form; a name's
// adjectives agree with its head noun, and nouns made of adjectives
// (животное, млекопитающее, насекомое) are neuter as names of things.
enum class TGender { Masculine, Feminine, Neuter };

WideString AdjectiveIn(const WideString& ALemma, TGender AGender) {
  if (AGender == TGender::Masculine || ALemma.size() < 4) return ALemma;
  const bool reflexive = ALemma.ends_with(u"ся");
  const WideString base = reflexive ? ALemma.substr(0, ALemma.size() - 2) : ALemma;
  const std::u16string_view ending = std::u16string_view(base).substr(base.size() - 2);
  if (ending != u"ый" && ending != u"ий" && ending != u"ой") return ALemma;
  const WideString stem = base.substr(0, base.size() - 2);
  const bool hard = ending != u"ий" || EndsWithOneOf(stem, u"гкхжшчщ");
  const bool backVelar = EndsWithOneOf(stem, u"гкх");
  WideString result = stem;
  if (AGender == TGender::Feminine)
    result += hard ? u"ая" : u"яя";
  else
    result += ending == u"ий" && !backVelar ? u"ее" : u"ое";
  return reflexive ? result + u"ся" : result;
}

TGender GenderOfNoun(std::u16string_view ALemma) {
  if (EndsWithOneOf(ALemma, u"ая")) return TGender::Feminine;
  if (EndsWithOneOf(ALemma, u"оеё")) return TGender::Neuter;
  return TGender::Masculine;
}

// A word whose lemma the dictionary gave as an adjective's and which is
// written with an adjective's ending: "животным", "певчие", not "героем".
bool WrittenAsAdjective(const TWord& AWord) {
  static constexpr std::u16string_view endings[] = {u"ое",  u"ее",  u"ого", u"его", u"ому", u"ему", u"ым",
                                                    u"им",  u"ые",  u"ие",  u"ых",  u"их",  u"ыми", u"ими",
                                                    u"ая",  u"яя",  u"ую",  u"юю",  u"ой",  u"ей"};
  if (AWord.Normal == AWord.Lemma || AWord.Lemma.empty()) return false;
  if (!(AWord.Lemma[0] >= u'а' && AWord.Lemma[0] <= u'я')) return false;
  const std::u16string_view normal = AWord.Normal;
  for (std::u16string_view ending : endings)
    if (normal.ends_with(ending) || normal.ends_with(WideString(ending) + u"ся")) return true;
  return false;
}

}  // namespace

WideString TTerm::Written() const { return JoinWords(Words, &TWord::Written); }
WideString TTerm::Lemma() const { return JoinWords(Words, &TWord::Lemma); }
WideString TTerm::Stem() const { return JoinWords(Words, &TWord::Stem); }

WideString TTerm::Shown() const {
  if (Words.empty()) return {};
  const TWord& head = Words.back();
  // An adjective as the head names a thing only as a noun made of it.
  const WideString headShown = WrittenAsAdjective(head) ? AdjectiveIn(head.Shown, TGender::Neuter) : head.Shown;
  const TGender gender = GenderOfNoun(headShown);
  WideString result;
  for (size_t i = 0; i + 1 < Words.size(); ++i) {
    const TWord& word = Words[i];
    result += WrittenAsAdjective(word) ? AdjectiveIn(word.Shown, gender) : word.Shown;
    result += u' ';
  }
  return result + headShown;
}
