/*
 * Looks up the Hunspell and libstemmer functions the program calls in their shared libraries and
 * keeps each set in a function-local static, so each library is loaded once, on the first call of
 * its getter.
 */
#include "unLanguageLibraries.h"

#include "unLibraryOnDemand.h"

namespace {

// The libraries' names with the versions of their interfaces, as the
// program was built against them.
constexpr char HunspellFileName[] = "libhunspell-1.7.so.0";
constexpr char StemmerFileName[] = "libstemmer.so.0d";

// Types each field as a pointer to the function the header declares and looks it up by that same
// name.
#define VX_LIBRARY_FUNCTION(Field, Symbol) .Field = library.Function<decltype(&Symbol)>(#Symbol)

THunspellLibrary LoadHunspell() {
  const TLibraryOnDemand library(HunspellFileName);
  return {VX_LIBRARY_FUNCTION(create, Hunspell_create), VX_LIBRARY_FUNCTION(destroy, Hunspell_destroy),
          VX_LIBRARY_FUNCTION(spell, Hunspell_spell), VX_LIBRARY_FUNCTION(stem, Hunspell_stem),
          VX_LIBRARY_FUNCTION(free_list, Hunspell_free_list)};
}

TStemmerLibrary LoadStemmer() {
  const TLibraryOnDemand library(StemmerFileName);
  return {VX_LIBRARY_FUNCTION(create, sb_stemmer_new), VX_LIBRARY_FUNCTION(destroy, sb_stemmer_delete),
          VX_LIBRARY_FUNCTION(stem, sb_stemmer_stem), VX_LIBRARY_FUNCTION(length, sb_stemmer_length)};
}

#undef VX_LIBRARY_FUNCTION

}  // namespace

const THunspellLibrary& HunspellLibrary() {
  // Should LoadHunspell throw, the static stays unset and the next call tries again.
  static const THunspellLibrary library = LoadHunspell();
  return library;
}

const TStemmerLibrary& StemmerLibrary() {
  static const TStemmerLibrary library = LoadStemmer();
  return library;
}
