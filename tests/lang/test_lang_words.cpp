// Words with the real dictionaries: the forms of one word meet in one key,
// different words stay apart, and a line splits where a reader expects.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "unLineTokens.h"
#include "unStrings.h"
#include "unWordForms.h"

namespace {

std::string Utf8(std::u16string_view AText) { return WideToUtf8(AText); }

class WordFormsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { Forms = new TWordForms(); }
  static void TearDownTestSuite() {
    delete Forms;
    Forms = nullptr;
  }
  static TWordForms* Forms;
};

TWordForms* WordFormsTest::Forms = nullptr;

TEST_F(WordFormsTest, FormsOfOneWordShareTheLemma) {
  struct TCase {
    std::u16string_view Lemma;
    std::vector<std::u16string_view> Forms;
  };
  const TCase cases[] = {
      {u"кошка", {u"кошка", u"Кошки", u"кошке", u"кошку", u"кошкой", u"кошек", u"КОШКАМИ"}},
      {u"лев", {u"лев", u"львы", u"льва", u"льву", u"львом", u"львов", u"львам", u"львами"}},
      {u"медведь", {u"медведь", u"медведя", u"медведи", u"медведей"}},
      {u"белый", {u"белый", u"белого", u"белые", u"белым", u"белая"}},
      {u"собака", {u"собака", u"собакой", u"собаки", u"собак"}},
      {u"хвост", {u"хвост", u"хвоста", u"хвосты", u"хвостом"}},
      {u"крыло", {u"крыло", u"крылья", u"крыльев", u"крыльями"}},
      {u"пингвин", {u"пингвин", u"пингвины", u"пингвинов"}},
      {u"птица", {u"птица", u"птицы", u"птицей"}},
      {u"уметь", {u"умеет", u"умеют", u"умеешь"}},
      {u"мочь", {u"может", u"могут"}},
      {u"летать", {u"летать", u"летают", u"летает"}},
      {u"ежик", {u"ёжик", u"ежик", u"Ёжика"}},
      {u"орел", {u"орёл", u"орел", u"орла", u"орлы"}},
      {u"сталь", {u"сталь", u"стали"}},
      {u"москва", {u"Москва", u"москве", u"Москвой"}},
      {u"london", {u"London", u"london"}},
      {u"cat", {u"cat", u"cats", u"Cats", u"CAT"}},
      {u"animal", {u"animal", u"animals"}},
      {u"wing", {u"wing", u"wings"}},
      {u"wolf", {u"wolf", u"wolves"}},
      {u"fly", {u"fly", u"flies"}},
      {u"tail", {u"tail", u"tails"}},
      {u"thing", {u"thing", u"things"}},
  };
  for (const TCase& row : cases) {
    for (std::u16string_view form : row.Forms) {
      SCOPED_TRACE(Utf8(form));
      EXPECT_EQ(Utf8(Forms->Word(form).Lemma), Utf8(row.Lemma));
    }
  }
}

// Forms whose lemmas differ share the Snowball stem: the second key finds
// them ("воробьи" Hunspell keeps as it is).
TEST_F(WordFormsTest, SnowballStemIsTheSecondKey) {
  const std::vector<std::vector<std::u16string_view>> groups = {
      {u"воробей", u"воробьи", u"воробья"},
      {u"животное", u"животным", u"животные", u"животных"},
      {u"кошка", u"кошки", u"кошке"},
      {u"animal", u"animals"},
  };
  for (const auto& group : groups) {
    const std::string stem = Utf8(Forms->Word(group.front()).Stem);
    for (std::u16string_view form : group) {
      SCOPED_TRACE(Utf8(form));
      EXPECT_EQ(Utf8(Forms->Word(form).Stem), stem);
    }
  }
}

TEST_F(WordFormsTest, WordsNormalise) {
  const TWord word = Forms->Word(u"Ёжики");
  EXPECT_EQ(Utf8(word.Written), Utf8(u"Ёжики"));
  EXPECT_EQ(Utf8(word.Normal), Utf8(u"ежики"));
  // "й" written as "и" and a combining breve is one letter after NFC.
  EXPECT_EQ(Utf8(Forms->Word(u"мои\u0306").Normal), Utf8(u"мой"));
}

