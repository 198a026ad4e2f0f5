// What a chat line means, as the language layer reads it: the kind of line
// (a statement, a question, a correction, small talk, ...), its language and
// the names in it. Plain values: no database, no widgets.
#pragma once

#include <vector>

#include "unGlobals.h"

enum class TLanguage { Russian, English };

// One word of a line: as written, normalised (lower case, NFC, "ё" as "е"),
// its lemma (Hunspell's, or the normalised form when Hunspell has none) and
// its Snowball stem. A word mixing Latin and Cyrillic letters keeps its
// normalised form as lemma and stem, so it never meets the word it imitates.
// Shown is the lemma as a reply writes it: the word in lower case with its
// "ё" when the word is its own lemma.
struct TWord {
  WideString Written;
  WideString Normal;
  WideString Lemma;
  WideString Stem;
  WideString Shown;
};

// A name of one or more words ("кошка", "белый медведь", "purr").
struct TTerm {
  std::vector<TWord> Words;
  // The words as written, joined by single spaces.
  WideString Written() const;
  // The lemmas joined by single spaces: the first key, and the form shown
  // in replies.
  WideString Lemma() const;
  // The name as replies write it: the words' Shown forms, the last one in
  // the neuter where the dictionary's lemma is an adjective for a noun
  // ("животным" -> "животное", not "животный").
  WideString Shown() const;
  // The stems joined by single spaces: the second key.
  WideString Stem() const;
  bool Empty() const { return Words.empty(); }
};

enum class TRelation { IsA, Has, Can };

// "Subject relation Object", or its negation.
struct TStatement {
  TTerm Subject;
  TRelation Relation = TRelation::IsA;
  TTerm Object;
  bool Negated = false;
  // Objects listed after the first ("крылья и перья", "climb and purr"):
  // the same statement holds for each of them.
  std::vector<TTerm> MoreObjects;
};

enum class TIntent {
  Empty,         // nothing but blanks
  Unreadable,    // no form the agent knows
  Greeting,      // "Привет", "Hello"
  Thanks,        // "Спасибо", "Thanks"
  Farewell,      // "Пока", "Bye"
  Statement,     // Statement holds what is said
  AskWhatIs,     // "Что такое X?", "Кто такой X?", "What is X?": Subject
  AskYesNo,      // "X — Y?", "Есть ли у X Y?", "Can X Y?": Statement
  AskWhatCan,    // "Что умеет X?": Subject
  AskWhatHas,    // "Что есть у X?": Subject
  AskAbout,      // "Что ты знаешь о X?", "What do you know about X?": Subject
  AskWhy,        // "Почему?", "Why?"
  AskWhatISaid,  // "Что я говорил о X?", "What did I say about X?": Subject
  Correction,    // "Нет, X — не Y, а Z": Statement (X is Y, negated), Replacement Z
                 // (empty for "Нет, X — не Y")
  Forget,        // "Забудь, что X — Y", "Forget that ...": Statement to retract
  AnswerIt,      // "Это животное", "It is an animal": Subject holds the object
};

struct TMeaning {
  TIntent Intent = TIntent::Unreadable;
  TLanguage Language = TLanguage::Russian;
  TStatement Statement;
  TTerm Subject;
  TTerm Replacement;
  // Every content word of the line (stop words left out), in order: what the
  // line mentions.
  std::vector<TWord> Words;
};
