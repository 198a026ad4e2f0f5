/*
 * Decides whether a word only shapes a line rather than naming what it is about. It looks up the
 * word's normalised form and its lemma in one sorted list of English and Russian words. The list
 * is built and sorted on first use and shared by every later call.
 */
#include "unStopWords.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// Normal forms and lemmas, sorted once for a binary search.
const std::vector<std::u16string_view>& StopWords() {
  // A function-local static is initialised once, on the first call, and C++ makes that
  // initialisation thread-safe; later calls reuse the sorted vector.
  static const std::vector<std::u16string_view> words = [] {
    std::vector<std::u16string_view> list = {
        u"a",        u"about",    u"all",        u"am",    u"an",      u"and",    u"any",    u"are",
        u"be",       u"but",      u"can",        u"could", u"did",     u"do",     u"does",   u"each",
        u"every",    u"for",      u"from",       u"has",   u"have",    u"he",     u"how",    u"i",
        u"in",       u"is",       u"it",         u"know",  u"me",      u"my",     u"no",     u"not",
        u"nothing",  u"of",       u"on",         u"or",    u"say",     u"she",    u"some",   u"tell",
        u"that",     u"the",      u"there",      u"they",  u"this",    u"to",     u"was",    u"we",
        u"were",     u"what",     u"who",        u"why",   u"will",    u"with",   u"you",    u"а",
        u"без",      u"бы",       u"быть",       u"в",     u"вам",     u"вас",    u"вот",    u"вы",
        u"говорить", u"да",       u"для",        u"до",    u"его",     u"ее",     u"еще",    u"если",
        u"есть",     u"же",       u"за",         u"знать", u"и",       u"из",     u"или",    u"им",
        u"их",       u"к",        u"как",        u"ко",    u"кто",     u"ли",     u"мне",    u"мочь",
        u"мы",       u"на",       u"не",         u"нет",   u"но",      u"ну",     u"о",      u"об",
        u"обо",      u"он",       u"она",        u"они",   u"оно",     u"от",     u"по",     u"почему",
        u"при",      u"про",      u"рассказать", u"с",     u"сказать", u"со",     u"так",    u"такой",
        u"тебе",     u"тебя",     u"то",         u"тоже",  u"ты",      u"у",      u"уже",    u"уметь",
        u"что",      u"это",      u"являться",   u"я",     u"able",    u"forget", u"kind",   u"said",
        u"sort",     u"told",     u"true",       u"type",  u"верно",   u"делать", u"забудь", u"забудьте",
        u"правда",   u"расскажи", u"расскажите",
    };
    // The literal is not fully in order, because the last rows add words out of place.
    // binary_search needs the same code-unit ordering that std::sort applies here.
    std::sort(list.begin(), list.end());
    return list;
  }();
  return words;
}

bool Listed(std::u16string_view AWord) { return std::binary_search(StopWords().begin(), StopWords().end(), AWord); }

}  // namespace

// Checking both forms catches forms listed as written ("забудь", "расскажи") as well as words
// whose lemma is listed, such as a verb reduced to "знать".
bool IsStopWord(const TWord& AWord) { return Listed(AWord.Normal) || Listed(AWord.Lemma); }
