// The words and marks of one line as the forms of statements and questions
// look at them, and the small matching steps those forms are made of.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "unLineTokens.h"
#include "unMeaning.h"

struct TReadToken {
  TLineToken::TKind Kind = TLineToken::TKind::Word;
  TWord Word;  // for a mark: its character as Written and Normal
};

using TTokens = std::span<const TReadToken>;
using TWordList = std::initializer_list<std::u16string_view>;

// The token is a word whose normal form is one of AWords.
bool IsWord(const TReadToken& AToken, TWordList AWords);
bool IsKind(const TReadToken& AToken, TLineToken::TKind AKind);
// ATokens begins with the words of APhrase (separated by single spaces).
bool StartsWith(TTokens ATokens, std::u16string_view APhrase);
// The tokens after the first of APhrases that opens ATokens.
std::optional<TTokens> After(TTokens ATokens, TWordList APhrases);
// ATokens without its first ACount tokens (empty when shorter).
TTokens Skip(TTokens ATokens, size_t ACount);
// The first token from AFrom on that is one of AWords, or by kind.
std::optional<size_t> FindWord(TTokens ATokens, TWordList AWords, size_t AFrom = 1);
std::optional<size_t> FindKind(TTokens ATokens, TLineToken::TKind AKind, size_t AFrom = 1);
// The first word from AFrom on whose lemma is ALemma.
std::optional<size_t> FindLemma(TTokens ATokens, std::u16string_view ALemma, size_t AFrom = 1);
// ATokens without leading words from ASkipped (articles, "это").
TTokens SkipLeading(TTokens ATokens, TWordList ASkipped);
// ATokens without leading marks of AKind (commas).
TTokens SkipKind(TTokens ATokens, TLineToken::TKind AKind);
// ATokens without the words of AFillers and commas at its start, unless
// nothing else is left.
TTokens SkipFillers(TTokens ATokens, TWordList AFillers);
// The words as a name: none when empty, a lone pronoun or question word,
// when a mark stands among them, or a word that belongs to a sentence's form
// ("that", "is", "который": "birds that cannot fly" is no name).
std::optional<TTerm> TermOf(TTokens ATokens);

// A statement of two names, each without leading AArticles. The object may
// list several names joined by commas, "и", "and"; a subject that lists
// names is refused.
std::optional<TStatement> MakeStatement(TTokens ASubject, TRelation ARelation, TTokens AObject, bool ANegated,
                                        TWordList AArticles = {});
TMeaning MeaningOf(TIntent AIntent);
TMeaning MeaningOf(TIntent AIntent, TStatement AStatement);
TMeaning MeaningOf(TIntent AIntent, TTerm ASubject);
