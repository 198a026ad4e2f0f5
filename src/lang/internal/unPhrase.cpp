/*
 * Small matching steps over spans of read tokens that the language forms chain together: a token
 * matches a word by its Normal form, and a phrase is matched word by word from the span's start.
 * TermOf accepts a run of words as a name, MakeStatement builds two such names around a relation,
 * and MeaningOf wraps the result with its intent.
 */
#include "unPhrase.h"

#include <algorithm>

bool IsWord(const TReadToken& AToken, TWordList AWords) {
  // Only Word tokens match, so a mark whose Normal equals a listed word never does.
  return AToken.Kind == TLineToken::TKind::Word &&
         std::find(AWords.begin(), AWords.end(), AToken.Word.Normal) != AWords.end();
}

bool IsKind(const TReadToken& AToken, TLineToken::TKind AKind) { return AToken.Kind == AKind; }

namespace {

// The number of tokens APhrase covers at the start of ATokens, or none.
std::optional<size_t> PhraseLength(TTokens ATokens, std::u16string_view APhrase) {
  // Counts one token per space-separated word; "able to" over "able to fly" gives 2. An empty
  // phrase covers nothing and so matches any span.
  size_t at = 0;
  while (!APhrase.empty()) {
    const size_t space = APhrase.find(u' ');
    const std::u16string_view word = APhrase.substr(0, space);
    if (at >= ATokens.size() || !IsWord(ATokens[at], {word})) return std::nullopt;
    ++at;
    APhrase = space == std::u16string_view::npos ? std::u16string_view() : APhrase.substr(space + 1);
  }
  return at;
}

}  // namespace

bool StartsWith(TTokens ATokens, std::u16string_view APhrase) { return PhraseLength(ATokens, APhrase).has_value(); }

std::optional<TTokens> After(TTokens ATokens, TWordList APhrases) {
  // The first phrase in list order wins, so where one listed phrase opens another, the longer must
  // come first or it is never chosen.
  for (std::u16string_view phrase : APhrases)
    if (auto length = PhraseLength(ATokens, phrase)) return ATokens.subspan(*length);
  return std::nullopt;
}

// Clamped, because subspan past the end is undefined; skipping 5 of three tokens gives an empty
// span.
TTokens Skip(TTokens ATokens, size_t ACount) { return ATokens.subspan(std::min(ACount, ATokens.size())); }

// With the default AFrom of 1 a word at the very start is never found, so the tokens before a
// match are never empty.
std::optional<size_t> FindWord(TTokens ATokens, TWordList AWords, size_t AFrom) {
  for (size_t at = AFrom; at < ATokens.size(); ++at)
    if (IsWord(ATokens[at], AWords)) return at;
  return std::nullopt;
}

std::optional<size_t> FindKind(TTokens ATokens, TLineToken::TKind AKind, size_t AFrom) {
  for (size_t at = AFrom; at < ATokens.size(); ++at)
    if (ATokens[at].Kind == AKind) return at;
  return std::nullopt;
}

// Compares lemmas, so an inflected form is found by its infinitive.
std::optional<size_t> FindLemma(TTokens ATokens, std::u16string_view ALemma, size_t AFrom) {
  for (size_t at = AFrom; at < ATokens.size(); ++at)
    if (ATokens[at].Kind == TLineToken::TKind::Word && ATokens[at].Word.Lemma == ALemma) return at;
  return std::nullopt;
}

TTokens SkipLeading(TTokens ATokens, TWordList ASkipped) {
  while (!ATokens.empty() && IsWord(ATokens.front(), ASkipped)) ATokens = ATokens.subspan(1);
  return ATokens;
}

TTokens SkipKind(TTokens ATokens, TLineToken::TKind AKind) {
  while (!ATokens.empty() && ATokens.front().Kind == AKind) ATokens = ATokens.subspan(1);
  return ATokens;
}

