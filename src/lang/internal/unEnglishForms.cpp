#include "unEnglishForms.h"

namespace {

using TKind = TLineToken::TKind;

constexpr TWordList Articles = {u"a", u"an", u"the", u"all", u"every", u"each", u"any", u"some"};
constexpr TWordList Be = {u"is", u"are", u"am"};
constexpr TWordList Have = {u"has", u"have"};
constexpr TWordList Do = {u"do", u"does"};

// A name without its article: "a cat", "the polar bear".
TTokens Name(TTokens ATokens) { return SkipLeading(ATokens, Articles); }

std::optional<TStatement> Make(TTokens ASubject, TRelation ARelation, TTokens AObject, bool ANegated) {
  return MakeStatement(ASubject, ARelation, AObject, ANegated, Articles);
}

// "cats", "bears": a word Hunspell reduced to another ending in "s".
bool IsPlural(const TReadToken& AToken) {
  const WideString& normal = AToken.Word.Normal;
  return AToken.Kind == TKind::Word && normal.size() > 2 && normal.back() == u's' && AToken.Word.Lemma != normal;
}

// Where the subject ends in "Is X Y", "Can X Y" when no word marks it: at a
// second article ("a cat | an animal"), after a plural ("polar bears |
// mammals"), else before the last word. ATokens holds two or more.
size_t SubjectEnd(TTokens ATokens) {
  const size_t from = IsWord(ATokens.front(), Articles) ? 1 : 0;
  if (auto article = FindWord(ATokens, Articles, from + 1)) return *article;
  for (size_t at = from; at + 1 < ATokens.size(); ++at)
    if (IsPlural(ATokens[at])) return at + 1;
  return ATokens.size() - 1;
}

// "X can [not] Y", "X is [not] able to Y", "X is unable to Y".
std::optional<TStatement> ReadCan(TTokens ATokens) {
  if (auto at = FindWord(ATokens, {u"can"})) {
    const TTokens rest = Skip(ATokens, *at + 1);
    const bool negated = StartsWith(rest, u"not");
    return Make(ATokens.first(*at), TRelation::Can, Skip(rest, negated), negated);
  }
  if (auto at = FindWord(ATokens, Be)) {
    const TTokens rest = Skip(ATokens, *at + 1);
    if (auto verb = After(rest, {u"able to"})) return Make(ATokens.first(*at), TRelation::Can, *verb, false);
    if (auto verb = After(rest, {u"not able to", u"unable to"}))
      return Make(ATokens.first(*at), TRelation::Can, *verb, true);
  }
  return std::nullopt;
}

// "X has Y", "X has no Y", "X does not have Y".
std::optional<TStatement> ReadHas(TTokens ATokens) {
  auto at = FindWord(ATokens, Have);
  if (!at) return std::nullopt;
  TTokens owner = ATokens.first(*at);
  TTokens owned = Skip(ATokens, *at + 1);
  bool negated = false;
  if (owner.size() >= 3 && IsWord(owner[owner.size() - 2], Do) && IsWord(owner.back(), {u"not"})) {
    owner = owner.first(owner.size() - 2);
    negated = true;
  } else if (StartsWith(owned, u"no") || StartsWith(owned, u"not")) {
    owned = Skip(owned, 1);
    negated = true;
  }
  // "has got", "have not got any"
  owned = SkipLeading(owned, {u"got", u"any"});
  return Make(owner, TRelation::Has, owned, negated);
}

// "Penguins do not fly": a skill denied.
std::optional<TStatement> ReadDoNot(TTokens ATokens) {
  auto at = FindWord(ATokens, Do);
  if (!at || !StartsWith(Skip(ATokens, *at + 1), u"not")) return std::nullopt;
  return Make(ATokens.first(*at), TRelation::Can, Skip(ATokens, *at + 2), true);
}

// "X is [not] [a kind of] Y", "X are no Y".
std::optional<TStatement> ReadIsA(TTokens ATokens) {
  auto at = FindWord(ATokens, Be);
  if (!at) return std::nullopt;
  TTokens object = Skip(ATokens, *at + 1);
  const bool negated = StartsWith(object, u"not") || StartsWith(object, u"no");
  if (negated) object = Skip(object, 1);
  if (auto kind = After(Name(object), {u"kind of", u"type of", u"sort of"})) object = *kind;
  return Make(ATokens.first(*at), TRelation::IsA, object, negated);
}

std::optional<TStatement> ReadStatement(TTokens ATokens) {
  if (auto statement = ReadCan(ATokens)) return statement;
  if (auto statement = ReadHas(ATokens)) return statement;
  if (auto statement = ReadDoNot(ATokens)) return statement;
  return ReadIsA(ATokens);
}

std::optional<TMeaning> ReadTerm(TTokens ATokens, TIntent AIntent) {
  std::optional<TTerm> term = TermOf(Name(ATokens));
  if (!term) return std::nullopt;
  return MeaningOf(AIntent, std::move(*term));
}

std::optional<TMeaning> ReadTermBefore(TTokens ATokens, std::u16string_view ALast, TIntent AIntent) {
  if (ATokens.empty() || !IsWord(ATokens.back(), {ALast})) return std::nullopt;
  return ReadTerm(ATokens.first(ATokens.size() - 1), AIntent);
}

// "what is X", "who are X", "what does X mean", "what can X do",
// "what does X have".
std::optional<TMeaning> ReadWhat(TTokens ATokens) {
  if (auto rest = After(ATokens, {u"what can", u"what are", u"what is"})) {
    if (StartsWith(ATokens, u"what can")) return ReadTermBefore(*rest, u"do", TIntent::AskWhatCan);
    // "what are cats able to do"
    if (rest->size() > 3 && StartsWith(Skip(*rest, rest->size() - 3), u"able to do"))
      return ReadTerm(rest->first(rest->size() - 3), TIntent::AskWhatCan);
    return ReadTerm(*rest, TIntent::AskWhatIs);
  }
  if (auto rest = After(ATokens, {u"who is", u"who are"})) return ReadTerm(*rest, TIntent::AskWhatIs);
  if (auto rest = After(ATokens, {u"what does", u"what do"})) {
    if (auto meaning = ReadTermBefore(*rest, u"mean", TIntent::AskWhatIs)) return meaning;
    return ReadTermBefore(*rest, u"have", TIntent::AskWhatHas);
  }
  return std::nullopt;
}

// "what do you know about X", "tell me about X".
std::optional<TMeaning> ReadAbout(TTokens ATokens) {
  if (auto rest = After(ATokens, {u"what do you know about", u"what do you know of", u"what can you tell me about",
                                  u"what can you tell about", u"tell me about", u"tell me everything about",
                                  u"tell me something about", u"talk about", u"what about"}))
    return ReadTerm(*rest, TIntent::AskAbout);
  return std::nullopt;
}

// "what did I say about X", "what have I told you about X".
std::optional<TMeaning> ReadWhatISaid(TTokens ATokens) {
  if (auto rest = After(ATokens, {u"what did i say about", u"what did i tell you about", u"what have i said about",
                                  u"what have i told you about", u"what did i write about"}))
    return ReadTerm(*rest, TIntent::AskWhatISaid);
  return std::nullopt;
}

// "why?", "why is that?", "why do you think so?", "how do you know?".
bool IsWhy(TTokens ATokens) {
  auto rest = After(ATokens, {u"why", u"how come", u"how do you know"});
  return rest && SkipLeading(*rest, {u"so", u"is", u"that", u"it", u"do", u"you", u"think", u"say", u"know"}).empty();
}

// "is X Y", "does X have Y", "can X Y", "is it true that ...".
std::optional<TMeaning> ReadYesNo(TTokens ATokens) {
  if (auto clause = After(ATokens, {u"is it true that", u"is it so that"})) {
    if (auto statement = ReadStatement(SkipKind(*clause, TKind::Comma)))
      return MeaningOf(TIntent::AskYesNo, std::move(*statement));
    return std::nullopt;
  }
  if (ATokens.size() < 3) return std::nullopt;
  // "Isn't a cat an animal?" asks what "Is a cat an animal?" asks.
  const TTokens rest = SkipLeading(Skip(ATokens, 1), {u"not"});
  if (rest.size() < 2) return std::nullopt;
  std::optional<TStatement> statement;
  if (IsWord(ATokens.front(), Do)) {
    // "Does a cat have a tail?"; "Do penguins fly?" asks for a skill.
    if (auto have = FindWord(rest, {u"have"})) {
      statement = Make(rest.first(*have), TRelation::Has, Skip(rest, *have + 1), false);
    } else {
      const size_t end = SubjectEnd(rest);
      statement = Make(rest.first(end), TRelation::Can, Skip(rest, end), false);
    }
  } else if (IsWord(ATokens.front(), Be)) {
    const size_t end = SubjectEnd(rest);
    statement = Make(rest.first(end), TRelation::IsA, Skip(rest, end), false);
  } else if (IsWord(ATokens.front(), {u"can"})) {
    const size_t end = SubjectEnd(rest);
    statement = Make(rest.first(end), TRelation::Can, Skip(rest, end), false);
  }
  if (!statement) return std::nullopt;
  return MeaningOf(TIntent::AskYesNo, std::move(*statement));
}

// "no, X is not Y, it is Z", "no, X is not Y but Z".
std::optional<TMeaning> ReadCorrection(TTokens ATokens) {
  if (!StartsWith(ATokens, u"no")) return std::nullopt;
  TTokens said = SkipKind(Skip(ATokens, 1), TKind::Comma);
  std::optional<TTerm> replacement;
  for (size_t at = 1; at < said.size(); ++at) {
    if (!IsKind(said[at], TKind::Comma) && !IsWord(said[at], {u"but"})) continue;
    TTokens other = SkipLeading(SkipKind(Skip(said, at + 1), TKind::Comma), {u"but", u"rather"});
    if (auto tail = After(other, {u"it is", u"they are", u"that is", u"this is"})) {
      other = *tail;
    } else if (auto statement = ReadIsA(other)) {
      replacement = statement->Object;
    }
    if (!replacement) replacement = TermOf(Name(other));
    if (!replacement) return std::nullopt;
    said = said.first(at);
    break;
  }
  std::optional<TStatement> statement = ReadStatement(said);
  if (!statement) return std::nullopt;
  if (!statement->Negated) return MeaningOf(TIntent::Statement, std::move(*statement));
  TMeaning meaning = MeaningOf(TIntent::Correction, std::move(*statement));
  if (replacement) meaning.Replacement = std::move(*replacement);
  return meaning;
}

// "forget that X is Y".
std::optional<TMeaning> ReadForget(TTokens ATokens) {
  auto rest = After(ATokens, {u"forget"});
  if (!rest) return std::nullopt;
  TTokens clause = SkipLeading(SkipKind(*rest, TKind::Comma), {u"about", u"that"});
  std::optional<TStatement> statement = ReadStatement(SkipKind(clause, TKind::Comma));
  if (!statement) return std::nullopt;
  return MeaningOf(TIntent::Forget, std::move(*statement));
}

// "it is X", "it's a bird", "that is X": the answer to the agent's question.
std::optional<TMeaning> ReadAnswerIt(TTokens ATokens, bool AQuestion) {
  if (AQuestion) return std::nullopt;
  auto rest = After(ATokens, {u"it is", u"that is", u"this is", u"they are", u"it was"});
  if (!rest || rest->empty() || IsWord(rest->front(), {u"not", u"no"})) return std::nullopt;
  return ReadTerm(*rest, TIntent::AnswerIt);
}

std::optional<TMeaning> ReadQuestion(TTokens ATokens, bool AQuestion) {
  if (IsWhy(ATokens)) return MeaningOf(TIntent::AskWhy);
  if (auto meaning = ReadAbout(ATokens)) return meaning;
  if (auto meaning = ReadWhatISaid(ATokens)) return meaning;
  if (auto meaning = ReadWhat(ATokens)) return meaning;
  if (auto meaning = ReadYesNo(ATokens)) return meaning;
  if (!AQuestion) return std::nullopt;
  if (auto statement = ReadStatement(ATokens)) return MeaningOf(TIntent::AskYesNo, std::move(*statement));
  return std::nullopt;
}

}  // namespace

std::optional<TMeaning> ReadEnglish(TTokens ATokens, bool AQuestion) {
  // "And what is a cat?", "Well, please tell me about cats".
  ATokens = SkipFillers(ATokens, {u"and", u"so", u"well", u"ok", u"okay", u"please", u"now"});
  if (ATokens.empty()) return std::nullopt;
  if (auto meaning = ReadCorrection(ATokens)) return meaning;
  if (auto meaning = ReadForget(ATokens)) return meaning;
  if (auto meaning = ReadAnswerIt(ATokens, AQuestion)) return meaning;
  if (auto meaning = ReadQuestion(ATokens, AQuestion)) return meaning;
  if (auto statement = ReadStatement(ATokens)) return MeaningOf(TIntent::Statement, std::move(*statement));
  return std::nullopt;
}
