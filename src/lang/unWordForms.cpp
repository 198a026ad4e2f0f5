#include "unWordForms.h"

#include <algorithm>
#include <array>

#include "unTextNormal.h"

namespace {

bool Contains(const std::vector<WideString>& AList, const WideString& AWord) {
  return std::find(AList.begin(), AList.end(), AWord) != AList.end();
}

bool IsRussianConsonant(char16_t ALetter) {
  return std::u16string_view(u"бвгджзклмнпрстфхцчшщ").find(ALetter) != std::u16string_view::npos;
}

// Case endings of Russian nouns, longest first.
constexpr std::array<std::u16string_view, 18> RussianEndings = {u"ами", u"ями", u"ах", u"ях", u"ам", u"ям",
                                                                u"ов",  u"ев",  u"ом", u"ем", u"ей", u"ы",
                                                                u"и",   u"а",   u"я",  u"у",  u"ю",  u"е"};

// Lemmas the dictionary may have lost a vowel from or to: "льв" -> "лев",
// "рт" -> "рот", "соловь" -> "соловей", "крыль" -> "крыло".
std::vector<WideString> FleetingVowelLemmas(const WideString& ABase) {
  std::vector<WideString> lemmas;
  const size_t size = ABase.size();
  if (size < 2) return lemmas;
  const WideString head = ABase.substr(0, size - 1);
  const char16_t last = ABase[size - 1];
  if (size >= 3 && ABase[size - 2] == u'ь' && IsRussianConsonant(last) && IsRussianConsonant(ABase[size - 3]))
    lemmas.push_back(ABase.substr(0, size - 2) + u'е' + last);
  if (last == u'ь' && size >= 3) {
    lemmas.push_back(head + u"ей");
    lemmas.push_back(head + u'о');
    lemmas.push_back(head);
  }
  if (IsRussianConsonant(ABase[size - 2]) && IsRussianConsonant(last)) {
    for (char16_t vowel : {u'о', u'е'}) {
      const WideString lemma = ABase.substr(0, size - 1) + vowel + last;
      lemmas.push_back(lemma);
      lemmas.push_back(lemma + u'ь');
    }
  }
  return lemmas;
}

// ANormal with the "ё" that AWritten had where the normal form has "е".
WideString WithYo(const WideString& ANormal, std::u16string_view AWritten) {
  WideString result = ANormal;
  if (AWritten.size() != result.size()) return result;
  for (size_t i = 0; i < result.size(); ++i)
    if (result[i] == u'е' && (AWritten[i] == u'ё' || AWritten[i] == u'Ё')) result[i] = u'ё';
  return result;
}

}  // namespace

bool LooksLikeRussianInfinitive(std::u16string_view AWord) {
  for (std::u16string_view ending : {u"ть", u"ти", u"чь", u"ться", u"тись", u"чься"})
    if (AWord.ends_with(ending)) return true;
  return false;
}

TWordForms::TWordForms(const std::string& AHunspellFolder)
    : FRussian{THunspellDictionary(AHunspellFolder, "ru_RU"), TSnowballStemmer("russian"), TLanguage::Russian},
      FEnglish{THunspellDictionary(AHunspellFolder, "en_US"), TSnowballStemmer("english"), TLanguage::English} {}

TWord TWordForms::Word(std::u16string_view AWritten) const {
  TWord word;
  word.Written = WideString(AWritten);
  word.Normal = NormalWord(AWritten);
  const TAlphabet alphabet = AlphabetOf(word.Normal);
  if (alphabet != TAlphabet::Cyrillic && alphabet != TAlphabet::Latin) {
    word.Lemma = word.Stem = word.Shown = word.Normal;
    return word;
  }
  const TLanguageTools& tools = alphabet == TAlphabet::Cyrillic ? FRussian : FEnglish;
  word.Lemma = Lemma(word.Normal, tools);
  word.Stem = StemOf(word.Normal, tools);
  word.Shown = word.Lemma == word.Normal ? WithYo(word.Normal, AWritten) : word.Lemma;
  return word;
}

WideString TWordForms::StemOf(const WideString& AWord, const TLanguageTools& ATools) const {
  return Utf8ToWide(ATools.Stemmer.Stem(WideToUtf8(AWord)));
}

