#include "unRussianForms.h"

#include "unWordForms.h"

namespace {

using TKind = TLineToken::TKind;

constexpr TWordList CanVerbs = {u"умею",     u"умеешь",   u"умеет",    u"умеем",   u"умеете", u"умеют",
                                u"могу",     u"можешь",   u"может",    u"можем",   u"можете", u"могут",
                                u"способен", u"способна", u"способно", u"способны"};
constexpr TWordList HasWords = {u"есть", u"имеется", u"имеются"};
constexpr TWordList HasNotWords = {u"нет", u"нету"};
constexpr TWordList About = {u"о", u"об", u"обо", u"про"};
constexpr TWordList ToYouBefore = {u"тебе", u"вам", u"уже", u"раньше"};

bool EndsWithAny(std::u16string_view AWord, TWordList AEnds) {
  for (std::u16string_view end : AEnds)
    if (AWord.ends_with(end)) return true;
  return false;
}

bool IsInfinitive(const TReadToken& AToken) {
  return AToken.Kind == TKind::Word && LooksLikeRussianInfinitive(AToken.Word.Normal);
}

// "летают", "ловит": a form of a verb other than its infinitive.
bool IsFiniteVerb(const TReadToken& AToken) {
  return AToken.Kind == TKind::Word && !IsInfinitive(AToken) && AToken.Word.Lemma != AToken.Word.Normal &&
         LooksLikeRussianInfinitive(AToken.Word.Lemma);
}

bool IsAdjective(const TReadToken& AToken) {
  return AToken.Kind == TKind::Word && EndsWithAny(AToken.Word.Lemma, {u"ый", u"ий", u"ой"}) &&
         EndsWithAny(AToken.Word.Normal, {u"ый",  u"ий",  u"ой",  u"ая", u"яя", u"ое", u"ее", u"ые", u"ие", u"ого",
                                          u"его", u"ому", u"ему", u"ым", u"им", u"ых", u"их", u"ую", u"юю", u"ей"});
}

// Where a name that opens ATokens ends when nothing marks it: its
// adjectives and the noun after them ("белого медведя | хвост").
size_t NameEnd(TTokens ATokens) {
  if (ATokens.size() < 2) return ATokens.size();
  size_t end = 0;
  while (end + 1 < ATokens.size() && IsAdjective(ATokens[end])) ++end;
  ++end;
  return end < ATokens.size() ? end : 1;
}

bool NegatedBefore(TTokens ATokens, size_t AAt) { return AAt > 0 && IsWord(ATokens[AAt - 1], {u"не"}); }

// "X [не] является Y", "X — [это] [не] Y", "X [это] [не] Y".
std::optional<TStatement> ReadIsA(TTokens ATokens) {
  if (auto at = FindLemma(ATokens, u"являться")) {
    const bool negated = NegatedBefore(ATokens, *at);
    // "Кошка является ли животным?"
    return MakeStatement(ATokens.first(*at - negated), TRelation::IsA, SkipLeading(Skip(ATokens, *at + 1), {u"ли"}),
                         negated);
  }
  std::optional<size_t> at = FindKind(ATokens, TKind::Dash);
  if (!at) at = FindWord(ATokens, {u"это"});
  if (!at) at = FindWord(ATokens, {u"не"});
  if (!at) return std::nullopt;
  TTokens object = SkipLeading(Skip(ATokens, *at + 1), {u"это"});
  const bool negated = IsWord(ATokens[*at], {u"не"}) || StartsWith(object, u"не");
  if (StartsWith(object, u"не")) object = Skip(object, 1);
  return MakeStatement(ATokens.first(*at), TRelation::IsA, object, negated);
}

// "у X есть Y", "у X нет Y", "у X Y".
std::optional<TStatement> ReadHas(TTokens ATokens) {
  if (!StartsWith(ATokens, u"у")) return std::nullopt;
  const TTokens rest = Skip(ATokens, 1);
  if (auto at = FindWord(rest, HasWords))
    return MakeStatement(rest.first(*at), TRelation::Has, Skip(rest, *at + 1), false);
  if (auto at = FindWord(rest, HasNotWords))
    return MakeStatement(rest.first(*at), TRelation::Has, Skip(rest, *at + 1), true);
  const size_t end = NameEnd(rest);
  return MakeStatement(rest.first(end), TRelation::Has, Skip(rest, end), false);
}

// "X [не] умеет/может Y", and "X [не] летает" as "X [не] умеет летать"
// (the verb's lemma is its infinitive).
std::optional<TStatement> ReadCan(TTokens ATokens) {
  if (auto at = FindWord(ATokens, CanVerbs)) {
    const bool negated = NegatedBefore(ATokens, *at);
    return MakeStatement(ATokens.first(*at - negated), TRelation::Can, SkipLeading(Skip(ATokens, *at + 1), {u"ли"}),
                         negated);
  }
  // Only a verb that ends the line: "Кошка ловит мышей" is not a skill.
  if (ATokens.size() < 2) return std::nullopt;
  const size_t last = ATokens.size() - 1;
  if (!IsFiniteVerb(ATokens[last])) return std::nullopt;
  const bool negated = NegatedBefore(ATokens, last);
  return MakeStatement(ATokens.first(last - negated), TRelation::Can, Skip(ATokens, last), negated);
}

// "X [не] имеет Y".
std::optional<TStatement> ReadHasVerb(TTokens ATokens) {
  auto at = FindWord(ATokens, {u"имеет", u"имеют"});
  if (!at) return std::nullopt;
  const bool negated = NegatedBefore(ATokens, *at);
  return MakeStatement(ATokens.first(*at - negated), TRelation::Has, Skip(ATokens, *at + 1), negated);
}

std::optional<TStatement> ReadStatement(TTokens ATokens) {
  if (StartsWith(ATokens, u"у")) return ReadHas(ATokens);
  if (auto statement = ReadHasVerb(ATokens)) return statement;
  if (auto statement = ReadCan(ATokens)) return statement;
  return ReadIsA(ATokens);
}

std::optional<TMeaning> ReadTermQuestion(TTokens ATokens, TIntent AIntent) {
  std::optional<TTerm> term = TermOf(ATokens);
  if (!term) return std::nullopt;
  return MeaningOf(AIntent, std::move(*term));
}

// "X — это что такое", "X это кто": X.
std::optional<TTokens> SubjectBeforeWhat(TTokens ATokens) {
  TTokens rest = ATokens;
  if (!rest.empty() && IsWord(rest.back(), {u"такое", u"такой", u"такая", u"такие"}))
    rest = rest.first(rest.size() - 1);
  if (rest.size() < 3 || !IsWord(rest.back(), {u"что", u"кто"})) return std::nullopt;
  rest = rest.first(rest.size() - 1);
  const bool marked = IsWord(rest.back(), {u"это"}) || IsKind(rest.back(), TKind::Dash);
  if (!marked) return std::nullopt;
  while (!rest.empty() && (IsWord(rest.back(), {u"это"}) || IsKind(rest.back(), TKind::Dash)))
    rest = rest.first(rest.size() - 1);
  if (rest.empty()) return std::nullopt;
  return rest;
}

// "что такое X", "кто такой X", "что значит X", "X — это что такое".
std::optional<TMeaning> ReadWhatIs(TTokens ATokens) {
  if (auto rest = After(ATokens, {u"что такое", u"что это такое", u"что значит", u"что означает"}))
    return ReadTermQuestion(SkipKind(*rest, TKind::Dash), TIntent::AskWhatIs);
  if (auto subject = SubjectBeforeWhat(ATokens)) return ReadTermQuestion(*subject, TIntent::AskWhatIs);
  if (StartsWith(ATokens, u"кто")) {
    const TTokens rest = SkipLeading(Skip(ATokens, 1), {u"это"});
    if (!rest.empty() && IsWord(rest.front(), {u"такой", u"такая", u"такое", u"такие", u"таков", u"такова"}))
      return ReadTermQuestion(Skip(rest, 1), TIntent::AskWhatIs);
  }
  return std::nullopt;
}

// "что умеет [делать] X", "что X умеет [делать]".
std::optional<TMeaning> ReadWhatCan(TTokens ATokens) {
  if (!StartsWith(ATokens, u"что") || ATokens.size() < 3) return std::nullopt;
  TTokens rest = Skip(ATokens, 1);
  if (IsWord(rest.front(), CanVerbs))
    return ReadTermQuestion(SkipLeading(Skip(rest, 1), {u"делать"}), TIntent::AskWhatCan);
  if (IsWord(rest.back(), {u"делать"})) rest = rest.first(rest.size() - 1);
  if (!rest.empty() && IsWord(rest.back(), CanVerbs))
    return ReadTermQuestion(rest.first(rest.size() - 1), TIntent::AskWhatCan);
  return std::nullopt;
}

// "что есть у X", "что у X есть", "что у X".
std::optional<TMeaning> ReadWhatHas(TTokens ATokens) {
  if (StartsWith(ATokens, u"что есть у")) return ReadTermQuestion(Skip(ATokens, 3), TIntent::AskWhatHas);
  if (!StartsWith(ATokens, u"что у")) return std::nullopt;
  TTokens rest = Skip(ATokens, 2);
  if (!rest.empty() && IsWord(rest.back(), HasWords)) rest = rest.first(rest.size() - 1);
  return ReadTermQuestion(rest, TIntent::AskWhatHas);
}

// The name after "о"/"про" that ends an opening.
std::optional<TMeaning> ReadAboutTail(TTokens ATokens, TIntent AIntent) {
  if (ATokens.empty() || !IsWord(ATokens.front(), About)) return std::nullopt;
  return ReadTermQuestion(Skip(ATokens, 1), AIntent);
}

// "что ты знаешь о X", "что тебе известно про X", "расскажи [мне] о X".
std::optional<TMeaning> ReadAbout(TTokens ATokens) {
  if (auto rest = After(ATokens, {u"что ты знаешь", u"что вы знаете", u"что знаешь", u"что тебе известно",
                                  u"что вам известно", u"что известно", u"что ты можешь сказать", u"что можешь сказать",
                                  u"что ты скажешь", u"что скажешь"}))
    return ReadAboutTail(*rest, TIntent::AskAbout);
  if (!ATokens.empty() && IsWord(ATokens.front(), {u"расскажи", u"расскажите"}))
    return ReadAboutTail(SkipLeading(Skip(ATokens, 1), {u"мне", u"что-нибудь", u"все", u"что", u"знаешь"}),
                         TIntent::AskAbout);
  return std::nullopt;
}

// "что я говорил о X", "что я сказала про X".
std::optional<TMeaning> ReadWhatISaid(TTokens ATokens) {
  if (!StartsWith(ATokens, u"что я")) return std::nullopt;
  const TTokens rest = SkipLeading(Skip(ATokens, 2), ToYouBefore);
  if (rest.empty() || !IsWord(rest.front(), {u"говорил", u"говорила", u"сказал", u"сказала", u"рассказывал",
                                             u"рассказывала", u"писал", u"писала"}))
    return std::nullopt;
  return ReadAboutTail(SkipLeading(Skip(rest, 1), ToYouBefore), TIntent::AskWhatISaid);
}

// "почему?", "а почему так?", "почему ты так думаешь?", "откуда ты знаешь?".
bool IsWhy(TTokens ATokens) {
  TTokens rest = SkipLeading(ATokens, {u"а", u"и"});
  if (auto after = After(rest, {u"почему", u"отчего", u"откуда"}))
    rest = *after;
  else
    return false;
  return SkipLeading(rest, {u"так", u"же", u"это", u"ты", u"вы", u"думаешь", u"думаете", u"решил", u"решила",
                            u"считаешь", u"знаешь", u"знаете", u"взял", u"взяла"})
      .empty();
}

// "умеет ли X Y", "умеет ли Y X": the skill is the infinitive and what
// follows it.
std::optional<TStatement> ReadCanQuestion(TTokens ARest) {
  if (!ARest.empty() && IsInfinitive(ARest.front())) {
    size_t end = 1;
    while (end < ARest.size() && IsInfinitive(ARest[end])) ++end;
    return MakeStatement(Skip(ARest, end), TRelation::Can, ARest.first(end), false);
  }
  for (size_t at = 1; at < ARest.size(); ++at)
    if (IsInfinitive(ARest[at])) return MakeStatement(ARest.first(at), TRelation::Can, Skip(ARest, at), false);
  return std::nullopt;
}

// "является ли X Y", "есть ли у X Y", "умеет ли X Y".
std::optional<TStatement> ReadLiQuestion(TTokens ATokens) {
  if (ATokens.size() < 3 || !IsWord(ATokens[1], {u"ли"})) return std::nullopt;
  const TTokens rest = Skip(ATokens, 2);
  if (ATokens[0].Word.Lemma == u"являться") {
    const size_t end = NameEnd(rest);
    return MakeStatement(rest.first(end), TRelation::IsA, Skip(rest, end), false);
  }
  if (IsWord(ATokens[0], {u"есть"}) && StartsWith(rest, u"у")) {
    const TTokens owner = Skip(rest, 1);
    const size_t end = NameEnd(owner);
    return MakeStatement(owner.first(end), TRelation::Has, Skip(owner, end), false);
  }
  if (IsWord(ATokens[0], CanVerbs)) return ReadCanQuestion(rest);
  return std::nullopt;
}

// A statement asked about, where two names side by side also ask whether
// one is the other ("Кошка животное?").
std::optional<TStatement> ReadAskedStatement(TTokens ATokens) {
  if (auto statement = ReadStatement(ATokens)) return statement;
  const size_t end = NameEnd(ATokens);
  return MakeStatement(ATokens.first(end), TRelation::IsA, Skip(ATokens, end), false);
}

// "правда ли, что ...", "верно, что ...", "это правда, что ...".
std::optional<TStatement> ReadIsItTrue(TTokens ATokens) {
  auto rest = After(ATokens, {u"правда ли", u"верно ли", u"правильно ли", u"это правда", u"правда", u"верно"});
  if (!rest) return std::nullopt;
  const TTokens clause = SkipKind(*rest, TKind::Comma);
  if (!StartsWith(clause, u"что")) return std::nullopt;
  return ReadAskedStatement(Skip(clause, 1));
}

std::optional<TMeaning> ReadYesNo(TTokens ATokens) {
  std::optional<TStatement> statement = ReadLiQuestion(ATokens);
  if (!statement) statement = ReadIsItTrue(ATokens);
  if (!statement) return std::nullopt;
  return MeaningOf(TIntent::AskYesNo, std::move(*statement));
}

// "нет, X — не Y, а Z": the statement corrected and what replaces its
// object; "нет, X — не Y" alone corrects with nothing in its place.
std::optional<TMeaning> ReadCorrection(TTokens ATokens) {
  if (!StartsWith(ATokens, u"нет")) return std::nullopt;
  TTokens said = SkipKind(Skip(ATokens, 1), TKind::Comma);
  TTokens replacement;
  for (size_t at = 1; at + 2 < said.size(); ++at) {
    if (IsKind(said[at], TKind::Comma) && IsWord(said[at + 1], {u"а"})) {
      replacement = SkipKind(SkipLeading(Skip(said, at + 2), {u"это"}), TKind::Dash);
      said = said.first(at);
      break;
    }
  }
  std::optional<TStatement> statement = ReadStatement(said);
  if (!statement) return std::nullopt;
  if (!statement->Negated) return MeaningOf(TIntent::Statement, std::move(*statement));
  TMeaning meaning = MeaningOf(TIntent::Correction, std::move(*statement));
  if (!replacement.empty()) {
    std::optional<TTerm> term = TermOf(replacement);
    if (!term) return std::nullopt;
    meaning.Replacement = std::move(*term);
  }
  return meaning;
}

// "забудь, что X — Y", "забудь о том, что ...".
std::optional<TMeaning> ReadForget(TTokens ATokens) {
  if (ATokens.empty() || !IsWord(ATokens.front(), {u"забудь", u"забудьте"})) return std::nullopt;
  TTokens rest = SkipKind(Skip(ATokens, 1), TKind::Comma);
  rest = SkipKind(SkipLeading(rest, {u"о", u"про", u"то", u"том"}), TKind::Comma);
  if (!StartsWith(rest, u"что")) return std::nullopt;
  std::optional<TStatement> statement = ReadStatement(SkipKind(Skip(rest, 1), TKind::Comma));
  if (!statement) return std::nullopt;
  return MeaningOf(TIntent::Forget, std::move(*statement));
}

// "это X", "это — X": the answer to the agent's own question.
std::optional<TMeaning> ReadAnswerIt(TTokens ATokens, bool AQuestion) {
  if (AQuestion || !StartsWith(ATokens, u"это")) return std::nullopt;
  const TTokens rest = SkipKind(Skip(ATokens, 1), TKind::Dash);
  if (rest.empty() || IsWord(rest.front(), {u"не"})) return std::nullopt;
  return ReadTermQuestion(rest, TIntent::AnswerIt);
}

std::optional<TMeaning> ReadQuestion(TTokens ATokens, bool AQuestion) {
  if (IsWhy(ATokens)) return MeaningOf(TIntent::AskWhy);
  if (auto meaning = ReadWhatIs(ATokens)) return meaning;
  if (auto meaning = ReadAbout(ATokens)) return meaning;
  if (auto meaning = ReadWhatISaid(ATokens)) return meaning;
  if (auto meaning = ReadWhatHas(ATokens)) return meaning;
  if (auto meaning = ReadWhatCan(ATokens)) return meaning;
  if (auto meaning = ReadYesNo(ATokens)) return meaning;
  if (!AQuestion) return std::nullopt;
  if (auto statement = ReadAskedStatement(ATokens)) return MeaningOf(TIntent::AskYesNo, std::move(*statement));
  return std::nullopt;
}

}  // namespace

std::optional<TMeaning> ReadRussian(TTokens ATokens, bool AQuestion) {
  // "А что такое кошка?", "Скажи, пожалуйста, что такое кошка?"
  ATokens = SkipFillers(ATokens, {u"а", u"ну", u"так", u"скажи", u"скажите", u"подскажи", u"пожалуйста", u"слушай",
                                  u"ладно", u"хорошо", u"ок", u"разве"});
  if (ATokens.empty()) return std::nullopt;
  if (auto meaning = ReadCorrection(ATokens)) return meaning;
  if (auto meaning = ReadForget(ATokens)) return meaning;
  if (auto meaning = ReadAnswerIt(ATokens, AQuestion)) return meaning;
  if (auto meaning = ReadQuestion(ATokens, AQuestion)) return meaning;
  if (auto statement = ReadStatement(ATokens)) return MeaningOf(TIntent::Statement, std::move(*statement));
  return std::nullopt;
}