// Different words must not meet in one lemma, whatever the dictionaries
// list as a form of another ("рота" and "рот", "things" and "the").
TEST_F(WordFormsTest, DifferentWordsStayApart) {
  const std::pair<std::u16string_view, std::u16string_view> pairs[] = {
      {u"рота", u"рот"},  {u"почта", u"почет"}, {u"капля", u"капель"}, {u"стали", u"стать"}, {u"things", u"the"},
      {u"teeth", u"tee"}, {u"wings", u"w"},     {u"кошка", u"кошкa"},  {u"лев", u"лево"},    {u"крыло", u"крыть"},
  };
  for (const auto& [one, other] : pairs) {
    SCOPED_TRACE(Utf8(one) + " / " + Utf8(other));
    EXPECT_NE(Utf8(Forms->Word(one).Lemma), Utf8(Forms->Word(other).Lemma));
  }
}

// A word with a Latin look-alike letter ("кошкa", "cат") is its own word:
// its normal form is its lemma and its stem.
TEST_F(WordFormsTest, MixedAlphabetsKeepTheirNormalForm) {
  for (std::u16string_view written : {u"кошкa", u"Кошкa", u"cат", u"мышь\u0061"}) {
    SCOPED_TRACE(Utf8(written));
    const TWord word = Forms->Word(written);
    EXPECT_EQ(word.Lemma, word.Normal);
    EXPECT_EQ(word.Stem, word.Normal);
  }
  EXPECT_NE(Forms->Word(u"кошкa").Stem, Forms->Word(u"кошка").Stem);
}

bool LibraryLoaded(const char* AFileName) {
  void* handle = dlopen(AFileName, RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// Run by WordFormsLibraries in a fresh start of this program, where no
// dictionary has been made yet.
TEST(WordFormsLibrariesChild, LoadWithTheFirstDictionary) {
  const char* const libraries[] = {"libhunspell-1.7.so.0", "libstemmer.so.0d"};
  for (const char* library : libraries) EXPECT_FALSE(LibraryLoaded(library)) << library << " before any dictionary";
  const TWordForms forms;
  for (const char* library : libraries) EXPECT_TRUE(LibraryLoaded(library)) << library;
}

// A program that reads no words never loads Hunspell or libstemmer: the
// first dictionary made loads them.
TEST(WordFormsLibraries, LoadWithTheFirstDictionary) {
  if (InChildSuite()) GTEST_SKIP() << "parent side only";
  EXPECT_EQ(RunChildSuite(ExecutablePath(), "WordFormsLibrariesChild"), 0);
}

TEST(LineTokensTest, SplitsAtWordBoundariesAndKeepsHyphenatedWords) {
  using TKind = TLineToken::TKind;
  struct TCase {
    std::u16string_view Line;
    std::vector<std::u16string_view> Texts;
  };
  const TCase cases[] = {
      {u"Кто-то  сказал: «кошка»!", {u"Кто-то", u"сказал", u":", u"кошка", u"!"}},
      {u"Кошка — это животное", {u"Кошка", u"—", u"это", u"животное"}},
      {u"Кошка - животное", {u"Кошка", u"-", u"животное"}},
      {u"Кошка-животное", {u"Кошка-животное"}},
      {u"A cat isn't a dog.", {u"A", u"cat", u"isn't", u"a", u"dog", u"."}},
      {u"It’s a bird?", {u"It’s", u"a", u"bird", u"?"}},
      {u"северо-северо-запад", {u"северо-северо-запад"}},
      {u"<b>кошка</b>", {u"<", u"b", u">", u"кошка", u"<", u"/", u"b", u">"}},
      {u"", {}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(Utf8(row.Line));
    std::vector<std::string> texts;
    for (const TLineToken& token : LineTokens(row.Line)) texts.push_back(Utf8(token.Text));
    std::vector<std::string> expected;
    for (std::u16string_view text : row.Texts) expected.push_back(Utf8(text));
    EXPECT_EQ(texts, expected);
  }
  const std::vector<TLineToken> tokens = LineTokens(u"Кошка — не собака, а зверь?");
  std::vector<TKind> kinds;
  for (const TLineToken& token : tokens) kinds.push_back(token.Kind);
  EXPECT_EQ(kinds, (std::vector<TKind>{TKind::Word, TKind::Dash, TKind::Word, TKind::Word, TKind::Comma, TKind::Word,
                                       TKind::Word, TKind::Question}));
}

}  // namespace
