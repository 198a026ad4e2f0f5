// Reasoning through the mind, with meanings made by hand: inheritance,
// exceptions, cycles, the open world, forgetting, correcting and
// contradictions, and learning that adds nothing twice.
#include <gmock/gmock.h>

#include "MindTesting.h"

using testing::Not;

namespace {

// Short names for the three relation kinds, so each Says and AsksIf call below reads as subject,
// relation, object.
constexpr TRelation IsA = TRelation::IsA;
constexpr TRelation Has = TRelation::Has;
constexpr TRelation Can = TRelation::Can;

// The fixture adds nothing to MindTest, so every test here uses only its helpers (Tell, Says,
// AsksIf, Asks, FactFrames, ConceptId); being TEST_P, each test runs once for each parameter the
// suite is instantiated with.
class Reasoning : public MindTest {};
VX_MIND_TESTS(Reasoning);

// A five-name chain gives four is-a statements, so the first question needs three hops; AskWhy
// then explains that last answer by listing every link in order, each with the speaker and time it
// was told.
TEST_P(Reasoning, IsAFollowsAnyDepthAndWhyGivesTheWholeChain) {
  const char16_t* chain[] = {u"сиамская кошка", u"кошка", u"млекопитающее", u"животное", u"организм"};
  // The loop stops at size minus one so that chain[i + 1] stays in range: five names make four
  // statements.
  for (size_t i = 0; i + 1 < std::size(chain); ++i) Tell(Says(Ru, chain[i], IsA, chain[i + 1]));
  EXPECT_EQ(u"Да, сиамская кошка — организм.", Tell(AsksIf(Ru, u"сиамская кошка", IsA, u"организм")));
  const WideString why = Tell(Asks(TIntent::AskWhy, Ru));
  EXPECT_THAT(why, HasText(u"Потому что: сиамская кошка — кошка (Иван, 2026-12-17 07:50); кошка — млекопитающее"));
  EXPECT_THAT(why, HasText(u"; млекопитающее — животное (Иван, 2026-12-17 07:52); животное — организм"));
  EXPECT_EQ(u"Да, млекопитающее — организм.", Tell(AsksIf(Ru, u"млекопитающее", IsA, u"организм")));
  // Asking the chain downward finds no path, and the open world answers "don't know", never "no".
  EXPECT_EQ(u"Не знаю: мне об этом ничего не говорили.", Tell(AsksIf(Ru, u"млекопитающее", IsA, u"кошка")))
      << "is-a goes up only";
}

// Has and Can are stated on животное and must reach кошка through two is-a links; a subject such
// as "кошки|кошка" carries the spoken form and, after the bar, the lemma its concept is found by,
// and the answers inflect the subject ("у кошки").
TEST_P(Reasoning, HasAndCanAreInheritedDownIsA) {
  Tell(Says(Ru, u"кошка", IsA, u"млекопитающее"));
  Tell(Says(Ru, u"млекопитающее", IsA, u"животное"));
  Tell(Says(Ru, u"животных|животное", Has, u"сердце"));
  Tell(Says(Ru, u"животные|животное", Can, u"дышать"));
  EXPECT_EQ(u"Да, у кошки есть сердце.", Tell(AsksIf(Ru, u"кошки|кошка", Has, u"сердце")));
  EXPECT_EQ(u"Да, кошка умеет дышать.", Tell(AsksIf(Ru, u"кошка", Can, u"дышать")));
  EXPECT_EQ(u"Кошка умеет дышать.", Tell(Asks(TIntent::AskWhatCan, Ru, u"кошка")));
  EXPECT_EQ(u"У кошки есть сердце.", Tell(Asks(TIntent::AskWhatHas, Ru, u"кошки|кошка")));
}

// The trailing true makes the statement negative, as its reply shows; the reply also names the
// inherited positive fact it overrides.
TEST_P(Reasoning, TheMostSpecificStatementWins) {
  Tell(Says(Ru, u"птицы|птица", Can, u"летать"));
  Tell(Says(Ru, u"пингвин", IsA, u"птица"));
  EXPECT_EQ(u"Понял: пингвин не умеет летать, хотя птица умеет летать.",
            Tell(Says(Ru, u"пингвины|пингвин", Can, u"летать", true)));
  // Воробей inherits only from птица, while the emperor penguin sits below пингвин, so the nearer
  // negative must win over the farther positive from птица.
  Tell(Says(Ru, u"воробей", IsA, u"птица"));
  Tell(Says(Ru, u"императорский пингвин", IsA, u"пингвин"));
  const struct {
    const char16_t* Subject;
    const char16_t* Expected;
  } cases[] = {
      {u"пингвин", u"Нет, пингвин не умеет летать."},
      {u"воробей", u"Да, воробей умеет летать."},
      {u"императорский пингвин", u"Нет, императорский пингвин не умеет летать."},
  };
  for (const auto& row : cases) {
    // The expected answer is put into any failure message, so a failing row can be told apart.
    SCOPED_TRACE(WideToUtf8(row.Expected));
    EXPECT_EQ(row.Expected, Tell(AsksIf(Ru, row.Subject, Can, u"летать")));
  }
  // Only the winning negative is listed, not the inherited ability.
  EXPECT_EQ(u"Пингвин не умеет летать.", Tell(Asks(TIntent::AskWhatCan, Ru, u"пингвин")));
}

// hen, egg and chicken form an is-a loop, so the search must stop on its own; egg reaches
// chicken's "cluck" in one hop, the stone and thing pair is never reached from hen, and AskAbout
// on hen lists only egg and chicken as what it is.
TEST_P(Reasoning, CyclesEndAndAnswerWhatTheyReach) {
  Tell(Says(En, u"hen", IsA, u"egg"));
  Tell(Says(En, u"egg", IsA, u"chicken"));
  Tell(Says(En, u"chicken", IsA, u"hen"));
  Tell(Says(En, u"chicken", Can, u"cluck"));
  Tell(Says(En, u"stone", IsA, u"thing"));
  EXPECT_EQ(u"Yes, an egg can cluck.", Tell(AsksIf(En, u"egg", Can, u"cluck")));
  EXPECT_THAT(Tell(AsksIf(En, u"hen", IsA, u"thing")), HasText(u"I do not know"));
  EXPECT_THAT(Tell(Asks(TIntent::AskAbout, En, u"hen")), HasText(u"it is an egg and a chicken; it can cluck"));
}

// Each row is a different kind of gap: a missing fact between known concepts gives "nobody told
// me" (even кошка and рыба, both known, are not called different); an unknown subject such as
// зебра gets a question back; list questions name what is unknown; no row is ever answered "no".
TEST_P(Reasoning, WithNothingKnownItSaysSoAndNeverNo) {
  Tell(Says(Ru, u"кошка", IsA, u"животное"));
  Tell(Says(Ru, u"рыба", Can, u"плавать"));
  Tell(Says(En, u"cat", IsA, u"animal"));
  const struct {
    TMeaning Question;
    const char16_t* Expected;
  } cases[] = {
      {AsksIf(Ru, u"кошка", Can, u"плавать"), u"Не знаю: мне об этом ничего не говорили."},
      {AsksIf(Ru, u"кошка", IsA, u"рыба"), u"Не знаю: мне об этом ничего не говорили."},
      {AsksIf(Ru, u"кошки|кошка", Has, u"лапы"), u"Не знаю: мне об этом ничего не говорили."},
      {AsksIf(Ru, u"зебра", IsA, u"животное"), u"Я не знаю, что такое зебра. Что это?"},
      {Asks(TIntent::AskWhatIs, Ru, u"зебра"), u"Я не знаю, что такое зебра. Что это?"},
      {Asks(TIntent::AskWhatCan, Ru, u"кошка"), u"Я не знаю, что умеет кошка."},
      {Asks(TIntent::AskWhatHas, Ru, u"кошки|кошка"), u"Я не знаю, что есть у кошки."},
      {Asks(TIntent::AskAbout, Ru, u"зебре|зебра"), u"Я ничего не знаю о зебре."},
      {Asks(TIntent::AskWhatHas, En, u"cat"), u"I do not know what a cat has."},
      {AsksIf(En, u"cat", Can, u"swim"), u"I do not know: nobody has told me."},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(WideToUtf8(row.Expected));
    EXPECT_EQ(row.Expected, Tell(row.Question));
  }
}

// Forgetting one of two is-a facts leaves the other in place; forgetting it again, or forgetting a
// negative never said, is answered "didn't know".
TEST_P(Reasoning, ForgettingRetractsOneStatementAndKeepsItAsHistory) {
  Tell(Says(Ru, u"кит", IsA, u"рыба"));
  Tell(Says(Ru, u"кит", IsA, u"животное"));
  EXPECT_EQ(u"Хорошо, забыл: кит — рыба.", Tell(Forgets(Ru, u"кит", IsA, u"рыба")));
  EXPECT_EQ(u"Кит — животное.", Tell(Asks(TIntent::AskWhatIs, Ru, u"кит")));
  EXPECT_THAT(Tell(AsksIf(Ru, u"кит", IsA, u"рыба")), HasText(u"Не знаю"));
  EXPECT_EQ(u"Я этого и не знал: кит — рыба.", Tell(Forgets(Ru, u"кит", IsA, u"рыба")));
  EXPECT_EQ(u"Я этого и не знал: кит — не животное.", Tell(Forgets(Ru, u"кит", IsA, u"животное", true)));
  // The count is still the two stated facts: the retraction deletes no frame, and teaching the
  // fact again adds a third frame.
  EXPECT_EQ(2u, FactFrames(Ru, u"кит", IsA)) << "nothing is removed";
  EXPECT_EQ(u"Понял: кит — рыба.", Tell(Says(Ru, u"кит", IsA, u"рыба"))) << "what is forgotten can be taught again";
  EXPECT_EQ(3u, FactFrames(Ru, u"кит", IsA));
}

// A correction with a new object replaces the old statement; an empty new object turns it into a
// negative, so the next question gets "no" instead of "don't know"; the English correction
// succeeds even though "bat can swim" was never stated.
TEST_P(Reasoning, CorrectionReplacesTheWrongStatement) {
  Tell(Says(Ru, u"кит", IsA, u"рыба"));
  EXPECT_EQ(u"Понял, исправил: кит — млекопитающее.", Tell(Corrects(Ru, u"кит", IsA, u"рыба", u"млекопитающее")));
  EXPECT_EQ(u"Кит — млекопитающее.", Tell(Asks(TIntent::AskWhatIs, Ru, u"кит")));
  EXPECT_EQ(u"Понял, исправил: кит — не рыба.", Tell(Corrects(Ru, u"кит", IsA, u"рыба", u"")));
  EXPECT_EQ(u"Нет, кит — не рыба.", Tell(AsksIf(Ru, u"кит", IsA, u"рыба")));
  EXPECT_EQ(u"Got it, corrected: a bat can fly.", Tell(Corrects(En, u"bat", Can, u"swim", u"fly")));
}

// A statement against a stored negative is refused with that fact quoted and the forget phrase to
// use, and the frame count stays at one; in the English half the conflict is derived through
// mammal, so the refusal quotes both links.
TEST_P(Reasoning, AContradictionIsPointedOutAndNotTaken) {
  Tell(Says(Ru, u"пингвин", Can, u"летать", true));
  EXPECT_EQ(
      u"Это противоречит тому, что я знаю: пингвин не умеет летать (Иван, 2026-12-17 07:50). "
      u"Если это неверно, скажите: «Забудь, что пингвин не умеет летать».",
      Tell(Says(Ru, u"пингвин", Can, u"летать")));
  EXPECT_EQ(u"Нет, пингвин не умеет летать.", Tell(AsksIf(Ru, u"пингвин", Can, u"летать")));
  EXPECT_EQ(1u, FactFrames(Ru, u"пингвин", Can));

  Tell(Says(En, u"whale", IsA, u"mammal"));
  Tell(Says(En, u"mammal", IsA, u"animal"));
  const WideString refused = Tell(Says(En, u"whale", IsA, u"animal", true));
  EXPECT_THAT(refused, HasText(u"That contradicts what I know: a whale is a mammal (Иван, "));
  EXPECT_THAT(refused, HasText(u"a mammal is an animal"));
  EXPECT_THAT(refused, HasText(u"say: “Forget that a whale is a mammal”."));
  EXPECT_EQ(u"Yes, a whale is an animal.", Tell(AsksIf(En, u"whale", IsA, u"animal")));
}

// Other word forms with the same lemmas count as the same statement: no new frame and the same
// concept id, while the same lemma under En has its own concept.
TEST_P(Reasoning, TheSameStatementTwiceAddsNothing) {
  EXPECT_EQ(u"Понял: кошка — животное.", Tell(Says(Ru, u"кошка", IsA, u"животное")));
  const int64_t cat = ConceptId(Ru, u"кошка");
  EXPECT_EQ(u"Я это уже знаю: кошка — животное.", Tell(Says(Ru, u"кошки|кошка", IsA, u"животные|животное")));
  EXPECT_EQ(1u, FactFrames(Ru, u"кошка", IsA));
  EXPECT_EQ(cat, ConceptId(Ru, u"кошка"));
  EXPECT_NE(cat, ConceptId(En, u"кошка")) << "languages keep their own concepts";
}

// The question and the repeated statement use a different second part but the same third part, and
// both still reach the one concept; ConceptId of 0 for "воробьи" shows that no concept was filed
// under it.
TEST_P(Reasoning, AWordHunspellMissesReachesItsConceptByTheStem) {
  Tell(Says(Ru, u"воробей|воробей|вороб", IsA, u"птица"));
  EXPECT_EQ(u"Воробей — птица.", Tell(Asks(TIntent::AskWhatIs, Ru, u"воробьи|воробьи|вороб")));
  EXPECT_EQ(u"Я это уже знаю: воробей — птица.", Tell(Says(Ru, u"воробьи|воробьи|вороб", IsA, u"птица")));
  EXPECT_EQ(0, ConceptId(Ru, u"воробьи")) << "no second concept under the missed lemma";
}

}  // namespace
