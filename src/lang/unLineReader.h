// Reads a chat line into its meaning: words split at Qt's word boundaries,
// normalised, reduced to lemmas (Hunspell, Russian and English) and stems
// (Snowball), then matched against the forms of statements and questions.
// The dictionaries load once, in the constructor (about 0.1 s: build the
// reader off the window thread); after that Read is const and may be called
// from the thread that owns the reader. Read never throws: a line it cannot
// read, or one too long to be a chat line, is Unreadable (a line over 1,000
// characters names no words; one over 60 words names its first 60).
#pragma once

#include <memory>
#include <string_view>

#include "unMeaning.h"

class TWordForms;

class TLineReader {
 public:
  TLineReader();
  ~TLineReader();
  TLineReader(const TLineReader&) = delete;
  TLineReader& operator=(const TLineReader&) = delete;

  TMeaning Read(std::u16string_view ALine) const;

 private:
  TMeaning ReadWords(std::u16string_view ALine) const;

  std::unique_ptr<TWordForms> FWordForms;
};
