// Reasoning through the mind, with meanings made by hand: inheritance,
// exceptions, cycles, the open world, forgetting, correcting and
// contradictions, and learning that adds nothing twice.
#include <gmock/gmock.h>

#include "MindTesting.h"

using testing::HasSubstr;
using testing::Not;

namespace {

constexpr TRelation IsA = TRelation::IsA;
constexpr TRelation Has = TRelation::Has;
constexpr TRelation Can = TRelation::Can;

class Reasoning : public MindTest {};
VX_MIND_TESTS(Reasoning);

TEST_P(Reasoning, IsAFollowsAnyDepthAndWhyGivesTheWholeChain) {
  const char16_t* chain[] = {u"сиамская кошка", u"кошка", u"млекопитающее", u"животное", u"организм"};
  for (size_t i = 0; i + 1 < std::size(chain); ++i) Tell(Says(Ru, chain[i], IsA, chain[i + 1]));
  EXPECT_EQ("Да, сиамская кошка — организм.", Tell(AsksIf(Ru, u"сиамская кошка", IsA, u"организм")));
  const std::string why = Tell(Asks(TIntent::AskWhy, Ru));
  EXPECT_THAT(why, HasSubstr("Потому что: сиамская кошка — кошка (Иван, 2026-12-17 07:50); кошка — млекопитающее"));
  EXPECT_THAT(why, HasSubstr("; млекопитающее — животное (Иван, 2026-12-17 07:52); животное — организм"));
  EXPECT_EQ("Да, млекопитающее — организм.", Tell(AsksIf(Ru, u"млекопитающее", IsA, u"организм")));
  EXPECT_EQ("Не знаю: мне об этом ничего не говорили.", Tell(AsksIf(Ru, u"млекопитающее", IsA, u"кошка")))
      << "is-a goes up only";
}

TEST_P(Reasoning, HasAndCanAreInheritedDownIsA) {
  Tell(Says(Ru, u"кошка", IsA, u"млекопитающее"));
  Tell(Says(Ru, u"млекопитающее", IsA, u"животное"));
  Tell(Says(Ru, u"животных|животное", Has, u"сердце"));
  Tell(Says(Ru, u"животные|животное", Can, u"дышать"));
  EXPECT_EQ("Да, у кошки есть сердце.", Tell(AsksIf(Ru, u"кошки|кошка", Has, u"сердце")));
  EXPECT_EQ("Да, кошка умеет дышать.", Tell(AsksIf(Ru, u"кошка", Can, u"дышать")));
  EXPECT_EQ("Кошка умеет дышать.", Tell(Asks(TIntent::AskWhatCan, Ru, u"кошка")));
  EXPECT_EQ("У кошки есть сердце.", Tell(Asks(TIntent::AskWhatHas, Ru, u"кошки|кошка")));
}

TEST_P(Reasoning, TheMostSpecificStatementWins) {
  Tell(Says(Ru, u"птицы|птица", Can, u"летать"));
  Tell(Says(Ru, u"пингвин", IsA, u"птица"));
  EXPECT_EQ("Понял: пингвин не умеет летать, хотя птица умеет летать.",
            Tell(Says(Ru, u"пингвины|пингвин", Can, u"летать", true)));
  Tell(Says(Ru, u"воробей", IsA, u"птица"));
  Tell(Says(Ru, u"императорский пингвин", IsA, u"пингвин"));
  const struct {
    const char16_t* Subject;
    const char* Expected;
  } cases[] = {
      {u"пингвин", "Нет, пингвин не умеет летать."},
      {u"воробей", "Да, воробей умеет летать."},
      {u"императорский пингвин", "Нет, императорский пингвин не умеет летать."},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Expected);
    EXPECT_EQ(row.Expected, Tell(AsksIf(Ru, row.Subject, Can, u"летать")));
  }
  EXPECT_EQ("Пингвин не умеет летать.", Tell(Asks(TIntent::AskWhatCan, Ru, u"пингвин")));
}

TEST_P(Reasoning, CyclesEndAndAnswerWhatTheyReach) {
  Tell(Says(En, u"hen", IsA, u"egg"));
  Tell(Says(En, u"egg", IsA, u"chicken"));
  Tell(Says(En, u"chicken", IsA, u"hen"));
  Tell(Says(En, u"chicken", Can, u"cluck"));
  Tell(Says(En, u"stone", IsA, u"thing"));
  EXPECT_EQ("Yes, an egg can cluck.", Tell(AsksIf(En, u"egg", Can, u"cluck")));
  EXPECT_THAT(Tell(AsksIf(En, u"hen", IsA, u"thing")), HasSubstr("I do not know"));
  EXPECT_THAT(Tell(Asks(TIntent::AskAbout, En, u"hen")), HasSubstr("it is an egg and a chicken; it can cluck"));
}

TEST_P(Reasoning, WithNothingKnownItSaysSoAndNeverNo) {
  Tell(Says(Ru, u"кошка", IsA, u"животное"));
  Tell(Says(Ru, u"рыба", Can, u"плавать"));
  Tell(Says(En, u"cat", IsA, u"animal"));
  const struct {
    TMeaning Question;
    const char* Expected;
  } cases[] = {
      {AsksIf(Ru, u"кошка", Can, u"плавать"), "Не знаю: мне об этом ничего не говорили."},
      {AsksIf(Ru, u"кошка", IsA, u"рыба"), "Не знаю: мне об этом ничего не говорили."},
      {AsksIf(Ru, u"кошки|кошка", Has, u"лапы"), "Не знаю: мне об этом ничего не говорили."},
      {AsksIf(Ru, u"зебра", IsA, u"животное"), "Я не знаю, что такое зебра. Что это?"},
      {Asks(TIntent::AskWhatIs, Ru, u"зебра"), "Я не знаю, что такое зебра. Что это?"},
      {Asks(TIntent::AskWhatCan, Ru, u"кошка"), "Я не знаю, что умеет кошка."},
      {Asks(TIntent::AskWhatHas, Ru, u"кошки|кошка"), "Я не знаю, что есть у кошки."},
      {Asks(TIntent::AskAbout, Ru, u"зебре|зебра"), "Я ничего не знаю о зебре."},
      {Asks(TIntent::AskWhatHas, En, u"cat"), "I do not know what a cat has."},
      {AsksIf(En, u"cat", Can, u"swim"), "I do not know: nobody has told me."},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Expected);
    EXPECT_EQ(row.Expected, Tell(row.Question));
  }
}

