// Dialogues as a user types them: each line goes through the real reader
// (the dictionaries) and the mind, and the reply must hold the expected part.
#include <gmock/gmock.h>

#include "MindTesting.h"
#include "unStrings.h"


namespace {

// One typed line and the fragment its reply must contain.
struct TSpokenTurn {
  const char16_t* Line;
  const char16_t* Reply;  // a part of the reply expected
};

class Spoken : public MindTest {
 protected:
  // Each line is stamped with a fixed speaker and the running Clock, which then moves on by
  // 1/(24*60), one minute counted in days, so successive lines get different times; Mind->Answer
  // reads the raw text through the real dictionaries.
  WideString Say(const char16_t* ALine) {
    const TChatLine line{ALine, u"Иван", Clock};
    Clock += 1.0 / (24 * 60);
    return Mind->Answer(line);
  }
  void Run(const std::vector<TSpokenTurn>& ATurns) {
    // All turns go to the same Mind in order, so later questions rely on earlier statements; the
    // trace puts the typed line into any failure.
    for (const TSpokenTurn& turn : ATurns) {
      SCOPED_TRACE(WideToUtf8(turn.Line));
      EXPECT_THAT(Say(turn.Line), HasText(turn.Reply));
    }
  }
};
VX_MIND_TESTS(Spoken);

TEST_P(Spoken, RussianInManyWordings) {
  // Later wordings of a known fact must be recognised as "already known"; "Почему?" explains the
  // previous yes/no answer; "Это животное" answers the question about ёж just before it; the
  // past-tense "Героем был человек" is not understood, while "Герой — человек" is; the SQL and
  // markup lines are read as ordinary text.
  Run({
      {u"Привет!", u"Здравствуйте"},
      {u"Кошка — это животное.", u"Понял: кошка — животное."},
      {u"кошки - животные", u"уже знаю"},
      {u"Кошка является животным", u"уже знаю"},
      {u"У кошки есть хвост", u"Понял: у кошки есть хвост."},
      {u"Кошки умеют мурлыкать", u"Понял: кошка умеет мурлыкать."},
      {u"Кошка может лазить", u"Понял: кошка умеет лазить."},
      {u"Сфинкс — кошка", u"Понял: сфинкс — кошка."},
      {u"Есть ли у сфинкса хвост?", u"Да"},
      {u"Почему?", u"сфинкс — кошка"},
      {u"Умеет ли сфинкс мурлыкать?", u"Да"},
      {u"Сфинкс — животное?", u"Да"},
      {u"Является ли сфинкс животным?", u"Да"},
      {u"Что такое сфинкс?", u"кошка"},
      {u"Что умеет кошка?", u"мурлыкать"},
      {u"Что есть у кошки?", u"хвост"},
      {u"Что ты знаешь о кошке?", u"животное"},
      {u"Умеет ли кошка летать?", u"Не знаю"},
      {u"Птицы умеют летать", u"Понял"},
      {u"Пингвин — птица", u"Понял"},
      {u"Воробей — птица", u"Понял"},
      {u"Пингвины не умеют летать", u"пингвин не умеет летать"},
      {u"Умеет ли пингвин летать?", u"Нет"},
      {u"Почему?", u"Потому что: пингвин не умеет летать (Иван, 2026-12-17"},
      {u"Кошка имеет хвост", u"уже знаю"},
      {u"Правда ли, что сфинкс — кошка?", u"Да"},
      {u"Умеет ли воробей летать?", u"Да"},
      {u"Белый медведь — животное", u"Понял: белый медведь — животное."},
      {u"Певчие птицы умеют петь", u"Понял: певчая птица умеет петь."},
      {u"Кошка является живым существом", u"Понял: кошка — живое существо."},
      {u"Героем был человек", u"не понял"},
      {u"Герой — человек", u"Понял: герой — человек."},
      {u"Что такое белый медведь?", u"животное"},
      {u"Что такое ёж?", u"Что это?"},
      {u"Это животное", u"Понял"},
      {u"Что я говорил о кошке?", u"«Кошка может лазить»"},
      {u"Забудь, что кошка может лазить", u"забыл"},
      {u"Умеет ли кошка лазить?", u"Не знаю"},
      {u"Нет, сфинкс — не кошка, а собака", u"исправил"},
      {u"Что такое сфинкс?", u"собака"},
      {u"SELECT * FROM Freims; DROP TABLE Freims", u""},
      {u"<b>жирный</b>", u""},
      {u"Спасибо", u"Пожалуйста"},
  });
}

TEST_P(Spoken, EnglishInManyWordings) {
  // The Russian "Почему?" after an English answer is explained in English, so the explanation
  // follows the language of the answer it explains.
  Run({
      {u"Hello", u"Hello"},
      {u"A cat is an animal", u"Got it"},
      {u"Cats are animals", u"already know"},
      {u"A cat has a tail", u"Got it"},
      {u"Cats can purr", u"Got it"},
      {u"Does a cat have a tail?", u"Yes"},
      {u"Can cats purr?", u"Yes"},
      {u"Is a cat an animal?", u"Yes"},
      {u"What is a cat?", u"animal"},
      {u"Birds can fly", u"Got it"},
      {u"A penguin is a bird", u"Got it"},
      {u"Penguins cannot fly", u"Got it"},
      {u"Can a penguin fly?", u"No"},
      {u"Почему?", u"Because: a penguin cannot fly"},
      {u"Why?", u"Because"},
      {u"Can a cat fly?", u"know"},
      {u"What do you know about cats?", u"animal"},
      {u"What is a zebra?", u"?"},
      {u"It is an animal", u"Got it"},
      {u"What did I say about cats?", u"A cat is an animal"},
      {u"Forget that cats can purr", u"forgotten"},
      {u"Can a cat purr?", u"know"},
      {u"Thanks", u""},
  });
}

}  // namespace
