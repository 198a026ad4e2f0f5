/*
 * Builds every reply text in Russian or English. Pick chooses the phrase, and clause wording comes
 * from ClauseText. The private helpers turn findings into object lists, prefix them into parts,
 * and join the parts with "; ". English replies give nouns an article through WithArticle, while
 * Russian ones use the names or the speaker's forms as they are.
 */
#include "unReplyTexts.h"

namespace ReplyTexts {

namespace {

// Any language other than English falls to the Russian text.
bool English(TLanguage ALanguage) { return ALanguage == TLanguage::English; }

WideString Pick(TLanguage ALanguage, std::u16string_view ARussian, std::u16string_view AEnglish) {
  return WideString(English(ALanguage) ? AEnglish : ARussian);
}

WideString Quoted(TLanguage ALanguage, std::u16string_view AText) {
  // English text gets curly double quotes; Russian text gets guillemets.
  return English(ALanguage) ? u"“" + WideString(AText) + u"”" : u"«" + WideString(AText) + u"»";
}

// "кошка — животное (Иван, 2026-12-17 07:50)".
WideString WithSource(TLanguage ALanguage, const TFact& AFact) {
  const TUtterance& source = AFact.Source;
  // Without a speaker only the time shows in the brackets.
  const WideString who = source.Speaker.empty() ? source.When : source.Speaker + u", " + source.When;
  return ClauseText(ALanguage, ClauseOf(AFact)) + u" (" + who + u")";
}

WideString JoinParts(const std::vector<WideString>& AParts) {
  WideString result;
  // Parts are joined with "; ", so ["a", "b"] gives "a; b".
  for (const WideString& part : AParts) result += (result.empty() ? u"" : u"; ") + part;
  return result;
}

// The objects of AFindings whose verdict is AHolds: the speaker's forms when
// AForms, with an article when AArticles.
std::vector<WideString> Objects(const std::vector<TFinding>& AFindings, bool AHolds, bool AForms, bool AArticles) {
  std::vector<WideString> objects;
  for (const TFinding& finding : AFindings) {
    if (finding.Verdict.Holds != AHolds) continue;
    // Collect appends the deciding fact last, so for its findings back() is that fact and the
    // chain is never empty.
    const WideString& form = finding.Verdict.Chain.back().ObjectForm;
    // Falls back to the concept's name when no speaker form was stored or forms are not wanted.
    const WideString& name = AForms && !form.empty() ? form : finding.Object.Name;
    objects.push_back(AArticles ? WithArticle(name) : name);
  }
  return objects;
}

// "умеет мурлыкать": APrefix and the list, or nothing for an empty list.
void AddPart(std::vector<WideString>& AParts, TLanguage ALanguage, std::u16string_view APrefix,
             const std::vector<WideString>& AItems) {
  // An empty list adds no part at all, so that half of a reply simply drops out.
  if (!AItems.empty()) AParts.push_back(WideString(APrefix) + JoinList(ALanguage, AItems));
}

}  // namespace

WideString Greeting(TLanguage L) {
  return Pick(L, u"Здравствуйте! Расскажите мне что-нибудь или спросите.", u"Hello! Tell me something or ask me.");
}
WideString Thanks(TLanguage L) { return Pick(L, u"Пожалуйста!", u"You are welcome!"); }
WideString Farewell(TLanguage L) { return Pick(L, u"До свидания!", u"Goodbye!"); }
WideString Empty(TLanguage L) {
  return Pick(L, u"Напишите что-нибудь: я слушаю.", u"Please write something: I am listening.");
}
WideString TooLong(TLanguage L) {
  return Pick(L, u"Это слишком длинная строка: я понимаю короткие фразы.",
              u"That line is too long for me: I understand short sentences.");
}
WideString Unreadable(TLanguage L) {
  return Pick(L, u"Я не понял эту фразу. Я понимаю, например: «Кошка — животное» или «Что такое кошка?».",
              u"I did not understand that. I understand, for example: “A cat is an animal” or “What is a cat?”.");
}

WideString Learned(TLanguage L, const TClause& AClause) {
  return Pick(L, u"Понял: ", u"Got it: ") + ClauseText(L, AClause) + u".";
}

// The new clause comes first and the inherited statement it overrides follows after "although".
WideString LearnedException(TLanguage L, const TClause& AClause, const TClause& AInherited) {
  return Pick(L, u"Понял: ", u"Got it: ") + ClauseText(L, AClause) + Pick(L, u", хотя ", u", although ") +
         ClauseText(L, AInherited) + u".";
}

WideString AlreadyKnown(TLanguage L, const TClause& AClause) {
  return Pick(L, u"Я это уже знаю: ", u"I already know that: ") + ClauseText(L, AClause) + u".";
}

WideString Contradiction(TLanguage L, const std::vector<TFact>& AKnown, const TClause& ARetractable) {
  WideString text = Pick(L, u"Это противоречит тому, что я знаю", u"That contradicts what I know");
  // With no known facts named, the reply stops after its first sentence and gives no hint to
  // forget.
  if (AKnown.empty()) return text + u".";
  std::vector<WideString> known;
  for (const TFact& fact : AKnown) known.push_back(WithSource(L, fact));
  // Each known fact is listed with its source, and the hint quotes a ready "Forget that …"
  // sentence built from ARetractable.
  return text + u": " + JoinParts(known) + Pick(L, u". Если это неверно, скажите: ", u". If that is wrong, say: ") +
         Quoted(L, Pick(L, u"Забудь, что ", u"Forget that ") + ClauseText(L, ARetractable)) + u".";
}

WideString Corrected(TLanguage L, const TClause& AClause) {
  return Pick(L, u"Понял, исправил: ", u"Got it, corrected: ") + ClauseText(L, AClause) + u".";
}

WideString Forgotten(TLanguage L, const TClause& AClause) {
  return Pick(L, u"Хорошо, забыл: ", u"All right, I have forgotten that ") + ClauseText(L, AClause) + u".";
}

WideString NothingToForget(TLanguage L, const TClause& AClause) {
  return Pick(L, u"Я этого и не знал: ", u"I did not know that: ") + ClauseText(L, AClause) + u".";
}

WideString WhatIs(TLanguage L, const WideString& ASubject, const std::vector<WideString>& AKinds) {
  // Russian joins the kinds after a dash with commas. English gives the subject and each kind an
  // article before joining with "and".
  if (!English(L)) return Capitalized(ASubject) + u" — " + JoinList(L, AKinds) + u".";
  std::vector<WideString> kinds;
  for (const WideString& kind : AKinds) kinds.push_back(WithArticle(kind));
  return Capitalized(WithArticle(ASubject)) + u" is " + JoinList(L, kinds) + u".";
}

WideString UnknownAskBack(TLanguage L, const WideString& ASubject) {
  // The English reply adds an article to the subject; the Russian one uses the subject as given.
  return English(L) ? u"I do not know what " + WithArticle(ASubject) + u" is. What is it?"
                    : u"Я не знаю, что такое " + ASubject + u". Что это?";
}

WideString NoQuestionAsked(TLanguage L) {
  return Pick(L, u"Я ни о чём не спрашивал. Скажите полностью, например: «Кошка — животное».",
              u"I did not ask anything. Say it in full, for example: “A cat is an animal”.");
}

WideString YesNo(TLanguage L, bool AHolds, const TClause& AClause) {
  return (AHolds ? Pick(L, u"Да, ", u"Yes, ") : Pick(L, u"Нет, ", u"No, ")) + ClauseText(L, AClause) + u".";
}

WideString NotKnown(TLanguage L) {
  return Pick(L, u"Не знаю: мне об этом ничего не говорили.", u"I do not know: nobody has told me.");
}

WideString Abilities(TLanguage L, const WideString& ASubject, const std::vector<TFinding>& AFindings) {
  // Abilities use bare object names, with neither speaker forms nor articles.
  const std::vector<WideString> can = Objects(AFindings, true, false, false);
  const std::vector<WideString> cannot = Objects(AFindings, false, false, false);
  // When nothing is decided either way, the reply says the abilities are unknown.
  if (can.empty() && cannot.empty())
    return English(L) ? u"I do not know what " + WithArticle(ASubject) + u" can do."
                      : u"Я не знаю, что умеет " + ASubject + u".";
  std::vector<WideString> parts;
  AddPart(parts, L, Pick(L, u"умеет ", u"can "), can);
  AddPart(parts, L, Pick(L, u"не умеет ", u"cannot "), cannot);
  const WideString subject = English(L) ? WithArticle(ASubject) : ASubject;
  // At most two parts exist, and the second is always "cannot". English gives it its own subject:
  // "A bird can fly; it cannot swim". A lone "cannot" part stays without "it".
  if (English(L) && parts.size() > 1) parts[1] = u"it " + parts[1];
  // Capitalized is applied to the whole text, so a Russian subject is capitalised too.
  return Capitalized(subject + u" " + JoinParts(parts)) + u".";
}

WideString Belongings(TLanguage L, const WideString& ASubject, const WideString& ASubjectForm,
                      const std::vector<TFinding>& AFindings) {
  // Russian takes the speaker's forms, so a lacked object keeps its case. English takes names with
  // articles.
  const std::vector<WideString> has = Objects(AFindings, true, !English(L), English(L));
  const std::vector<WideString> lacks = Objects(AFindings, false, !English(L), English(L));
  if (has.empty() && lacks.empty())
    return English(L) ? u"I do not know what " + WithArticle(ASubject) + u" has."
                      : u"Я не знаю, что есть у " + ASubjectForm + u".";
  std::vector<WideString> parts;
  AddPart(parts, L, Pick(L, u"есть ", u"has "), has);
  AddPart(parts, L, Pick(L, u"нет ", u"does not have "), lacks);
  if (English(L)) {
    if (parts.size() > 1) parts[1] = u"it " + parts[1];
    return Capitalized(WithArticle(ASubject) + u" " + JoinParts(parts)) + u".";
  }
  // The Russian sentence begins with a literal "У", so it needs no Capitalized call.
  return u"У " + ASubjectForm + u" " + JoinParts(parts) + u".";
}

WideString About(TLanguage L, const WideString& ASubject, const std::vector<TFinding>& AKinds,
                 const std::vector<TFinding>& AAbilities, const std::vector<TFinding>& ABelongings) {
  const bool en = English(L);
  std::vector<WideString> parts;
  // Parts come in a fixed order: kinds, abilities, then belongings, each as holds first and then
  // not. English kinds and belongings get articles.
  AddPart(parts, L, Pick(L, u"это ", u"it is "), Objects(AKinds, true, false, en));
  AddPart(parts, L, Pick(L, u"не ", u"it is not "), Objects(AKinds, false, false, en));
  AddPart(parts, L, Pick(L, u"умеет ", u"it can "), Objects(AAbilities, true, false, false));
  AddPart(parts, L, Pick(L, u"не умеет ", u"it cannot "), Objects(AAbilities, false, false, false));
  // Russian belongings use the speaker's forms, as in Belongings.
  AddPart(parts, L, Pick(L, u"есть ", u"it has "), Objects(ABelongings, true, !en, en));
  AddPart(parts, L, Pick(L, u"нет ", u"it does not have "), Objects(ABelongings, false, !en, en));
  // English heads the reply with "About" and the subject with its article; Russian uses the
  // capitalised subject.
  const WideString heading = en ? u"About " + WithArticle(ASubject) : Capitalized(ASubject);
  return heading + u": " + JoinParts(parts) + u".";
}

WideString NothingKnownAbout(TLanguage L, const WideString& ASubjectForm) {
  return Pick(L, u"Я ничего не знаю о ", u"I know nothing about ") + ASubjectForm + u".";
}

WideString Because(TLanguage L, const std::vector<TFact>& ASupport) {
  std::vector<WideString> reasons;
  // Each supporting fact is listed with its speaker and time, in the order the support holds them.
  for (const TFact& fact : ASupport) reasons.push_back(WithSource(L, fact));
  return Pick(L, u"Потому что: ", u"Because: ") + JoinParts(reasons) + u".";
}

WideString NothingToExplain(TLanguage L) {
  return Pick(L, u"Мой прошлый ответ ни на что не опирался: мне об этом ничего не говорили.",
              u"My last answer rested on nothing: nobody has told me about it.");
}

WideString YouSaid(TLanguage L, const WideString& ASubjectForm, const std::vector<TQuote>& AQuotes) {
  std::vector<WideString> quotes;
  // Each quote is quoted in the reply's language with its time in brackets.
  for (const TQuote& quote : AQuotes) quotes.push_back(Quoted(L, quote.Text) + u" (" + quote.When + u")");
  return (English(L) ? u"About " + ASubjectForm + u" you said: " : u"Вы говорили о " + ASubjectForm + u": ") +
         JoinParts(quotes) + u".";
}

WideString YouSaidNothing(TLanguage L, const WideString& ASubjectForm) {
  return Pick(L, u"Вы мне ничего не говорили о ", u"You have told me nothing about ") + ASubjectForm + u".";
}

}  // namespace ReplyTexts
