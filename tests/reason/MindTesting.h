// Meanings made by hand, as the reader would give them, and a mind over a
// knowledge source for each test. The source comes from a provider, so that
// the same tests run on every store that answers the knowledge operations.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "unChatMind.h"
#include "unStrings.h"

// "кошки|кошка|кошк": a word as written, its lemma and stem; a part left
// out repeats the one before; "|" is a word with nothing known of it. Words
// are separated by blanks.
TTerm Term(std::u16string_view AWords);

TMeaning Says(TLanguage ALanguage, std::u16string_view ASubject, TRelation ARelation, std::u16string_view AObject,
              bool ANegated = false);
TMeaning AsksIf(TLanguage ALanguage, std::u16string_view ASubject, TRelation ARelation, std::u16string_view AObject);
// A question or small talk about ASubject (none for small talk).
TMeaning Asks(TIntent AIntent, TLanguage ALanguage, std::u16string_view ASubject = u"");
// "Нет, X — не Y, а Z" (without Z: "Нет, X — не Y").
TMeaning Corrects(TLanguage ALanguage, std::u16string_view ASubject, TRelation ARelation, std::u16string_view AWrong,
                  std::u16string_view ARight);
TMeaning Forgets(TLanguage ALanguage, std::u16string_view ASubject, TRelation ARelation, std::u16string_view AObject,
                 bool ANegated = false);

struct TSourceProvider {
  const char* Name;
  std::function<TOwnedFreim<TAISource>()> Make;
  friend void PrintTo(const TSourceProvider& AProvider, std::ostream* AStream) { *AStream << AProvider.Name; }
};

class MindTest : public testing::TestWithParam<TSourceProvider> {
 protected:
  void SetUp() override;

  // The mind's reply to AMeaning, said by ASpeaker a minute after the line
  // before.
  WideString Tell(const TMeaning& AMeaning, std::u16string_view AText = u"", std::u16string_view ASpeaker = u"Иван");
  // The moment of the next line, as replies write it.
  WideString NextWhen() const;
  // How many fact frames of ARelation the source holds about ASubject,
  // retracted ones too.
  size_t FactFrames(TLanguage ALanguage, std::u16string_view ASubject, TRelation ARelation);
  int64_t ConceptId(TLanguage ALanguage, std::u16string_view ATerm);

  static const TLineReader& Reader();

  TOwnedFreim<TAISource> Source;
  std::unique_ptr<TChatMind> Mind;
  TDateTime Clock = 0;
};

// The providers every mind test runs on.
std::vector<TSourceProvider> SourceProviders();
std::string ProviderName(const testing::TestParamInfo<TSourceProvider>& AInfo);

#define VX_MIND_TESTS(Suite) INSTANTIATE_TEST_SUITE_P(Stores, Suite, testing::ValuesIn(SourceProviders()), ProviderName)

// Replies are wide texts: the matchers say what they hold in UTF-8.
MATCHER_P(HasText, APart, "has the text " + WideToUtf8(APart)) {
  *result_listener << "the reply is " << WideToUtf8(arg);
  return arg.find(APart) != WideString::npos;
}
MATCHER_P(StartsWithText, AStart, "starts with " + WideToUtf8(AStart)) {
  *result_listener << "the reply is " << WideToUtf8(arg);
  return arg.starts_with(AStart);
}

inline constexpr TLanguage Ru = TLanguage::Russian;
inline constexpr TLanguage En = TLanguage::English;
