// Turns a written word into a TWord: its normal form, Hunspell's lemma and
// the Snowball stem, in the dictionaries of its own alphabet (Russian for
// Cyrillic, English for Latin). The dictionaries load in the constructor
// (about 0.1 s, some 20 MB) and stay for the object's life. Not thread-safe.
#pragma once

#include <string_view>

#include "unHunspellDictionary.h"
#include "unMeaning.h"
#include "unSnowballStemmer.h"

// Ends as a Russian infinitive does ("летать", "нести", "мочь", "учиться").
bool LooksLikeRussianInfinitive(std::u16string_view AWord);

class TWordForms {
 public:
  // AHunspellFolder holds ru_RU and en_US .aff/.dic.
  explicit TWordForms(const std::string& AHunspellFolder = "/usr/share/hunspell");

  TWord Word(std::u16string_view AWritten) const;

 private:
  struct TLanguageTools {
    THunspellDictionary Dictionary;
    TSnowballStemmer Stemmer;
    TLanguage Language;
  };

  WideString Lemma(const WideString& ANormal, const TLanguageTools& ATools) const;
  std::vector<WideString> HunspellLemmas(const WideString& ANormal, const TLanguageTools& ATools) const;
  bool IsLemma(const WideString& AWord, const TLanguageTools& ATools) const;
  WideString StemOf(const WideString& AWord, const TLanguageTools& ATools) const;
  WideString EnglishSingular(const WideString& ANormal) const;
  WideString RussianBareFormLemma(const WideString& ALemma) const;

  TLanguageTools FRussian;
  TLanguageTools FEnglish;
};
