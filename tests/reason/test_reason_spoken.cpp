// Dialogues as a user types them: each line goes through the real reader
// (the dictionaries) and the mind, and the reply must hold the expected part.
#include <gmock/gmock.h>

#include "MindTesting.h"
#include "unStrings.h"

using testing::HasSubstr;

namespace {

struct TSpokenTurn {
  const char* Line;
  const char* Reply;  // a part of the reply expected
};

class Spoken : public MindTest {
 protected:
  std::string Say(const char* ALine) {
    const TChatLine line{Utf8ToWide(ALine), u"Иван", Clock};
    Clock += 1.0 / (24 * 60);
    return WideToUtf8(Mind->Answer(line));
  }
  void Run(const std::vector<TSpokenTurn>& ATurns) {
    for (const TSpokenTurn& turn : ATurns) {
      SCOPED_TRACE(turn.Line);
      EXPECT_THAT(Say(turn.Line), HasSubstr(turn.Reply));
    }
  }
};
VX_MIND_TESTS(Spoken);

TEST_P(Spoken, RussianInManyWordings) {
  Run({
      {"Привет!", "Здравствуйте"},
      {"Кошка — это животное.", "Понял: кошка — животное."},
      {"кошки - животные", "уже знаю"},
      {"Кошка является животным", "уже знаю"},
      {"У кошки есть хвост", "Понял: у кошки есть хвост."},
      {"Кошки умеют мурлыкать", "Понял: кошка умеет мурлыкать."},
      {"Кошка может лазить", "Понял: кошка умеет лазить."},
      {"Сфинкс — кошка", "Понял: сфинкс — кошка."},
      {"Есть ли у сфинкса хвост?", "Да"},
      {"Почему?", "сфинкс — кошка"},
      {"Умеет ли сфинкс мурлыкать?", "Да"},
      {"Сфинкс — животное?", "Да"},
      {"Является ли сфинкс животным?", "Да"},
      {"Что такое сфинкс?", "кошка"},
      {"Что умеет кошка?", "мурлыкать"},
      {"Что есть у кошки?", "хвост"},
      {"Что ты знаешь о кошке?", "животное"},
      {"Умеет ли кошка летать?", "Не знаю"},
      {"Птицы умеют летать", "Понял"},
      {"Пингвин — птица", "Понял"},
      {"Воробей — птица", "Понял"},
      {"Пингвины не умеют летать", "пингвин не умеет летать"},
      {"Умеет ли пингвин летать?", "Нет"},
      {"Умеет ли воробей летать?", "Да"},
      {"Белый медведь — животное", "Понял: белый медведь — животное."},
      {"Что такое белый медведь?", "животное"},
      {"Что такое ёж?", "Что это?"},
      {"Это животное", "Понял"},
      {"Что я говорил о кошке?", "«Кошка может лазить»"},
      {"Забудь, что кошка может лазить", "забыл"},
      {"Умеет ли кошка лазить?", "Не знаю"},
      {"Нет, сфинкс — не кошка, а собака", "исправил"},
      {"Что такое сфинкс?", "собака"},
      {"SELECT * FROM Freims; DROP TABLE Freims", ""},
      {"<b>жирный</b>", ""},
      {"Спасибо", "Пожалуйста"},
  });
}

TEST_P(Spoken, EnglishInManyWordings) {
  Run({
      {"Hello", "Hello"},
      {"A cat is an animal", "Got it"},
      {"Cats are animals", "already know"},
      {"A cat has a tail", "Got it"},
      {"Cats can purr", "Got it"},
      {"Does a cat have a tail?", "Yes"},
      {"Can cats purr?", "Yes"},
      {"Is a cat an animal?", "Yes"},
      {"What is a cat?", "animal"},
      {"Birds can fly", "Got it"},
      {"A penguin is a bird", "Got it"},
      {"Penguins cannot fly", "Got it"},
      {"Can a penguin fly?", "No"},
      {"Why?", "Because"},
      {"Can a cat fly?", "know"},
      {"What do you know about cats?", "animal"},
      {"What is a zebra?", "?"},
      {"It is an animal", "Got it"},
      {"What did I say about cats?", "A cat is an animal"},
      {"Forget that cats can purr", "forgotten"},
      {"Can a cat purr?", "know"},
      {"Thanks", ""},
  });
}

}  // namespace
