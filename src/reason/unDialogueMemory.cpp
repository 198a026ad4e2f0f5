/*
 * Keeps the dialogue as a chain of sentence frames. StoreLine and StoreReply each build a
 * suggestion frame and hand it to StoreSentence. StoreSentence puts the previous sentence at the
 * front of the frame's links and records the new id in FPrevious. Only StoreLine creates the
 * dialogue frame, so the first sentence stored has to be a line. LinesAbout reads lines back
 * through a concept's mention frame and keeps those that state something.
 */
#include "unDialogueMemory.h"

#include "unKnowledgeKeys.h"

namespace {

// The speaker the mind's own replies are stored under.
constexpr std::u16string_view AgentSpeaker = u"Chat";

// A question is text whose last non-blank character is '?', so "Is it?  " counts. Empty or
// all-blank text is not a question.
bool IsQuestion(std::u16string_view AText) {
  const size_t last = AText.find_last_not_of(u" \t\r\n");
  return last != std::u16string_view::npos && AText[last] == u'?';
}

}  // namespace

WideString WhenText(TDateTime AWhen) { return AnsiToWide(FormatDateTime("yyyy-mm-dd hh:nn", AWhen)); }

int64_t TDialogueMemory::StoreLine(const TChatLine& ALine, const std::vector<int64_t>& AMentioned) {
  // The dialogue frame is made only once, under the first line's speaker and time.
  if (!FDialogue) {
    auto dialogue = NewValuesFreim(AITypeGraph);
    dialogue->SetValue(u"Speaker", ALine.Speaker);
    dialogue->SetValue(u"Started", WhenText(ALine.When));
    FDialogue = FSource.StoreFreim(*dialogue);
  }
  auto line = NewValuesFreim(AITypeSuggestion);
  for (const int64_t mentioned : AMentioned) {
    auto mentions = NewValuesFreim(AITypeSugPart, {mentioned});
    // The line links to each concept's keyed mention frame rather than to the concept, so the
    // concept's own links stay facts.
    line->Connects->Add(FSource.StoreKeyedFreim(MentionsKey(mentioned), *mentions));
  }
  return StoreSentence(*line, u"line", ALine.Text, ALine.Speaker, ALine.When);
}

int64_t TDialogueMemory::StoreReply(const WideString& AText, TDateTime AWhen, int64_t AAnswered,
                                    const std::vector<TFact>& ASupport) {
  auto reply = NewValuesFreim(AITypeSuggestion);
  WideString facts;
  for (const TFact& fact : ASupport) {
    reply->Connects->Add(fact.Id);
    // Fact ids are kept space-separated: facts 12 and 40 give "12 40", and no support leaves the
    // text empty.
    facts += (facts.empty() ? u"" : u" ") + IntToWide(fact.Id);
  }
  // The answered line is kept only as text here. The reply's structural link goes to whatever
  // sentence was stored before it.
  reply->SetValue(u"Answers", IntToWide(AAnswered));
  reply->SetValue(u"RestsOn", facts);
  return StoreSentence(*reply, u"reply", AText, WideString(AgentSpeaker), AWhen);
}

int64_t TDialogueMemory::StoreSentence(TAIValuesFreim& ASentence, std::u16string_view AKind, std::u16string_view AText,
                                       const WideString& ASpeaker, TDateTime AWhen) {
  // The line before comes first: what links to a line is its follower.
  ASentence.Connects->Items.insert(ASentence.Connects->Items.begin(), FPrevious ? FPrevious : FDialogue);
  ASentence.SetValue(u"Kind", AKind);
  // Text is cut to StoredTextLimit UTF-16 units: a 1500-unit line keeps its first 1000.
  ASentence.SetValue(u"Text", AText.substr(0, StoredTextLimit));
  ASentence.SetValue(u"Speaker", ASpeaker);
  ASentence.SetValue(u"When", WhenText(AWhen));
  // The next sentence stored links to this one.
  FPrevious = FSource.StoreFreim(ASentence);
  return FPrevious;
}

std::vector<TQuote> TDialogueMemory::LinesAbout(int64_t AConcept, const WideString& ASpeaker, int64_t AExcept,
                                                size_t ALimit) {
  std::vector<TQuote> quotes;
  const int64_t mentions = FSource.FindKeyedFreim(MentionsKey(AConcept));
  if (!mentions) return quotes;
  for (const TComPtr<TAIFreim>& freim : FSource.FreimsLinkingTo(mentions, AITypeSuggestion)) {
    const TAIValuesFreim* line = ValuesOf(freim);
    // Skips the excepted line, replies, and lines of other speakers.
    if (!line || freim->Id == AExcept || line->Value(u"Kind") != u"line" || line->Value(u"Speaker") != ASpeaker)
      continue;
    const WideString text = line->Value(u"Text");
    // The user's questions say nothing about the thing: what they stated does.
    if (IsQuestion(text)) continue;
    quotes.push_back(TQuote{text, line->Value(u"When")});
  }
  // Keeps the last ALimit quotes. With 7 quotes and a limit of 3, the first 4 are erased, and a
  // limit of 0 leaves none.
  if (quotes.size() > ALimit) quotes.erase(quotes.begin(), quotes.end() - static_cast<ptrdiff_t>(ALimit));
  return quotes;
}
