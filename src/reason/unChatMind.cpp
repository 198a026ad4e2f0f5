/*
 * Drives one turn of the dialogue: the line is read into a meaning, stored with the concepts it
 * names, answered according to its intent, and the reply is stored after it. TChatMind owns the
 * concept index, fact base, inference, memory, teacher and answerer, all built on one source.
 * State from the previous turn is kept in FLastSupport, FLastLanguage and FAskedBack, so "why?"
 * and an answer to an asked-back question both depend on the turn before.
 */
#include "unChatMind.h"

#include <algorithm>

#include "unReplyTexts.h"

namespace {

bool Named(const TTerm& ATerm) { return !ATerm.Empty() && !ATerm.Lemma().empty(); }

// Whether AMeaning holds the names its intent needs; one that does not is
// not understood rather than learned or answered half.
bool Complete(const TMeaning& AMeaning) {
  // Intents that state or question a relation need both ends; questions about one thing need the
  // subject; greetings, thanks, farewells and "why?" need nothing. Empty and Unreadable leave the
  // switch and return false.
  switch (AMeaning.Intent) {
    case TIntent::Statement:
    case TIntent::AskYesNo:
    case TIntent::Correction:
    case TIntent::Forget:
      return Named(AMeaning.Statement.Subject) && Named(AMeaning.Statement.Object);
    case TIntent::AskWhatIs:
    case TIntent::AskWhatCan:
    case TIntent::AskWhatHas:
    case TIntent::AskAbout:
    case TIntent::AskWhatISaid:
    case TIntent::AnswerIt:
      return Named(AMeaning.Subject);
    case TIntent::Greeting:
    case TIntent::Thanks:
    case TIntent::Farewell:
    case TIntent::AskWhy:
      return true;
    case TIntent::Empty:
    case TIntent::Unreadable:
      break;
  }
  return false;
}

// The language of a line left unread: Russian when it has a Cyrillic letter.
TLanguage ScriptOf(std::u16string_view AText) {
  // Tests for the basic Cyrillic block, U+0400 to U+04FF. Any other text, including an empty line
  // or one of digits only, is taken as English.
  const auto cyrillic = [](char16_t AChar) { return AChar >= 0x0400 && AChar <= 0x04FF; };
  return std::any_of(AText.begin(), AText.end(), cyrillic) ? TLanguage::Russian : TLanguage::English;
}

}  // namespace

// Members are built in declaration order, so each of FInference, FTeacher and FAnswerer receives
// parts that are already constructed.
TChatMind::TChatMind(TAISource& ASource, const TLineReader& AReader)
    : FSource(ASource),
      FReader(AReader),
      FConcepts(ASource),
      FFacts(ASource, FTypes),
      FInference(FFacts),
      FMemory(ASource),
      FTeacher(FConcepts, FFacts, FInference),
      FAnswerer(FConcepts, FInference, FMemory) {}

void TChatMind::RegisterTypes() {
  // The flag is set only after Register returns, so if Register raises the flag stays false and
  // the next Reply tries again.
  FTypes = TMindTypes::Register(FSource);
  FTypesRegistered = true;
}

WideString TChatMind::Answer(const TChatLine& ALine) {
  // Length is counted in UTF-16 code units. A line over the limit never reaches the reader; its
  // language is guessed from its script so the too-long reply comes in a fitting language.
  if (ALine.Text.size() <= LineLengthLimit) return Reply(FReader.Read(ALine.Text), ALine);
  TMeaning unread;
  unread.Language = ScriptOf(ALine.Text);
  return Reply(unread, ALine);
}

WideString TChatMind::Reply(const TMeaning& AMeaning, const TChatLine& ALine) {
  if (!FTypesRegistered) RegisterTypes();
  FFacts.Refresh();
  const bool complete = Complete(AMeaning);
  // An incomplete meaning is stored with no concepts, so a half-read line creates none. The
  // returned id is what the reply is stored against, and what WhatWasSaid leaves out.
  const int64_t line = FMemory.StoreLine(ALine, complete ? Mentioned(AMeaning) : std::vector<int64_t>());
  TMindReply reply = Respond(AMeaning, complete, ALine, line);
  FMemory.StoreReply(reply.Text, ALine.When, line, reply.Support);
  // A "why?" keeps the previous support and language, so asking "why?" twice explains the same
  // answer again. Any other reply replaces them, even one with empty support.
  if (AMeaning.Intent != TIntent::AskWhy) {
    FLastSupport = std::move(reply.Support);
    FLastLanguage = AMeaning.Language;
  }
  // Replaced on every turn, so an asked-back question can only be answered in the very next line.
  FAskedBack = std::move(reply.Asked);
  return reply.Text;
}

