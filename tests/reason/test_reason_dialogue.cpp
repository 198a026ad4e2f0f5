// Dialogues with the mind, line by line in both languages; "why" and "what
// did I say"; the dialogue kept as frames; small talk and nonsense; a store
// that cannot be reached.
#include <gmock/gmock.h>

#include "MemorySource.h"
#include "MindTesting.h"
#include "unKnowledgeKeys.h"


namespace {

// Short names for the three relations the dialogues use.
constexpr TRelation IsA = TRelation::IsA;
constexpr TRelation Has = TRelation::Has;
constexpr TRelation Can = TRelation::Can;

// One line of a dialogue and a piece its reply must contain.
struct TTurn {
  TMeaning Line;
  const char16_t* Reply;  // a part of the reply expected
};

class Dialogue : public MindTest {
 protected:
  // Says every line in order as ASpeaker; the trace gives the line's position and expected piece,
  // and a failing line does not stop the ones after it.
  void Run(const std::vector<TTurn>& ATurns, std::u16string_view ASpeaker) {
    for (size_t i = 0; i < ATurns.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "line " << i + 1 << ": " << WideToUtf8(ATurns[i].Reply));
      EXPECT_THAT(Tell(ATurns[i].Line, u"", ASpeaker), HasText(ATurns[i].Reply));
    }
  }
};
VX_MIND_TESTS(Dialogue);

TEST_P(Dialogue, InRussian) {
  // Lines are a minute apart from 07:50, so the third (the cat's tail) is stamped 07:52 and the
  // sixth (the sphinx is a cat) 07:55, as the "why" answer cites them; the sphinx's tail is never
  // said and comes through the cat. The hedgehog line opens a question that the next AnswerIt
  // closes, so a second AnswerIt finds nothing asked.
  Run(
      {
          {Asks(TIntent::Greeting, Ru), u"Здравствуйте!"},
          {Says(Ru, u"кошка", IsA, u"животное"), u"Понял: кошка — животное."},
          {Says(Ru, u"кошки|кошка", Has, u"хвост"), u"Понял: у кошки есть хвост."},
          {Says(Ru, u"кошки|кошка", Can, u"мурлыкать|мурлыкать"), u"Понял: кошка умеет мурлыкать."},
          {Says(Ru, u"белые|белый медведи|медведь", IsA, u"животные|животное"), u"Понял: белый медведь — животное."},
          {Says(Ru, u"сфинкс", IsA, u"кошка"), u"Понял: сфинкс — кошка."},
          {Says(Ru, u"сфинкса|сфинкс", Has, u"шерсти|шерсть", true), u"Понял: у сфинкса нет шерсти."},
          {AsksIf(Ru, u"сфинкса|сфинкс", Has, u"хвост"), u"Да, у сфинкса есть хвост."},
          {Asks(TIntent::AskWhy, Ru),
           u"Потому что: сфинкс — кошка (Иван, 2026-12-17 07:55); у кошки есть хвост (Иван, "
           u"2026-12-17 07:52)."},
          {AsksIf(Ru, u"сфинкса|сфинкс", Has, u"шерсть"), u"Нет, у сфинкса нет шерсти."},
          {Asks(TIntent::AskWhatHas, Ru, u"сфинкса|сфинкс"), u"У сфинкса есть хвост; нет шерсти."},
          {Asks(TIntent::AskWhatCan, Ru, u"сфинкс"), u"Сфинкс умеет мурлыкать."},
          {Asks(TIntent::AskAbout, Ru, u"сфинксе|сфинкс"),
           u"Сфинкс: это кошка, животное; умеет мурлыкать; есть хвост; нет шерсти."},
          {Asks(TIntent::AskWhatIs, Ru, u"ёж|еж"), u"Я не знаю, что такое еж. Что это?"},
          {Asks(TIntent::AnswerIt, Ru, u"животное"), u"Понял: еж — животное."},
          {Asks(TIntent::AnswerIt, Ru, u"птица"), u"Я ни о чём не спрашивал."},
          {Asks(TIntent::Thanks, Ru), u"Пожалуйста!"},
          {Asks(TIntent::Farewell, Ru), u"До свидания!"},
      },
      u"Иван");
}

