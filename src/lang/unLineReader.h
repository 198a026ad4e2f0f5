// Reads a chat line into its meaning: words split at Qt's word boundaries,
// normalised, reduced to lemmas (Hunspell, Russian and English) and stems
// (Snowball), then matched against the forms of statements and questions.
// The dictionaries load once, in the constructor; after that Read is const
// and may be called from the thread that owns the reader.
#pragma once

#include <string_view>

#include "unMeaning.h"

class TLineReader {
 public:
  TLineReader();
  ~TLineReader();
  TLineReader(const TLineReader&) = delete;
  TLineReader& operator=(const TLineReader&) = delete;

  TMeaning Read(std::u16string_view ALine) const;
};