TMindReply TChatMind::Respond(const TMeaning& AMeaning, bool AComplete, const TChatLine& ALine, int64_t ALineId) {
  const TLanguage language = AMeaning.Language;
  // Checked again here because Reply can be called directly with a meaning for an overlong line.
  if (ALine.Text.size() > LineLengthLimit) return PlainReply(ReplyTexts::TooLong(language));
  // An Empty intent passes this check and gets its own reply below, even though Complete is false
  // for it.
  if (AMeaning.Intent != TIntent::Empty && !AComplete) return PlainReply(ReplyTexts::Unreadable(language));
  const TUtterance utterance{ALineId, ALine.Text, ALine.Speaker, WhenText(ALine.When)};
  switch (AMeaning.Intent) {
    case TIntent::Empty:
      return PlainReply(ReplyTexts::Empty(language));
    case TIntent::Unreadable:
      return PlainReply(ReplyTexts::Unreadable(language));
    case TIntent::Greeting:
      return PlainReply(ReplyTexts::Greeting(language));
    case TIntent::Thanks:
      return PlainReply(ReplyTexts::Thanks(language));
    case TIntent::Farewell:
      return PlainReply(ReplyTexts::Farewell(language));
    case TIntent::Statement:
      return FTeacher.Learn(language, AMeaning.Statement, utterance);
    case TIntent::AskWhatIs:
      return FAnswerer.WhatIs(language, AMeaning.Subject);
    case TIntent::AskYesNo:
      return FAnswerer.YesNo(language, AMeaning.Statement);
    case TIntent::AskWhatCan:
      return FAnswerer.WhatCan(language, AMeaning.Subject);
    case TIntent::AskWhatHas:
      return FAnswerer.WhatHas(language, AMeaning.Subject);
    case TIntent::AskAbout:
      return FAnswerer.About(language, AMeaning.Subject);
    case TIntent::AskWhy:
      return Explain(language);
    case TIntent::AskWhatISaid:
      return FAnswerer.WhatWasSaid(language, AMeaning.Subject, ALine.Speaker, ALineId);
    case TIntent::Correction:
      return FTeacher.Correct(language, AMeaning.Statement, AMeaning.Replacement, utterance);
    case TIntent::Forget:
      return FTeacher.Forget(language, AMeaning.Statement, utterance);
    case TIntent::AnswerIt:
      return AnswerAskedBack(AMeaning, utterance);
  }
  // Reached only for an intent value outside the listed cases.
  return PlainReply(ReplyTexts::Unreadable(language));
}

TMindReply TChatMind::Explain(TLanguage ALanguage) const {
  if (FLastSupport.empty()) return PlainReply(ReplyTexts::NothingToExplain(ALanguage));
  // The statements are worded in the language they were learned in.
  return TMindReply{ReplyTexts::Because(FLastLanguage, FLastSupport), FLastSupport, {}};
}

TMindReply TChatMind::AnswerAskedBack(const TMeaning& AMeaning, const TUtterance& AUtterance) {
  // Nothing is learned without a pending question or without a subject in the answer. Example:
  // after "what is a quokka?" was asked back, "a marsupial" is learned as quokka IsA marsupial, in
  // the language of the question rather than that of the answer.
  if (!FAskedBack || AMeaning.Subject.Empty()) return PlainReply(ReplyTexts::NoQuestionAsked(AMeaning.Language));
  TStatement statement;
  statement.Subject = FAskedBack->Subject;
  statement.Relation = TRelation::IsA;
  statement.Object = AMeaning.Subject;
  return FTeacher.Learn(FAskedBack->Language, statement, AUtterance);
}

std::vector<int64_t> TChatMind::Mentioned(const TMeaning& AMeaning) {
  // The line's words are added one by one, so a word naming a concept is linked even when no slot
  // holds it. The linear find keeps each id once, in first-seen order.
  std::vector<TTerm> terms{AMeaning.Statement.Subject, AMeaning.Statement.Object, AMeaning.Subject,
                           AMeaning.Replacement};
  for (const TWord& word : AMeaning.Words) terms.push_back(TTerm{{word}});
  std::vector<int64_t> concepts;
  for (const TTerm& term : terms) {
    if (!Named(term)) continue;
    const int64_t id = FConcepts.Obtain(AMeaning.Language, term).Id;
    if (std::find(concepts.begin(), concepts.end(), id) == concepts.end()) concepts.push_back(id);
  }
  return concepts;
}