namespace {

// "Я не знаю", "Do you like cats": a name does not start with a personal
// pronoun or a question word, nor is it a lone "это", "this", "that".
bool IsPronoun(TTokens ATokens) {
  // A lone "это", "this" or "that" is refused only as the whole run; the list below checks the
  // first token alone, which TermOf has made sure exists.
  if (ATokens.size() == 1 && IsWord(ATokens.front(), {u"это", u"this", u"that"})) return true;
  return IsWord(ATokens.front(), {u"я",     u"ты",    u"меня",    u"мне", u"тебя",  u"тебе", u"нас", u"вас",  u"мы",
                                  u"вы",    u"он",    u"она",     u"оно", u"они",   u"что",  u"кто", u"как",  u"где",
                                  u"когда", u"зачем", u"сколько", u"i",   u"you",   u"we",   u"he",  u"she",  u"it",
                                  u"they",  u"what",  u"who",     u"how", u"where", u"when", u"why", u"which"});
}

bool IsFormWord(const TReadToken& AToken) {
  return IsWord(AToken,
                {u"that",    u"which",    u"who",      u"whom",    u"whose",   u"is",      u"are",      u"am",
                 u"was",     u"were",     u"can",      u"does",    u"do",      u"but",     u"or",       u"а",
                 u"но",      u"или",      u"который",  u"которая", u"которое", u"которые", u"которого", u"которой",
                 u"которых", u"является", u"являются", u"умеет",   u"умеют",   u"может",   u"могут"});
}

}  // namespace

TTokens SkipFillers(TTokens ATokens, TWordList AFillers) {
  TTokens rest = ATokens;
  // Commas count as fillers, and a line made only of fillers, such as "ok", comes back whole so
  // the forms still see a word.
  while (!rest.empty() && (IsWord(rest.front(), AFillers) || IsKind(rest.front(), TLineToken::TKind::Comma)))
    rest = rest.subspan(1);
  return rest.empty() ? ATokens : rest;
}

std::optional<TTerm> TermOf(TTokens ATokens) {
  if (ATokens.empty() || IsPronoun(ATokens)) return std::nullopt;
  TTerm term;
  for (const TReadToken& token : ATokens) {
    // One mark or form word anywhere rejects the whole name: "birds that fly" stops at "that".
    if (token.Kind != TLineToken::TKind::Word || IsFormWord(token)) return std::nullopt;
    term.Words.push_back(token.Word);
  }
  return term;
}

namespace {

bool IsListJoint(const TReadToken& AToken) {
  return IsKind(AToken, TLineToken::TKind::Comma) || IsWord(AToken, {u"и", u"and"});
}

}  // namespace

std::optional<TStatement> MakeStatement(TTokens ASubject, TRelation ARelation, TTokens AObject, bool ANegated,
                                        TWordList AArticles) {
  // "cats and dogs are animals" is refused here, before any name is read.
  if (std::any_of(ASubject.begin(), ASubject.end(), IsListJoint)) return std::nullopt;
  std::optional<TTerm> subject = TermOf(SkipLeading(ASubject, AArticles));
  if (!subject) return std::nullopt;
  std::vector<TTerm> objects;
  while (true) {
    const auto joint = std::find_if(AObject.begin(), AObject.end(), IsListJoint);
    const size_t length = static_cast<size_t>(joint - AObject.begin());
    // An empty piece, such as the one after a trailing "and", fails TermOf and refuses the whole
    // statement.
    std::optional<TTerm> object = TermOf(SkipLeading(AObject.first(length), AArticles));
    if (!object) return std::nullopt;
    objects.push_back(std::move(*object));
    if (joint == AObject.end()) break;
    // Past the joints; in "не собака и не лев" the negation is the statement's.
    AObject = AObject.subspan(length);
    // All joints in a row are passed, so "dogs, and cats" gives two objects; with ANegated a
    // "не"/"not" after them goes too, leaving "лев" of "собака и не лев".
    while (!AObject.empty() && (IsListJoint(AObject.front()) || (ANegated && IsWord(AObject.front(), {u"не", u"not"}))))
      AObject = AObject.subspan(1);
  }
  // The loop pushes at least one object, so front() exists; the rest follow in MoreObjects in line
  // order.
  TStatement statement{std::move(*subject), ARelation, std::move(objects.front()), ANegated, {}};
  statement.MoreObjects.assign(std::make_move_iterator(objects.begin() + 1), std::make_move_iterator(objects.end()));
  return statement;
}

TMeaning MeaningOf(TIntent AIntent) {
  TMeaning meaning;
  meaning.Intent = AIntent;
  return meaning;
}

TMeaning MeaningOf(TIntent AIntent, TStatement AStatement) {
  TMeaning meaning = MeaningOf(AIntent);
  meaning.Statement = std::move(AStatement);
  return meaning;
}

TMeaning MeaningOf(TIntent AIntent, TTerm ASubject) {
  TMeaning meaning = MeaningOf(AIntent);
  meaning.Subject = std::move(ASubject);
  return meaning;
}
