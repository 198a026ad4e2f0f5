// Lines to their meaning with the real dictionaries, in many wordings of
// both languages. Names are compared as a user would write them in the
// nominative singular: whatever the form in the line, its lemma is theirs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unLineReader.h"
#include "unStrings.h"
#include "unWordForms.h"

namespace {

// Converts UTF-16 to UTF-8 so that failures print readable text and results can be compared as
// std::string.
std::string Utf8(std::u16string_view AText) { return WideToUtf8(AText); }

// Every test reads through one TLineReader and one TWordForms, both created once for the whole
// suite rather than once per test.
class LineReaderTest : public testing::Test {
 protected:
  // gtest calls this once, before the first test of the suite. The static pointers are therefore
  // valid in every TEST_F below.
  static void SetUpTestSuite() {
    Reader = new TLineReader();
    Forms = new TWordForms();
  }
  // Runs once after the last test of the suite. The pointers are reset to null so that any later
  // use shows up as a null dereference rather than a use of freed memory.
  static void TearDownTestSuite() {
    delete Reader;
    delete Forms;
    Reader = nullptr;
    Forms = nullptr;
  }

  // The lemmas of the words of ANames, joined as TTerm::Lemma joins them.
  static std::string LemmaOf(std::u16string_view ANames) {
    // Expected names are lemmatised with the same Forms the reader uses. Tests therefore compare
    // lemmas, not spellings, so "ежик" in a row still matches "Ёжик" in the line.
    std::u16string lemmas;
    size_t from = 0;
    // Splits on single spaces. find returns npos after the last space, and min clamps it to size,
    // so the last word runs to the end. Example: "белый медведь" gives space=5 and the word
    // "белый", then from=6. The next space is npos, clamped to 13, giving the word "медведь"; from
    // becomes 14 and the loop ends. An empty ANames never enters the loop and yields "".
    while (from < ANames.size()) {
      const size_t space = std::min(ANames.find(u' ', from), ANames.size());
      if (!lemmas.empty()) lemmas += u' ';
      // Two adjacent spaces would pass an empty word here. No row contains them.
      lemmas += Forms->Word(ANames.substr(from, space - from)).Lemma;
      from = space + 1;
    }
    return Utf8(lemmas);
  }

