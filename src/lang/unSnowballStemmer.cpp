#include "unSnowballStemmer.h"

#include <libstemmer.h>

#include "unExceptions.h"

void TSnowballStemmer::TRelease::operator()(sb_stemmer* AStemmer) const { sb_stemmer_delete(AStemmer); }

TSnowballStemmer::TSnowballStemmer(const char* AAlgorithm) : FStemmer(sb_stemmer_new(AAlgorithm, "UTF_8")) {
  if (!FStemmer) throw EInvalidOperation(AnsiString("No Snowball stemmer \"") + AAlgorithm + "\"");
}

TSnowballStemmer::~TSnowballStemmer() = default;

std::string TSnowballStemmer::Stem(std::string_view AWord) const {
  const sb_symbol* stem =
      sb_stemmer_stem(FStemmer.get(), reinterpret_cast<const sb_symbol*>(AWord.data()), static_cast<int>(AWord.size()));
  // Only when out of memory.
  if (!stem) return std::string(AWord);
  return std::string(reinterpret_cast<const char*>(stem), static_cast<size_t>(sb_stemmer_length(FStemmer.get())));
}