// The AnswerIt about the sparrow is the ninth line, stamped 07:58; the penguin's negation
// overrides what birds can do, and once the cat's tail is forgotten the cat answer rests on
// nothing, which "why" then reports.
TEST_P(Dialogue, InEnglish) {
  Run(
      {
          {Asks(TIntent::Greeting, En), u"Hello!"},
          {Says(En, u"cats|cat", IsA, u"animals|animal"), u"Got it: a cat is an animal."},
          {Says(En, u"cat", Has, u"tail"), u"Got it: a cat has a tail."},
          {Says(En, u"birds|bird", Can, u"fly"), u"Got it: a bird can fly."},
          {Says(En, u"penguin", IsA, u"bird"), u"Got it: a penguin is a bird."},
          {Says(En, u"penguins|penguin", Can, u"fly", true), u"Got it: a penguin cannot fly, although a bird can fly."},
          {AsksIf(En, u"penguin", Can, u"fly"), u"No, a penguin cannot fly."},
          {AsksIf(En, u"sparrow", Can, u"fly"), u"I do not know what a sparrow is. What is it?"},
          {Asks(TIntent::AnswerIt, En, u"bird"), u"Got it: a sparrow is a bird."},
          {AsksIf(En, u"sparrow", Can, u"fly"), u"Yes, a sparrow can fly."},
          {Asks(TIntent::AskWhy, En),
           u"Because: a sparrow is a bird (Ivan, 2026-12-17 07:58); a bird can fly (Ivan, "
           u"2026-12-17 07:53)."},
          {Asks(TIntent::AskWhatIs, En, u"owl"), u"I do not know what an owl is. What is it?"},
          {Says(En, u"owl", IsA, u"bird"), u"Got it: an owl is a bird."},
          {Asks(TIntent::AnswerIt, En, u"fish"), u"I did not ask anything."},
          {Asks(TIntent::AskAbout, En, u"owl"), u"About an owl: it is a bird; it can fly."},
          {Forgets(En, u"cat", Has, u"tail"), u"All right, I have forgotten that a cat has a tail."},
          {Asks(TIntent::AskWhatHas, En, u"cat"), u"I do not know what a cat has."},
          {Asks(TIntent::AskWhy, En), u"My last answer rested on nothing"},
          {Asks(TIntent::Thanks, En), u"You are welcome!"},
      },
      u"Ivan");
}

TEST_P(Dialogue, WhatISaidQuotesTheSpeakersOwnLines) {
  // Иван's first line is stamped 07:50 and the English statement, the seventh line, 07:56; Мария's
  // line about the cat is not Иван's and is left out of his answer.
  Tell(Says(Ru, u"кошки|кошка", IsA, u"животные|животное"), u"Кошки — животные", u"Иван");
  Tell(Says(Ru, u"кошка", Can, u"лазить"), u"Кошка может лазить", u"Мария");
  Tell(Asks(TIntent::AskWhatIs, Ru, u"кошка"), u"Что такое кошка?", u"Иван");
  Tell(Says(Ru, u"собака", IsA, u"животное"), u"Собака — животное", u"Иван");
  // The question is the speaker's too, but says nothing about the cat.
  EXPECT_EQ(u"Вы говорили о кошке: «Кошки — животные» (2026-12-17 07:50).",
            Tell(Asks(TIntent::AskWhatISaid, Ru, u"кошке|кошка"), u"Что я говорил о кошке?", u"Иван"));
  EXPECT_EQ(u"Вы мне ничего не говорили о волке.",
            Tell(Asks(TIntent::AskWhatISaid, Ru, u"волке|волк"), u"Что я говорил о волке?", u"Иван"));
  Tell(Says(En, u"cats|cat", Can, u"purr"), u"Cats can purr", u"Иван");
  EXPECT_EQ(u"About cats you said: “Cats can purr” (2026-12-17 07:56).",
            Tell(Asks(TIntent::AskWhatISaid, En, u"cats|cat"), u"What did I say about cats?", u"Иван"));
}