TEST_P(Reasoning, ForgettingRetractsOneStatementAndKeepsItAsHistory) {
  Tell(Says(Ru, u"кит", IsA, u"рыба"));
  Tell(Says(Ru, u"кит", IsA, u"животное"));
  EXPECT_EQ("Хорошо, забыл: кит — рыба.", Tell(Forgets(Ru, u"кит", IsA, u"рыба")));
  EXPECT_EQ("Кит — животное.", Tell(Asks(TIntent::AskWhatIs, Ru, u"кит")));
  EXPECT_THAT(Tell(AsksIf(Ru, u"кит", IsA, u"рыба")), HasSubstr("Не знаю"));
  EXPECT_EQ("Я этого и не знал: кит — рыба.", Tell(Forgets(Ru, u"кит", IsA, u"рыба")));
  EXPECT_EQ("Я этого и не знал: кит — не животное.", Tell(Forgets(Ru, u"кит", IsA, u"животное", true)));
  EXPECT_EQ(2u, FactFrames(Ru, u"кит", IsA)) << "nothing is removed";
  EXPECT_EQ("Понял: кит — рыба.", Tell(Says(Ru, u"кит", IsA, u"рыба"))) << "what is forgotten can be taught again";
  EXPECT_EQ(3u, FactFrames(Ru, u"кит", IsA));
}

TEST_P(Reasoning, CorrectionReplacesTheWrongStatement) {
  Tell(Says(Ru, u"кит", IsA, u"рыба"));
  EXPECT_EQ("Понял, исправил: кит — млекопитающее.", Tell(Corrects(Ru, u"кит", IsA, u"рыба", u"млекопитающее")));
  EXPECT_EQ("Кит — млекопитающее.", Tell(Asks(TIntent::AskWhatIs, Ru, u"кит")));
  EXPECT_EQ("Понял, исправил: кит — не рыба.", Tell(Corrects(Ru, u"кит", IsA, u"рыба", u"")));
  EXPECT_EQ("Нет, кит — не рыба.", Tell(AsksIf(Ru, u"кит", IsA, u"рыба")));
  EXPECT_EQ("Got it, corrected: a bat can fly.", Tell(Corrects(En, u"bat", Can, u"swim", u"fly")));
}

TEST_P(Reasoning, AContradictionIsPointedOutAndNotTaken) {
  Tell(Says(Ru, u"пингвин", Can, u"летать", true));
  EXPECT_EQ(
      "Это противоречит тому, что я знаю: пингвин не умеет летать (Иван, 2026-12-17 07:50). "
      "Если это неверно, скажите: «Забудь, что пингвин не умеет летать».",
      Tell(Says(Ru, u"пингвин", Can, u"летать")));
  EXPECT_EQ("Нет, пингвин не умеет летать.", Tell(AsksIf(Ru, u"пингвин", Can, u"летать")));
  EXPECT_EQ(1u, FactFrames(Ru, u"пингвин", Can));

  Tell(Says(En, u"whale", IsA, u"mammal"));
  Tell(Says(En, u"mammal", IsA, u"animal"));
  const std::string refused = Tell(Says(En, u"whale", IsA, u"animal", true));
  EXPECT_THAT(refused, HasSubstr("That contradicts what I know: a whale is a mammal (Иван, "));
  EXPECT_THAT(refused, HasSubstr("a mammal is an animal"));
  EXPECT_THAT(refused, HasSubstr("say: “Forget that a whale is a mammal”."));
  EXPECT_EQ("Yes, a whale is an animal.", Tell(AsksIf(En, u"whale", IsA, u"animal")));
}

TEST_P(Reasoning, TheSameStatementTwiceAddsNothing) {
  EXPECT_EQ("Понял: кошка — животное.", Tell(Says(Ru, u"кошка", IsA, u"животное")));
  const int64_t cat = ConceptId(Ru, u"кошка");
  EXPECT_EQ("Я это уже знаю: кошка — животное.", Tell(Says(Ru, u"кошки|кошка", IsA, u"животные|животное")));
  EXPECT_EQ(1u, FactFrames(Ru, u"кошка", IsA));
  EXPECT_EQ(cat, ConceptId(Ru, u"кошка"));
  EXPECT_NE(cat, ConceptId(En, u"кошка")) << "languages keep their own concepts";
}

TEST_P(Reasoning, AWordHunspellMissesReachesItsConceptByTheStem) {
  Tell(Says(Ru, u"воробей|воробей|вороб", IsA, u"птица"));
  EXPECT_EQ("Воробей — птица.", Tell(Asks(TIntent::AskWhatIs, Ru, u"воробьи|воробьи|вороб")));
  EXPECT_EQ("Я это уже знаю: воробей — птица.", Tell(Says(Ru, u"воробьи|воробьи|вороб", IsA, u"птица")));
  EXPECT_EQ(0, ConceptId(Ru, u"воробьи")) << "no second concept under the missed lemma";
}

}  // namespace