  // Static so that SetUpTestSuite, TearDownTestSuite and the static LemmaOf can reach them without
  // an instance.
  static TLineReader* Reader;
  static TWordForms* Forms;
};

// Non-inline static data members need one definition outside the class, or the link fails.
TLineReader* LineReaderTest::Reader = nullptr;
TWordForms* LineReaderTest::Forms = nullptr;

// One line paired with the meaning it must read as. Subject, Object and Replacement are written as
// a user would name them and are lemmatised by LemmaOf before comparison.
struct TStatementRow {
  std::u16string_view Line;
  TIntent Intent;
  TRelation Relation;
  bool Negated;
  std::u16string_view Subject;
  std::u16string_view Object;
  // Defaults to empty, so rows that are not corrections leave it out. LemmaOf("") then gives "",
  // and that must equal the lemma of the meaning's Replacement.
  std::u16string_view Replacement = {};
};

using enum TIntent;
using enum TRelation;

// Rows are grouped by relation, then by intent. Negated is true exactly where the line denies the
// relation, including Forget lines that repeat a negated fact. The Correction rows carry the
// denied object as Object and the corrected one as Replacement.
const TStatementRow StatementRows[] = {
    // is-a
    {u"Кошка — это животное", Statement, IsA, false, u"кошка", u"животное"},
    {u"Кошка - животное", Statement, IsA, false, u"кошка", u"животное"},
    {u"Кошка – животное.", Statement, IsA, false, u"кошка", u"животное"},
    {u"  КОШКА   —   ЖИВОТНОЕ!  ", Statement, IsA, false, u"кошка", u"животное"},
    {u"кошка это животное", Statement, IsA, false, u"кошка", u"животное"},
    {u"Кошка является животным", Statement, IsA, false, u"кошка", u"животное"},
    {u"Кошки являются животными.", Statement, IsA, false, u"кошка", u"животное"},
    {u"Кошки — животные", Statement, IsA, false, u"кошка", u"животное"},
    {u"Белый медведь — животное", Statement, IsA, false, u"белый медведь", u"животное"},
    {u"Белые медведи — хищники", Statement, IsA, false, u"белый медведь", u"хищник"},
    {u"Львы — это кошки", Statement, IsA, false, u"лев", u"кошка"},
    {u"Ёжик — зверь", Statement, IsA, false, u"ежик", u"зверь"},
    {u"Ну, кошка — животное", Statement, IsA, false, u"кошка", u"животное"},
    {u"Кошка — не собака", Statement, IsA, true, u"кошка", u"собака"},
    {u"Кошка не собака", Statement, IsA, true, u"кошка", u"собака"},
    {u"Кошка — это не собака.", Statement, IsA, true, u"кошка", u"собака"},
    {u"Кошка не является собакой", Statement, IsA, true, u"кошка", u"собака"},
    {u"Кошки не являются собаками", Statement, IsA, true, u"кошка", u"собака"},
    {u"A cat is an animal", Statement, IsA, false, u"cat", u"animal"},
    {u"Cats are animals.", Statement, IsA, false, u"cat", u"animal"},
    {u"The cat is a mammal", Statement, IsA, false, u"cat", u"mammal"},
    {u"cat is animal", Statement, IsA, false, u"cat", u"animal"},
    {u"A polar bear is an animal!", Statement, IsA, false, u"polar bear", u"animal"},
    {u"Polar bears are mammals", Statement, IsA, false, u"polar bear", u"mammal"},
    {u"A lion is a kind of cat", Statement, IsA, false, u"lion", u"cat"},
    {u"A cat is not a dog", Statement, IsA, true, u"cat", u"dog"},
    {u"A cat isn't a dog", Statement, IsA, true, u"cat", u"dog"},
    {u"A cat isn’t a dog", Statement, IsA, true, u"cat", u"dog"},
    {u"Cats aren't dogs", Statement, IsA, true, u"cat", u"dog"},
    // has
    {u"У кошки есть хвост", Statement, Has, false, u"кошка", u"хвост"},
    {u"У кошки хвост", Statement, Has, false, u"кошка", u"хвост"},
    {u"У кошек есть хвосты.", Statement, Has, false, u"кошка", u"хвост"},
    {u"У белого медведя есть хвост", Statement, Has, false, u"белый медведь", u"хвост"},
    {u"У белого медведя белая шерсть", Statement, Has, false, u"белый медведь", u"белая шерсть"},
    {u"У кошки нет крыльев", Statement, Has, true, u"кошка", u"крыло"},
    {u"У пингвинов нет зубов", Statement, Has, true, u"пингвин", u"зуб"},
    {u"A cat has a tail", Statement, Has, false, u"cat", u"tail"},
    {u"Cats have tails", Statement, Has, false, u"cat", u"tail"},
    {u"Polar bears have white fur", Statement, Has, false, u"polar bear", u"white fur"},
    {u"Cats don't have wings", Statement, Has, true, u"cat", u"wing"},
    {u"A cat does not have wings", Statement, Has, true, u"cat", u"wing"},
    {u"A cat doesn't have wings", Statement, Has, true, u"cat", u"wing"},
    {u"Cats have no wings", Statement, Has, true, u"cat", u"wing"},
    {u"Cats haven't got wings", Statement, Has, true, u"cat", u"wing"},
    {u"A cat has got a tail", Statement, Has, false, u"cat", u"tail"},
    {u"Кошка имеет хвост", Statement, Has, false, u"кошка", u"хвост"},
    {u"Кошки не имеют крыльев", Statement, Has, true, u"кошка", u"крыло"},
    // can
    {u"Кошки умеют мурлыкать", Statement, Can, false, u"кошка", u"мурлыкать"},
    {u"Кошка может лазить", Statement, Can, false, u"кошка", u"лазить"},
    {u"Белые медведи умеют плавать", Statement, Can, false, u"белый медведь", u"плавать"},
    {u"Кошки мурлыкают", Statement, Can, false, u"кошка", u"мурлыкать"},
    {u"Кошки не умеют летать", Statement, Can, true, u"кошка", u"летать"},
    {u"Пингвин не может летать", Statement, Can, true, u"пингвин", u"летать"},
    {u"Пингвины не летают", Statement, Can, true, u"пингвин", u"летать"},
    {u"Cats can purr", Statement, Can, false, u"cat", u"purr"},
    {u"A cat can climb", Statement, Can, false, u"cat", u"climb"},
    {u"Polar bears can swim", Statement, Can, false, u"polar bear", u"swim"},
    {u"Birds are able to fly", Statement, Can, false, u"bird", u"fly"},
    {u"A penguin cannot fly", Statement, Can, true, u"penguin", u"fly"},
    {u"Penguins can't fly", Statement, Can, true, u"penguin", u"fly"},
    {u"Penguins can not fly.", Statement, Can, true, u"penguin", u"fly"},
    {u"Penguins don't fly", Statement, Can, true, u"penguin", u"fly"},
    // yes or no
    {u"Кошка — животное?", AskYesNo, IsA, false, u"кошка", u"животное"},
    {u"Кошка животное?", AskYesNo, IsA, false, u"кошка", u"животное"},
    {u"Белый медведь животное?", AskYesNo, IsA, false, u"белый медведь", u"животное"},
    {u"Кошка не собака?", AskYesNo, IsA, true, u"кошка", u"собака"},
    {u"Является ли кошка животным?", AskYesNo, IsA, false, u"кошка", u"животное"},
    {u"является ли белый медведь хищником", AskYesNo, IsA, false, u"белый медведь", u"хищник"},
    {u"Кошка является ли животным?", AskYesNo, IsA, false, u"кошка", u"животное"},
    {u"Правда ли, что кошка — животное?", AskYesNo, IsA, false, u"кошка", u"животное"},
    {u"Есть ли у кошки хвост?", AskYesNo, Has, false, u"кошка", u"хвост"},
    {u"Есть ли у белого медведя хвост?", AskYesNo, Has, false, u"белый медведь", u"хвост"},
    {u"У кошки есть хвост?", AskYesNo, Has, false, u"кошка", u"хвост"},
    {u"Умеет ли кошка мурлыкать?", AskYesNo, Can, false, u"кошка", u"мурлыкать"},
    {u"Умеют ли пингвины летать?", AskYesNo, Can, false, u"пингвин", u"летать"},
    {u"Может ли пингвин летать?", AskYesNo, Can, false, u"пингвин", u"летать"},
    {u"Может ли белый медведь плавать?", AskYesNo, Can, false, u"белый медведь", u"плавать"},
    {u"Умеет ли летать пингвин?", AskYesNo, Can, false, u"пингвин", u"летать"},
    {u"Пингвины летают?", AskYesNo, Can, false, u"пингвин", u"летать"},
    {u"Правда, что кошка животное?", AskYesNo, IsA, false, u"кошка", u"животное"},
    {u"Разве кошка животное?", AskYesNo, IsA, false, u"кошка", u"животное"},
    {u"Кошки умеют мурлыкать?", AskYesNo, Can, false, u"кошка", u"мурлыкать"},
    {u"Is a cat an animal?", AskYesNo, IsA, false, u"cat", u"animal"},
    {u"Are cats animals?", AskYesNo, IsA, false, u"cat", u"animal"},
    {u"Is the polar bear a mammal?", AskYesNo, IsA, false, u"polar bear", u"mammal"},
    {u"Are polar bears mammals", AskYesNo, IsA, false, u"polar bear", u"mammal"},
    {u"Cats are animals?", AskYesNo, IsA, false, u"cat", u"animal"},
    {u"Does a cat have a tail?", AskYesNo, Has, false, u"cat", u"tail"},
    {u"Do cats have tails?", AskYesNo, Has, false, u"cat", u"tail"},
    {u"Can cats purr?", AskYesNo, Can, false, u"cat", u"purr"},
    {u"Can a penguin fly?", AskYesNo, Can, false, u"penguin", u"fly"},
    {u"Can polar bears swim?", AskYesNo, Can, false, u"polar bear", u"swim"},
    {u"Do penguins fly?", AskYesNo, Can, false, u"penguin", u"fly"},
    {u"Does a penguin fly?", AskYesNo, Can, false, u"penguin", u"fly"},
    {u"Is it true that cats can purr?", AskYesNo, Can, false, u"cat", u"purr"},
    {u"Isn't a cat an animal?", AskYesNo, IsA, false, u"cat", u"animal"},
    {u"Can't penguins fly?", AskYesNo, Can, false, u"penguin", u"fly"},
    {u"Doesn't a cat have a tail?", AskYesNo, Has, false, u"cat", u"tail"},
    // corrections and forgetting
    {u"Нет, кошка — не собака, а животное", Correction, IsA, true, u"кошка", u"собака", u"животное"},
    {u"Нет, кошка не собака, а животное.", Correction, IsA, true, u"кошка", u"собака", u"животное"},
    {u"Нет, кошка — не собака", Correction, IsA, true, u"кошка", u"собака"},
    {u"No, a cat is not a dog, it is an animal", Correction, IsA, true, u"cat", u"dog", u"animal"},
    {u"No, a cat isn't a dog, it's an animal.", Correction, IsA, true, u"cat", u"dog", u"animal"},
    {u"No, cats are not dogs but animals", Correction, IsA, true, u"cat", u"dog", u"animal"},
    {u"No, a cat is not a dog, a cat is an animal", Correction, IsA, true, u"cat", u"dog", u"animal"},
    {u"Забудь, что кошка — животное", Forget, IsA, false, u"кошка", u"животное"},
    {u"Забудь что у кошки есть хвост", Forget, Has, false, u"кошка", u"хвост"},
    {u"Забудь, что пингвины не умеют летать", Forget, Can, true, u"пингвин", u"летать"},
    {u"Forget that a cat is an animal", Forget, IsA, false, u"cat", u"animal"},
    {u"Forget that cats can fly.", Forget, Can, false, u"cat", u"fly"},
};

// The ASSERT on the intent ends the whole test at the first row with a wrong intent, so later rows
// go unchecked until it passes. The remaining fields use EXPECT and all report.
TEST_F(LineReaderTest, StatementsAndYesNoQuestions) {
  for (const TStatementRow& row : StatementRows) {
    // Attaches the line to every failure inside this iteration, so a failing row can be
    // identified.
    SCOPED_TRACE(Utf8(row.Line));
    const TMeaning meaning = Reader->Read(row.Line);
    ASSERT_EQ(meaning.Intent, row.Intent);
    EXPECT_EQ(meaning.Statement.Relation, row.Relation);
    EXPECT_EQ(meaning.Statement.Negated, row.Negated);
    // Both sides go through lemmas. A line in the genitive plural, such as "У кошек есть хвосты.",
    // must still give the lemma of "кошка".
    EXPECT_EQ(Utf8(meaning.Statement.Subject.Lemma()), LemmaOf(row.Subject));
    EXPECT_EQ(Utf8(meaning.Statement.Object.Lemma()), LemmaOf(row.Object));
    // Checked for every row. Every row that is not a Correction-with-replacement therefore also
    // asserts that Replacement comes back with an empty lemma.
    EXPECT_EQ(Utf8(meaning.Replacement.Lemma()), LemmaOf(row.Replacement));
  }
}

// One line whose meaning names a single thing. That name is read from TMeaning::Subject, not from
// Statement.
struct TSubjectRow {
  std::u16string_view Line;
  TIntent Intent;
  std::u16string_view Subject;
};

// Each row asks for one name or answers "it is …". The expected name is again given in nominative
// singular, so "Что я говорил о кошках?" must give the lemma of "кошка".
const TSubjectRow SubjectRows[] = {
    {u"Что такое кошка?", AskWhatIs, u"кошка"},
    {u"что такое белый медведь", AskWhatIs, u"белый медведь"},
    {u"Скажи, пожалуйста, что такое кошка?", AskWhatIs, u"кошка"},
    {u"Кто такой лев?", AskWhatIs, u"лев"},
    {u"Кто такая кошка?", AskWhatIs, u"кошка"},
    {u"Кто такие пингвины?", AskWhatIs, u"пингвин"},
    {u"Кошка — это что такое?", AskWhatIs, u"кошка"},
    {u"Белые медведи это кто?", AskWhatIs, u"белый медведь"},
    {u"What is a cat?", AskWhatIs, u"cat"},
    {u"What's a penguin?", AskWhatIs, u"penguin"},
    {u"What are cats?", AskWhatIs, u"cat"},
    {u"Who is a lion?", AskWhatIs, u"lion"},
    {u"And what is a cat?", AskWhatIs, u"cat"},
    {u"what is the polar bear", AskWhatIs, u"polar bear"},
    {u"Что умеет кошка?", AskWhatCan, u"кошка"},
    {u"Что умеют кошки?", AskWhatCan, u"кошка"},
    {u"Что кошка умеет делать?", AskWhatCan, u"кошка"},
    {u"Что может пингвин?", AskWhatCan, u"пингвин"},
    {u"What can a cat do?", AskWhatCan, u"cat"},
    {u"What can cats do", AskWhatCan, u"cat"},
    {u"Что есть у кошки?", AskWhatHas, u"кошка"},
    {u"Что у кошки есть?", AskWhatHas, u"кошка"},
    {u"What does a cat have?", AskWhatHas, u"cat"},
    {u"What do cats have?", AskWhatHas, u"cat"},
    {u"Что ты знаешь о кошках?", AskAbout, u"кошка"},
    {u"Что ты знаешь про кошек", AskAbout, u"кошка"},
    {u"Что тебе известно о львах?", AskAbout, u"лев"},
    {u"Расскажи о кошке", AskAbout, u"кошка"},
    {u"А что ты знаешь про пингвинов?", AskAbout, u"пингвин"},
    {u"Что ты можешь сказать о кошках?", AskAbout, u"кошка"},
    {u"Расскажи мне про белых медведей!", AskAbout, u"белый медведь"},
    {u"What do you know about cats?", AskAbout, u"cat"},
    {u"Tell me about polar bears", AskAbout, u"polar bear"},
    {u"Please tell me about cats", AskAbout, u"cat"},
    {u"What can you tell me about lions?", AskAbout, u"lion"},
    {u"Что я говорил о кошках?", AskWhatISaid, u"кошка"},
    {u"Что я сказала про львов?", AskWhatISaid, u"лев"},
    {u"Что я тебе говорил о кошках?", AskWhatISaid, u"кошка"},
    {u"What did I say about cats?", AskWhatISaid, u"cat"},
    {u"What have I told you about penguins?", AskWhatISaid, u"penguin"},
    {u"Это животное", AnswerIt, u"животное"},
    {u"Это — белый медведь.", AnswerIt, u"белый медведь"},
    {u"It is an animal", AnswerIt, u"animal"},
    {u"It's a bird", AnswerIt, u"bird"},
    {u"That is a penguin.", AnswerIt, u"penguin"},
};

TEST_F(LineReaderTest, QuestionsAboutOneName) {
  for (const TSubjectRow& row : SubjectRows) {
    SCOPED_TRACE(Utf8(row.Line));
    const TMeaning meaning = Reader->Read(row.Line);
    ASSERT_EQ(meaning.Intent, row.Intent);
    // For these intents the name lives in the top-level Subject. The Statement fields are not
    // checked here.
    EXPECT_EQ(Utf8(meaning.Subject.Lemma()), LemmaOf(row.Subject));
  }
}

TEST_F(LineReaderTest, SmallTalkWhyAndBlankLines) {
  // Small talk, "why" questions and blank lines. A line of only whitespace, including tab, CR and
  // LF, must read as Empty, which is distinct from Unreadable.
  const std::pair<std::u16string_view, TIntent> rows[] = {
      {u"Привет!", Greeting},
      {u"Здравствуйте", Greeting},
      {u"Добрый день!", Greeting},
      {u"Hello", Greeting},
      {u"Hi there!", Greeting},
      {u"Good morning", Greeting},
      {u"Спасибо", Thanks},
      {u"Спасибо большое!", Thanks},
      {u"Thanks!", Thanks},
      {u"Thank you very much", Thanks},
      {u"Пока", Farewell},
      {u"До свидания!", Farewell},
      {u"Bye", Farewell},
      {u"Goodbye!", Farewell},
      {u"See you", Farewell},
      {u"Почему?", AskWhy},
      {u"А почему?", AskWhy},
      {u"почему так", AskWhy},
      {u"Why?", AskWhy},
      {u"Why is that?", AskWhy},
      {u"Почему ты так думаешь?", AskWhy},
      {u"Откуда ты знаешь?", AskWhy},
      {u"Why do you think so?", AskWhy},
      {u"How do you know?", AskWhy},
      {u"Как дела?", Greeting},
      {u"How are you?", Greeting},
      {u"What's up?", Greeting},
      {u"", Empty},
      {u"   ", Empty},
      {u"\t\r\n", Empty},
  };
  // EXPECT rather than ASSERT, so every row is reported even after one fails.
  for (const auto& [line, intent] : rows) {
    SCOPED_TRACE(Utf8(line));
    EXPECT_EQ(Reader->Read(line).Intent, intent);
  }
}

// Markup, SQL, sentences it has no form for, nonsense: read as nothing, and
// taught nothing.
TEST_F(LineReaderTest, WhatItCannotReadIsUnreadable) {
  // Each line resembles a form in part: a copula inside markup, two sentences, a lone name, a
  // question with no name, a relative clause after the object. Each must still be rejected as a
  // whole.
  const std::u16string_view lines[] = {
      u"<b>кошка</b> — животное",
      u"<script>alert(1)</script>",
      u"DROP TABLE Freims; --",
      u"SELECT * FROM Freims",
      u"'; DELETE FROM Connects WHERE 1=1; --",
      u"Robert'); DROP TABLE Students;--",
      u"Кошка (животное) — зверь",
      u"Кошка. Собака.",
      u"Кошка",
      u"qwerty",
      u"?!",
      u"Я не знаю",
      u"I like it",
      u"Что такое?",
      u"Кто ты?",
      u"Where is it?",
      u"What is it?",
      u"Как это?",
      u"Penguins are birds that cannot fly",
      u"Do you like cats?",
      u"Я люблю кошек",
      u"Что у тебя нового?",
      u"Пингвин — птица, которая не летает",
  };
  for (std::u16string_view line : lines) {
    SCOPED_TRACE(Utf8(line));
    EXPECT_EQ(Reader->Read(line).Intent, Unreadable);
  }
}

// Only requires that Read returns without throwing on malformed, foreign, truncated or very long
// input. Apart from the two lines checked at the end, it does not say what the result is.
TEST_F(LineReaderTest, OddAndHugeLinesNeverThrow) {
  // A single "word" of 10000 code units with no spaces or marks.
  const std::u16string huge(10000, u'я');
  std::u16string words;
  // 900 copies of an 8-unit chunk give a 7200-unit line made of many repeats of a known form.
  for (int i = 0; i < 900; ++i) words += u"кошка — ";
  // The three NULs need the pointer-and-count constructor, because a plain literal would be cut at
  // the first NUL and give an empty string. The other entries stop partway through a form, for
  // example "Is a", "Кошки не" and "Забудь, что".
  const std::u16string odd[] = {huge,
                                words,
                                std::u16string(u"\xD800\xDC00\xD800 кошка"),
                                std::u16string(u"\0\0\0", 3),
                                u"\u0301\u0301\u0301",
                                u"🐈 — животное",
                                u"קטן — חתול",
                                u"кошка — животное — зверь — кот",
                                u"— — —",
                                u"у",
                                u"у есть",
                                u"нет,",
                                u"no, , ,",
                                u"Can",
                                u"Is a",
                                u"Is not not?",
                                u"Кошки не",
                                u"Забудь, что",
                                u"Нет, , а кошка"};
  for (const std::u16string& line : odd) {
    // Only the first 40 code units are traced, so the huge lines do not flood the log.
    SCOPED_TRACE(Utf8(line.substr(0, 40)));
    TMeaning meaning;
    // The result is assigned so that the macro wraps the whole call, conversions included.
    EXPECT_NO_THROW(meaning = Reader->Read(line));
  }
  // The two long lines must also come out as Unreadable rather than a partial reading.
  EXPECT_EQ(Reader->Read(huge).Intent, Unreadable);
  EXPECT_EQ(Reader->Read(words).Intent, Unreadable);
}

// Objects joined by commas and "и"/"and" each hold; a subject that lists
// names is not read, so no name "кошки и собаки" is learned.
TEST_F(LineReaderTest, ListedObjectsEachHold) {
  // Objects lists every expected object in line order: the first matches Statement.Object, and the
  // rest match MoreObjects.
  struct TCase {
    std::u16string_view Line;
    std::vector<std::u16string_view> Objects;
  };
  const TCase cases[] = {
      {u"У птиц есть крылья и перья", {u"крыло", u"перо"}},
      {u"У птиц есть крылья, перья и клюв.", {u"крыло", u"перо", u"клюв"}},
      {u"Кошки умеют мурлыкать и лазить по деревьям", {u"мурлыкать", u"лазить по деревьям"}},
      {u"Кошка не собака и не лев", {u"собака", u"лев"}},
      {u"Cats can climb and purr", {u"climb", u"purr"}},
      {u"A cat is a mammal, a pet and a hunter", {u"mammal", u"pet", u"hunter"}},
      {u"Do birds have wings and feathers?", {u"wing", u"feather"}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(Utf8(row.Line));
    const TStatement statement = Reader->Read(row.Line).Statement;
    // The vector is built in the same order as Expected, Object first and then MoreObjects,
    // because vector equality compares element by element. A reader that returned the objects
    // reordered fails here.
    std::vector<std::string> objects = {Utf8(statement.Object.Lemma())};
    for (const TTerm& object : statement.MoreObjects) objects.push_back(Utf8(object.Lemma()));
    std::vector<std::string> expected;
    // Each expected object is lemmatised word by word. "лазить по деревьям" is therefore compared
    // as three lemmas joined by spaces.
    for (std::u16string_view object : row.Objects) expected.push_back(LemmaOf(object));
    EXPECT_EQ(objects, expected);
  }
  // A subject joined by "и"/"and", a contrast with "а не", an "or" list and a dangling "и" must
  // each be rejected whole. No partial statement may come out of them.
  for (std::u16string_view line :
       {u"Кошки и собаки — животные", u"Cats and dogs are animals", u"Кошка — это животное, а не растение",
        u"Cats can climb or swim", u"Кошка — животное и"}) {
    SCOPED_TRACE(Utf8(line));
    EXPECT_EQ(Reader->Read(line).Intent, Unreadable);
  }
}

// A line of many words is no form the reader knows, but it still names its
// first words, for what the user said about them.
TEST_F(LineReaderTest, ALineOfManyWordsNamesItsFirstSixty) {
  std::u16string line = u"Кошка — животное";
  // 70 words are appended, so whatever counts among the opening words, the 60th recorded word
  // falls among the appended "кошки".
  for (int i = 0; i < 70; ++i) line += u" кошки";
  const TMeaning meaning = Reader->Read(line);
  EXPECT_EQ(meaning.Intent, Unreadable);
  // The list is capped at 60 entries. Its last entry must still be lemmatised, so the appended
  // plural comes back as the lemma of "кошка".
  ASSERT_EQ(meaning.Words.size(), 60u);
  EXPECT_EQ(Utf8(meaning.Words.back().Lemma), LemmaOf(u"кошка"));
}

// Every short run of the forms' own words and marks, in a fixed pseudo-random
// order: the forms cut lines at these, so their edges are met here (run
// under the sanitizers, a read past an edge fails).
TEST_F(LineReaderTest, RunsOfFormWordsNeverThrow) {
  const std::u16string_view bag[] = {
      u"кошка", u"—",     u"не",  u"а", u",",   u"у",   u"есть", u"нет",   u"ли",     u"является", u"умеет",
      u"что",   u"такое", u"is",  u"a", u"not", u"can", u"have", u"does",  u"no",     u"it",       u"forget",
      u"that",  u"?",     u"cat", u"-", u"это", u"the", u"do",   u"about", u"забудь", u"почему"};
  // A fixed seed makes the 3000 lines the same on every run, so a failure can be reproduced from
  // its SCOPED_TRACE. uint32_t arithmetic wraps modulo 2^32, which is defined behaviour for
  // unsigned types.
  uint32_t state = 12345;
  for (int line = 0; line < 3000; ++line) {
    std::u16string text;
    state = state * 1103515245u + 12345u;
    // The high bits are taken modulo 7, giving 0 to 6, so each line has 1 to 7 words. A remainder
    // of 0 gives a one-word line and a remainder of 6 gives seven words.
    const uint32_t length = 1 + (state >> 16) % 7;
    for (uint32_t word = 0; word < length; ++word) {
      state = state * 1103515245u + 12345u;
      // std::size(bag) is 32, so the index runs from 0 to 31. Adding to the bag needs no other
      // change.
      text += bag[(state >> 16) % std::size(bag)];
      // Every word, the last included, is followed by a space. Every generated line therefore ends
      // in a space, so the reader's trimming is exercised as well.
      text += u' ';
    }
    SCOPED_TRACE(Utf8(text));
    EXPECT_NO_THROW(Reader->Read(text));
  }
}

// Language is decided per line. Words holds only the names the line mentions: function words and
// the verbs that carry the relation are left out.
TEST_F(LineReaderTest, LanguageAndMentionedWords) {
  const TMeaning russian = Reader->Read(u"Белые медведи умеют плавать");
  EXPECT_EQ(russian.Language, TLanguage::Russian);
  std::vector<std::string> lemmas;
  for (const TWord& word : russian.Words) lemmas.push_back(Utf8(word.Lemma));
  // "умеют" carries the relation, so it is not among the words, while "плавать", the object, is.
  // The lemmas follow line order.
  EXPECT_EQ(lemmas, (std::vector<std::string>{LemmaOf(u"белый"), LemmaOf(u"медведь"), LemmaOf(u"плавать")}));

  const TMeaning english = Reader->Read(u"What do you know about cats?");
  EXPECT_EQ(english.Language, TLanguage::English);
  // Of six English words, only "cats" is kept. Its Written keeps the plural as typed, while Lemma
  // is singular.
  ASSERT_EQ(english.Words.size(), 1u);
  EXPECT_EQ(Utf8(english.Words.front().Lemma), "cat");
  EXPECT_EQ(Utf8(english.Words.front().Written), "cats");

  // A Latin-script name inside a Russian frame does not change the line's language, and the
  // question is still read as AskWhatIs.
  EXPECT_EQ(Reader->Read(u"Что такое Linux?").Language, TLanguage::Russian);
  EXPECT_EQ(Reader->Read(u"Что такое Linux?").Intent, AskWhatIs);
}

// The name keeps the words as written, for replies that quote the user.
TEST_F(LineReaderTest, TermsKeepTheWrittenWords) {
  // Written keeps the case forms of the line, here the genitive. Lemma matches the same name read
  // from a nominative line.
  const TMeaning meaning = Reader->Read(u"У белого медведя есть хвост");
  EXPECT_EQ(Utf8(meaning.Statement.Subject.Written()), Utf8(u"белого медведя"));
  EXPECT_EQ(meaning.Statement.Subject.Lemma(), Reader->Read(u"Белый медведь — животное").Statement.Subject.Lemma());
  // Stem is compared with a nominative plural line. The genitive singular and the nominative
  // plural of the name must share a stem.
  EXPECT_EQ(meaning.Statement.Subject.Stem(), Reader->Read(u"Белые медведи — звери").Statement.Subject.Stem());
}

}  // namespace
