/*
 * Matches a line against a fixed table of greeting, thanks and farewell phrases in Russian and
 * English. SmallTalkOf walks the table in order. The first phrase the line starts with wins if the
 * line has at most two words beyond it; otherwise the scan goes on to later phrases.
 */
#include "unSmallTalk.h"

#include <algorithm>
#include <array>

namespace {

struct TSmallTalk {
  std::u16string_view Phrase;
  TIntent Intent;
};

// The size 39 must equal the number of entries, and more entries than that will not compile. A
// phrase's word count is taken from its spaces, so an entry must keep single spaces between its
// words.
const std::array<TSmallTalk, 39> Phrases = {{
    {u"привет", TIntent::Greeting},        {u"приветствую", TIntent::Greeting},
    {u"здравствуй", TIntent::Greeting},    {u"здравствуйте", TIntent::Greeting},
    {u"здорово", TIntent::Greeting},       {u"добрый день", TIntent::Greeting},
    {u"добрый вечер", TIntent::Greeting},  {u"доброе утро", TIntent::Greeting},
    {u"салют", TIntent::Greeting},         {u"как дела", TIntent::Greeting},
    {u"как ты", TIntent::Greeting},        {u"how are you", TIntent::Greeting},
    {u"how do you do", TIntent::Greeting}, {u"what is up", TIntent::Greeting},
    {u"hello", TIntent::Greeting},         {u"hi", TIntent::Greeting},
    {u"hey", TIntent::Greeting},           {u"greetings", TIntent::Greeting},
    {u"good morning", TIntent::Greeting},  {u"good afternoon", TIntent::Greeting},
    {u"good evening", TIntent::Greeting},  {u"спасибо", TIntent::Thanks},
    {u"благодарю", TIntent::Thanks},       {u"thanks", TIntent::Thanks},
    {u"thank you", TIntent::Thanks},       {u"пока", TIntent::Farewell},
    {u"до свидания", TIntent::Farewell},   {u"до встречи", TIntent::Farewell},
    {u"до скорого", TIntent::Farewell},    {u"прощай", TIntent::Farewell},
    {u"всего доброго", TIntent::Farewell}, {u"спокойной ночи", TIntent::Farewell},
    {u"увидимся", TIntent::Farewell},      {u"bye", TIntent::Farewell},
    {u"goodbye", TIntent::Farewell},       {u"good bye", TIntent::Farewell},
    {u"good night", TIntent::Farewell},    {u"see you", TIntent::Farewell},
    {u"farewell", TIntent::Farewell},
}};

// Only Word tokens count, so commas and dashes never use up the two extra words.
size_t WordCount(TTokens ATokens) {
  size_t count = 0;
  for (const TReadToken& token : ATokens) count += IsKind(token, TLineToken::TKind::Word);
  return count;
}

}  // namespace

std::optional<TIntent> SmallTalkOf(TTokens ATokens) {
  for (const TSmallTalk& phrase : Phrases) {
    if (!StartsWith(ATokens, phrase.Phrase)) continue;
    // For example, "thank you" has one space and so 2 words; "Thank you very much" has 4 words,
    // and 4 <= 2 + 2 gives Thanks, while a fifth word would fail.
    const size_t phraseWords = static_cast<size_t>(std::count(phrase.Phrase.begin(), phrase.Phrase.end(), u' ')) + 1;
    if (WordCount(ATokens) <= phraseWords + 2) return phrase.Intent;
  }
  return std::nullopt;
}
