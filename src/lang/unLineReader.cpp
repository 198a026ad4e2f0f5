/*
 * Turns one chat line into a TMeaning. Read screens out blank and overlong lines and turns any
 * std::exception into Unreadable. ReadWords tokenises the line, expands contractions, looks up
 * each word's forms, collects the non-stop words and strips the final marks. It then tries small
 * talk, the forms of the line's language and last those of the other language. Language and the
 * mentioned words are set whichever form matched.
 */
#include "unLineReader.h"

#include <algorithm>
#include <exception>

#include "unContractions.h"
#include "unEnglishForms.h"
#include "unLineTokens.h"
#include "unRussianForms.h"
#include "unSmallTalk.h"
#include "unStopWords.h"
#include "unTextNormal.h"
#include "unWordForms.h"

namespace {

using TKind = TLineToken::TKind;

// Longer lines are no chat lines the forms could read; they are refused
// before any dictionary work, so a pasted page costs nothing.
constexpr size_t MaxLineLength = 1000;
// Past this many words tokenising stops; such a line keeps its first 60 words but is matched
// against no form.
constexpr size_t MaxWords = 60;

bool IsBlank(std::u16string_view ALine) {
  // An empty line is blank too, since all_of is true over no characters. U+2000 to U+200B takes in
  // the typographic spaces and the zero-width space.
  return std::all_of(ALine.begin(), ALine.end(), [](char16_t ACharacter) {
    return ACharacter == u' ' || ACharacter == u'\t' || ACharacter == u'\r' || ACharacter == u'\n' ||
           ACharacter == u'\u00A0' || ACharacter == u'\u3000' || (ACharacter >= u'\u2000' && ACharacter <= u'\u200B');
  });
}

bool IsFinalMark(const TReadToken& AToken) { return AToken.Kind == TKind::End || AToken.Kind == TKind::Question; }

// A mark the forms never use (brackets, markup, ";"), or a sentence end
// inside the line.
bool HasForeignMark(std::span<const TReadToken> ATokens) {
  return std::any_of(ATokens.begin(), ATokens.end(),
                     [](const TReadToken& AToken) { return AToken.Kind == TKind::Other || IsFinalMark(AToken); });
}

}  // namespace

TLineReader::TLineReader() : FWordForms(std::make_unique<TWordForms>()) {}

TLineReader::~TLineReader() = default;

TMeaning TLineReader::Read(std::u16string_view ALine) const {
  try {
    // The blank test comes first, so a line of 2,000 spaces is Empty, not Unreadable.
    if (IsBlank(ALine)) return MeaningOf(TIntent::Empty);
    if (ALine.size() > MaxLineLength) {
      TMeaning meaning = MeaningOf(TIntent::Unreadable);
      meaning.Language = LanguageOfLetters(ALine.substr(0, MaxLineLength));
      return meaning;
    }
    return ReadWords(ALine);
  } catch (const std::exception&) {
    // Language keeps its default, Russian, and Words stay empty here.
    return MeaningOf(TIntent::Unreadable);
  }
}

TMeaning TLineReader::ReadWords(std::u16string_view ALine) const {
  const TLanguage language = LanguageOfLetters(ALine);
  std::vector<TReadToken> tokens;
  size_t words = 0;
  bool cut = false;
  for (TLineToken& token : WithoutContractions(LineTokens(ALine))) {
    TReadToken read{token.Kind, {}};
    if (token.Kind == TKind::Word) {
      // A longer line names its first words and is read no further.
      cut = ++words > MaxWords;
      if (cut) break;
      read.Word = FWordForms->Word(token.Text);
    } else {
      // A mark's text fills every form of its word, so later code may read any field of any token.
      read.Word.Written = read.Word.Normal = read.Word.Lemma = read.Word.Stem = read.Word.Shown = token.Text;
    }
    tokens.push_back(std::move(read));
  }
  std::vector<TWord> mentioned;
  for (const TReadToken& token : tokens)
    if (token.Kind == TKind::Word && !IsStopWord(token.Word)) mentioned.push_back(token.Word);

  TTokens line(tokens);
  bool question = false;
  // Strips every trailing ".", "!", "…" and "?": "Кошка — животное?!" ends with question true and
  // no marks left.
  while (!line.empty() && IsFinalMark(line.back())) {
    question = question || line.back().Kind == TKind::Question;
    line = line.first(line.size() - 1);
  }
  std::optional<TMeaning> meaning;
  // A final mark left inside the line, as in "Привет. Как дела", or any Other mark makes the line
  // Unreadable.
  if (!cut && !HasForeignMark(line)) {
    if (auto intent = SmallTalkOf(line)) meaning = MeaningOf(*intent);
    if (!meaning) meaning = language == TLanguage::Russian ? ReadRussian(line, question) : ReadEnglish(line, question);
    if (!meaning) meaning = language == TLanguage::Russian ? ReadEnglish(line, question) : ReadRussian(line, question);
  }
  TMeaning result = meaning ? std::move(*meaning) : MeaningOf(TIntent::Unreadable);
  result.Language = language;
  result.Words = std::move(mentioned);
  return result;
}
