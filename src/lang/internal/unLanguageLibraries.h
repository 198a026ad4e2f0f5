// The functions of Hunspell and libstemmer that the dictionaries call. Both
// libraries are loaded by the first dictionary made, on the thread that
// makes it, not at every start: libstemmer alone has some 11,000 pointers
// the loader must fix up, half a megabyte of pages, which a program that
// answers no lines never needs.
#pragma once

#include <hunspell/hunspell.h>
#include <libstemmer.h>

// Named as in Hunspell, without its "Hunspell_".
struct THunspellLibrary {
  decltype(&Hunspell_create) create;
  decltype(&Hunspell_destroy) destroy;
  decltype(&Hunspell_spell) spell;
  decltype(&Hunspell_stem) stem;
  decltype(&Hunspell_free_list) free_list;
};

// Named as in libstemmer, without its "sb_stemmer_".
struct TStemmerLibrary {
  decltype(&sb_stemmer_new) create;
  decltype(&sb_stemmer_delete) destroy;
  decltype(&sb_stemmer_stem) stem;
  decltype(&sb_stemmer_length) length;
};

// Loaded on first use and kept; raise EInOutError naming a library or
// function that is missing.
const THunspellLibrary& HunspellLibrary();
const TStemmerLibrary& StemmerLibrary();
