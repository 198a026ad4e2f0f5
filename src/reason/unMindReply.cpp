/*
 * Gives replies the speaker's normalised words, or makes a reply that rests on nothing.
 */
#include "unMindReply.h"

WideString FormOf(const TTerm& ATerm) {
  WideString form;
  for (const TWord& word : ATerm.Words) form += (form.empty() ? u"" : u" ") + word.Normal;
  return form;
}

TMindReply PlainReply(WideString AText) { return TMindReply{std::move(AText), {}, {}}; }
