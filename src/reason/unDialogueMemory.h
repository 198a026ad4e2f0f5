// The dialogue as frames: each line and each reply a sentence frame linked
// to the line before (the first to a dialogue frame), with who said it and
// when; a user's line links also to the mention frame of each concept it
// names (one keyed frame per concept, linking to it), which is how "what did
// I say about X" finds it.
#pragma once

#include "unDateTime.h"
#include "unFacts.h"
#include "unReplyTexts.h"

// One line of the dialogue and who said it when.
struct TChatLine {
  WideString Text;
  WideString Speaker;
  TDateTime When = 0;
};

// "2026-12-17 07:50": how the mind writes a moment.
WideString WhenText(TDateTime AWhen);

class TDialogueMemory {
 public:
  // The source is not owned and outlives the memory.
  explicit TDialogueMemory(TAISource& ASource) : FSource(ASource) {}

  // Stores the user's ALine; answers its id.
  int64_t StoreLine(const TChatLine& ALine, const std::vector<int64_t>& AMentioned);
  // Stores the reply to line AAnswered, linked to it and to the facts it
  // rests on.
  int64_t StoreReply(const WideString& AText, TDateTime AWhen, int64_t AAnswered, const std::vector<TFact>& ASupport);
  // The latest ALimit lines of ASpeaker that mention AConcept, oldest
  // first, but for line AExcept.
  std::vector<TQuote> LinesAbout(int64_t AConcept, const WideString& ASpeaker, int64_t AExcept, size_t ALimit);

  // Where a line longer than this is cut when stored.
  static constexpr size_t StoredTextLimit = 1000;

 private:
  int64_t StoreSentence(TAIValuesFreim& ASentence, std::u16string_view AKind, std::u16string_view AText,
                        const WideString& ASpeaker, TDateTime AWhen);

  TAISource& FSource;
  int64_t FDialogue = 0;
  int64_t FPrevious = 0;
};
