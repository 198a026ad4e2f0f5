// The normal form of a word and the alphabet of words and lines: what the
// rest of the language layer compares.
#pragma once

#include <string_view>

#include "unMeaning.h"

// NFC, lower case, "ё" as "е", a typographic apostrophe as "'".
WideString NormalWord(std::u16string_view AWord);

// AWord with its first letter in upper case: how dictionaries list names
// ("москве" -> "Москве").
WideString TitleCase(std::u16string_view AWord);

enum class TAlphabet { None, Cyrillic, Latin, Mixed };

// Which letters a word is written in: Mixed when it has both Cyrillic and
// Latin letters, None when it has neither (digits).
TAlphabet AlphabetOf(std::u16string_view AWord);

// The language of a line by its letters: Russian when Cyrillic letters are
// at least as many as Latin ones.
TLanguage LanguageOfLetters(std::u16string_view ALine);