TEST_P(Dialogue, SmallTalkAndNonsenseTeachNothing) {
  // The unreadable meaning carries a word but no statement, so the check at the end can show that
  // word named no concept.
  TMeaning unreadable = Asks(TIntent::Unreadable, Ru);
  unreadable.Words = Term(u"абырвалг").Words;
  const struct {
    TMeaning Line;
    const char16_t* Reply;
  } cases[] = {
      {Asks(TIntent::Empty, Ru), u"Напишите что-нибудь: я слушаю."},
      {Asks(TIntent::Empty, En), u"Please write something: I am listening."},
      {unreadable, u"Я не понял эту фразу."},
      {Asks(TIntent::Unreadable, En), u"I did not understand that."},
      {Asks(TIntent::AskWhy, Ru), u"Мой прошлый ответ ни на что не опирался"},
      // a reader that found no names is not taken at its word
      {Says(Ru, u"", IsA, u"животное"), u"Я не понял эту фразу."},
      {Asks(TIntent::AskWhatIs, En, u""), u"I did not understand that."},
      {Asks(TIntent::AnswerIt, Ru, u"|"), u"Я не понял эту фразу."},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(WideToUtf8(row.Reply));
    EXPECT_THAT(Tell(row.Line), StartsWithText(row.Reply));
  }
  EXPECT_EQ(0, ConceptId(Ru, u"абырвалг")) << "an unreadable line names no concept";
  EXPECT_EQ(0, ConceptId(Ru, u"животное")) << "nor does a statement without its subject";
}

TEST_P(Dialogue, WhatOneMindLearnsAnotherOnTheSameBaseAnswersAtItsNextLine) {
  // A second mind on the same source, replying with one fixed line, sees what the first learns and
  // forgets without a restart.
  TChatMind other(*Source, Reader());
  const TChatLine line{u"…", u"Мария", Clock};
  EXPECT_EQ(u"Я не знаю, что такое кошка. Что это?", other.Reply(Asks(TIntent::AskWhatIs, Ru, u"кошка"), line));
  Tell(Says(Ru, u"кошка", IsA, u"животное"));
  EXPECT_EQ(u"Кошка — животное.", other.Reply(Asks(TIntent::AskWhatIs, Ru, u"кошка"), line));
  Tell(Forgets(Ru, u"кошка", IsA, u"животное"));
  EXPECT_EQ(u"Я не знаю, что такое кошка. Что это?", other.Reply(Asks(TIntent::AskWhatIs, Ru, u"кошка"), line));

  Tell(Says(Ru, u"кошка", IsA, u"животное"));
  Mind.reset();  // a restart: a new mind over the same base
  Mind = std::make_unique<TChatMind>(*Source, Reader());
  EXPECT_EQ(u"Кошка — животное.", Tell(Asks(TIntent::AskWhatIs, Ru, u"кошка")));
}

