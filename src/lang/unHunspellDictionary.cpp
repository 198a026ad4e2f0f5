/*
 * Wraps one Hunspell handle. The constructor creates it only when both the .aff and the .dic file
 * exist, and Knows and Stems give empty answers while it is null.
 */
#include "unHunspellDictionary.h"

#include <filesystem>

#include "unLanguageLibraries.h"

void THunspellDictionary::TRelease::operator()(Hunhandle* AHandle) const { HunspellLibrary().destroy(AHandle); }

THunspellDictionary::THunspellDictionary(const std::string& AFolder, const std::string& ALocale) {
  const std::string base = AFolder + "/" + ALocale;
  std::error_code error;
  // The error_code overloads never throw, so an unreadable folder counts as a missing file.
  if (!std::filesystem::is_regular_file(base + ".aff", error) ||
      !std::filesystem::is_regular_file(base + ".dic", error))
    return;
  FHandle.reset(HunspellLibrary().create((base + ".aff").c_str(), (base + ".dic").c_str()));
}

THunspellDictionary::~THunspellDictionary() = default;

bool THunspellDictionary::Knows(std::string_view AWord) const {
  if (!FHandle) return false;
  // The copy supplies the terminating null that c_str needs and that a string_view may lack.
  const std::string word(AWord);
  return HunspellLibrary().spell(FHandle.get(), word.c_str()) != 0;
}

std::vector<std::string> THunspellDictionary::Stems(std::string_view AWord) const {
  std::vector<std::string> stems;
  if (!FHandle) return stems;
  const std::string word(AWord);
  char** list = nullptr;
  const THunspellLibrary& hunspell = HunspellLibrary();
  const int count = hunspell.stem(FHandle.get(), &list, word.c_str());
  for (int i = 0; i < count; ++i) stems.emplace_back(list[i]);
  // The list belongs to Hunspell, and its strings are copied out above before it is freed.
  hunspell.free_list(FHandle.get(), &list, count);
  return stems;
}