// Hunspell's stems in normal form, without the stray ones it gives for some
// English words ("wings" -> "w", "things" -> "the"): an English stem must
// keep the word's Snowball stem. A name the dictionary lists with a capital
// ("Москва") is found from its lower-case forms too.
std::vector<WideString> TWordForms::HunspellLemmas(const WideString& ANormal, const TLanguageTools& ATools) const {
  std::vector<WideString> lemmas;
  const WideString stem = StemOf(ANormal, ATools);
  std::vector<std::string> stems = ATools.Dictionary.Stems(WideToUtf8(ANormal));
  if (stems.empty()) stems = ATools.Dictionary.Stems(WideToUtf8(TitleCase(ANormal)));
  for (const std::string& found : stems) {
    const WideString lemma = NormalWord(Utf8ToWide(found));
    if (lemma.size() < 3 && lemma.size() < ANormal.size()) continue;
    if (ATools.Language == TLanguage::English && StemOf(lemma, ATools) != stem) continue;
    if (!Contains(lemmas, lemma)) lemmas.push_back(lemma);
  }
  return lemmas;
}

bool TWordForms::IsLemma(const WideString& AWord, const TLanguageTools& ATools) const {
  for (const std::string& found : ATools.Dictionary.Stems(WideToUtf8(AWord)))
    if (NormalWord(Utf8ToWide(found)) == AWord) return true;
  return false;
}

WideString TWordForms::Lemma(const WideString& ANormal, const TLanguageTools& ATools) const {
  const std::vector<WideString> lemmas = HunspellLemmas(ANormal, ATools);
  if (ATools.Language == TLanguage::English) {
    if (lemmas.empty() || Contains(lemmas, ANormal)) {
      const WideString singular = EnglishSingular(ANormal);
      return singular.empty() ? ANormal : singular;
    }
    return lemmas.front();
  }
  if (lemmas.empty()) return ANormal;
  // Among several: the word itself, then one that keeps its Snowball stem
  // ("стали": "сталь", not "стать"), then one that is not a verb.
  WideString chosen = lemmas.front();
  const WideString stem = StemOf(ANormal, ATools);
  if (Contains(lemmas, ANormal)) {
    chosen = ANormal;
  } else if (auto same = std::find_if(lemmas.begin(), lemmas.end(),
                                      [&](const WideString& ALemma) { return StemOf(ALemma, ATools) == stem; });
             same != lemmas.end()) {
    chosen = *same;
  } else if (auto noun = std::find_if(lemmas.begin(), lemmas.end(),
                                      [](const WideString& ALemma) { return !LooksLikeRussianInfinitive(ALemma); });
             noun != lemmas.end()) {
    chosen = *noun;
  }
  const WideString bare = RussianBareFormLemma(chosen);
  return bare.empty() ? chosen : bare;
}

// An English plural Hunspell keeps as it is ("wolves", "wings"): the
// singular when the dictionary knows it as a word of its own.
WideString TWordForms::EnglishSingular(const WideString& ANormal) const {
  if (ANormal.size() < 4 || !ANormal.ends_with(u"s") || ANormal.ends_with(u"ss") || ANormal.ends_with(u"us") ||
      ANormal.ends_with(u"is"))
    return {};
  static constexpr std::array<std::pair<std::u16string_view, std::u16string_view>, 5> Rules = {
      {{u"ies", u"y"}, {u"ves", u"f"}, {u"ves", u"fe"}, {u"es", u""}, {u"s", u""}}};
  for (const auto& [plural, single] : Rules) {
    if (!ANormal.ends_with(plural)) continue;
    const WideString singular = ANormal.substr(0, ANormal.size() - plural.size()) + WideString(single);
    if (singular.size() >= 3 && IsLemma(singular, FEnglish)) return singular;
  }
  return {};
}

// The Russian dictionary lists some forms as words of their own ("львы",
// "льва", "соловья", "крылья"): such a form, with no paradigm of its own in
// the singular, is reduced to the lemma that lost or gained a vowel.
// Empty when ALemma is a lemma in its own right.
WideString TWordForms::RussianBareFormLemma(const WideString& ALemma) const {
  for (std::u16string_view ending : RussianEndings) {
    if (ALemma.size() < ending.size() + 2 || !ALemma.ends_with(ending)) continue;
    const WideString base = ALemma.substr(0, ALemma.size() - ending.size());
    if (ending == u"а" || ending == u"я" || ending == u"е") {
      for (std::u16string_view singular : {u"у", u"ю", u"ой", u"ей", u"ом", u"ем"})
        if (Contains(HunspellLemmas(base + WideString(singular), FRussian), ALemma)) return {};
    }
    for (const WideString& lemma : FleetingVowelLemmas(base))
      if (lemma != ALemma && IsLemma(lemma, FRussian)) return lemma;
  }
  return {};
}