TEST_P(Dialogue, LongAndHostileLinesGetAPoliteReply) {
  const struct {
    WideString Text;
    const char16_t* Reply;
  } cases[] = {
      {WideString(10000, u'ж'), u"Это слишком длинная строка"},
      {WideString(10000, u'x'), u"That line is too long"},
      // What these get depends on the reader; any reply will do.
      {u"'); DROP TABLE Freims; --", u""},
      {u"<Freim><Id>1</Id></Freim>", u""},
      {u"   ", u""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(WideToUtf8(row.Reply));
    // Answer takes raw text, so these lines go through the reader rather than a meaning made by
    // hand.
    const WideString reply = (Mind->Answer(TChatLine{row.Text, u"Иван", Clock}));
    // HasText with an empty part matches any reply, so for the last three rows only the non-empty
    // check below constrains them.
    EXPECT_THAT(reply, HasText(row.Reply));
    EXPECT_FALSE(reply.empty());
  }
  EXPECT_EQ(u"Понял: кошка — животное.", Tell(Says(Ru, u"кошка", IsA, u"животное"))) << "the base still answers";
}

TEST_P(Dialogue, LinesAndRepliesAreSentenceFramesLinkedInOrder) {
  Tell(Says(Ru, u"кошка", IsA, u"животное"), u"Кошка — животное");
  Tell(AsksIf(Ru, u"кошка", IsA, u"животное"), u"Кошка — животное?");
  const int64_t cat = ConceptId(Ru, u"кошка");
  // Lines link to the concept's mentions frame, found through MentionsKey, not to the concept, so
  // the concept has no suggestion frames linking to it.
  EXPECT_TRUE(Source->FreimsLinkingTo(cat, AITypeSuggestion).empty()) << "a concept's own links are its knowledge";
  const std::vector<TComPtr<TAIFreim>> lines =
      Source->FreimsLinkingTo(Source->FindKeyedFreim(MentionsKey(cat)), AITypeSuggestion);
  // The source returns frames oldest first, so lines[0] is the first of the two lines.
  ASSERT_EQ(2u, lines.size());
  const TAIValuesFreim* first = ValuesOf(lines[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(u"Кошка — животное", first->Value(u"Text"));
  EXPECT_EQ(u"Иван", first->Value(u"Speaker"));
  // The first Tell is stamped with the fixture's starting time.
  EXPECT_EQ(u"2026-12-17 07:50", first->Value(u"When"));

  // line → its reply → the next line → its reply, each linking to the one before
  int64_t previous = lines[0]->Id;
  const char16_t* expected[] = {u"Понял: кошка — животное.", u"Кошка — животное?", u"Да, кошка — животное."};
  for (const char16_t* text : expected) {
    SCOPED_TRACE(WideToUtf8(text));
    // Each frame in the chain must have exactly one frame of that type linking to it.
    const std::vector<TComPtr<TAIFreim>> next = Source->FreimsLinkingTo(previous, AITypeSuggestion);
    ASSERT_EQ(1u, next.size());
    EXPECT_EQ(text, ValuesOf(next[0])->Value(u"Text"));
    previous = next[0]->Id;
  }
  // the last reply rests on the fact it answered from
  const TMindTypes types = TMindTypes::Register(*Source);
  const std::vector<TComPtr<TAIFreim>> facts = Source->FreimsLinkingTo(cat, types.IsA);
  ASSERT_EQ(1u, facts.size());
  // Oldest first puts the later reply, the yes answer, second among the replies linking to the
  // fact.
  const std::vector<TComPtr<TAIFreim>> replies = Source->FreimsLinkingTo(facts[0]->Id, AITypeSuggestion);
  ASSERT_EQ(2u, replies.size());
  EXPECT_EQ(u"Да, кошка — животное.", ValuesOf(replies[1])->Value(u"Text"));
}

TEST(DialogueOnAnUnreachableStore, RaisesAndAnswersOnceTheStoreIsBack) {
  auto source = TAIFreim::CreateOwned<TMemorySource>();
  const TLineReader reader;
  TChatMind mind(*source, reader);
  // Registering types and replying both reach the store, so both throw until Unreachable is
  // cleared; a reply works again at once after that.
  source->Unreachable = true;
  EXPECT_THROW(mind.RegisterTypes(), Exception);
  EXPECT_THROW(mind.Reply(Says(Ru, u"кошка", IsA, u"животное"), TChatLine{u"Кошка — животное", u"Иван", 0}), Exception);
  source->Unreachable = false;
  EXPECT_EQ(u"Понял: кошка — животное.",
            mind.Reply(Says(Ru, u"кошка", IsA, u"животное"), TChatLine{u"Кошка — животное", u"Иван", 0}));
  // Even a question on a fact just stored throws once the store is gone again.
  source->Unreachable = true;
  EXPECT_THROW(mind.Reply(AsksIf(Ru, u"кошка", IsA, u"животное"), TChatLine{u"Кошка — животное?", u"Иван", 0}),
               Exception);
}

TEST(DialogueCost, AnAnswerReadsNoMoreLinksWhenTheBaseAroundItGrows) {
  auto source = TAIFreim::CreateOwned<TMemorySource>();
  const TLineReader reader;
  TChatMind mind(*source, reader);
  const TChatLine line{u"…", u"Иван", 0};
  for (const TMeaning& statement : {Says(Ru, u"воробей", IsA, u"птица"), Says(Ru, u"птица", IsA, u"животное"),
                                    Says(Ru, u"животное", IsA, u"организм"), Says(Ru, u"организм", Can, u"дышать")})
    mind.Reply(statement, line);
  // Measures LinksRead across one yes answer that can only come through the chain воробей, птица,
  // животное, организм.
  const auto linksRead = [&] {
    const size_t before = source->LinksRead;
    EXPECT_EQ(u"Да, воробей умеет дышать.", mind.Reply(AsksIf(Ru, u"воробей", Can, u"дышать"), line));
    return source->LinksRead - before;
  };
  const size_t inASmallBase = linksRead();
  // Many other subjects of the same kinds, and many lines that name them.
  for (int i = 0; i < 300; ++i) {
    const WideString cat = u"кошка" + IntToWide(i);
    mind.Reply(Says(Ru, cat, IsA, u"животное"), line);
    mind.Reply(AsksIf(Ru, cat, Can, u"дышать"), line);
  }
  EXPECT_EQ(inASmallBase, linksRead());
}

}  // namespace
