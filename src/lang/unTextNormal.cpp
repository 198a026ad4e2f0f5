/*
 * Builds the comparison form of a word through QString: NFC, then lower case, then
 * letter-by-letter folding. It also classifies words and lines by counting Cyrillic and Latin
 * letters. AlphabetOf and LanguageOfLetters share one counter and differ only in how they judge
 * the two counts.
 */
#include "unTextNormal.h"

#include <QString>

#include "unQtStrings.h"

WideString NormalWord(std::u16string_view AWord) {
  WideString normal = FromQString(ToQString(AWord).normalized(QString::NormalizationForm_C).toLower());
  for (char16_t& letter : normal) {
    // The folding runs after toLower, so "Ё" has already become "ё" here. Each of these letters
    // fits in a single UTF-16 unit.
    if (letter == u'ё') letter = u'е';
    if (letter == u'\u2019' || letter == u'\u02BC') letter = u'\'';
  }
  return normal;
}

WideString TitleCase(std::u16string_view AWord) {
  const QString word = ToQString(AWord);
  if (word.isEmpty()) return {};
  return FromQString(word.left(1).toUpper() + word.mid(1));
}

namespace {

struct TLetterCount {
  size_t Cyrillic = 0;
  size_t Latin = 0;
};

TLetterCount CountLetters(std::u16string_view AText) {
  TLetterCount count;
  const QString text = ToQString(AText);
  for (QChar letter : text) {
    if (!letter.isLetter()) continue;
    if (letter.script() == QChar::Script_Cyrillic) ++count.Cyrillic;
    if (letter.script() == QChar::Script_Latin) ++count.Latin;
  }
  return count;
}

}  // namespace

TAlphabet AlphabetOf(std::u16string_view AWord) {
  const TLetterCount count = CountLetters(AWord);
  if (count.Cyrillic > 0 && count.Latin > 0) return TAlphabet::Mixed;
  if (count.Cyrillic > 0) return TAlphabet::Cyrillic;
  if (count.Latin > 0) return TAlphabet::Latin;
  return TAlphabet::None;
}

TLanguage LanguageOfLetters(std::u16string_view ALine) {
  const TLetterCount count = CountLetters(ALine);
  // A tie counts as Russian, and so does a line with no letters at all, since 0 >= 0.
  return count.Cyrillic >= count.Latin ? TLanguage::Russian : TLanguage::English;
}
