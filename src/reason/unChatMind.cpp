#include "unChatMind.h"

TChatMind::TChatMind(TAISource& ASource, const TLineReader& AReader) : FSource(ASource), FReader(AReader) {}

void TChatMind::RegisterTypes() {}

WideString TChatMind::Answer(const TChatLine& ALine) {
  const TMeaning meaning = FReader.Read(ALine.Text);
  return meaning.Language == TLanguage::English ? u"I do not understand yet." : u"Я пока не понимаю.";
}
