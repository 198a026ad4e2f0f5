/*
 * Wraps one libstemmer stemmer for UTF-8 words. The constructor creates it by algorithm name, Stem
 * copies each result out of the stemmer's buffer, and TRelease hands the stemmer back to the same
 * library when the object dies.
 */
#include "unSnowballStemmer.h"

#include "unExceptions.h"
#include "unLanguageLibraries.h"

void TSnowballStemmer::TRelease::operator()(sb_stemmer* AStemmer) const { StemmerLibrary().destroy(AStemmer); }

TSnowballStemmer::TSnowballStemmer(const char* AAlgorithm) : FStemmer(StemmerLibrary().create(AAlgorithm, "UTF_8")) {
  if (!FStemmer) throw EInvalidOperation(AnsiString("No Snowball stemmer \"") + AAlgorithm + "\"");
}

TSnowballStemmer::~TSnowballStemmer() = default;

std::string TSnowballStemmer::Stem(std::string_view AWord) const {
  const TStemmerLibrary& stemmer = StemmerLibrary();
  const sb_symbol* stem =
      stemmer.stem(FStemmer.get(), reinterpret_cast<const sb_symbol*>(AWord.data()), static_cast<int>(AWord.size()));
  // Only when out of memory.
  if (!stem) return std::string(AWord);
  // The result is copied at once, since the next Stem call on this object reuses the same buffer.
  return std::string(reinterpret_cast<const char*>(stem), static_cast<size_t>(stemmer.length(FStemmer.get())));
}
