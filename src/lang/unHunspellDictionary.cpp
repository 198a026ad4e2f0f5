#include "unHunspellDictionary.h"

#include <hunspell/hunspell.h>

#include <filesystem>

void THunspellDictionary::TRelease::operator()(Hunhandle* AHandle) const { Hunspell_destroy(AHandle); }

THunspellDictionary::THunspellDictionary(const std::string& AFolder, const std::string& ALocale) {
  const std::string base = AFolder + "/" + ALocale;
  std::error_code error;
  if (!std::filesystem::is_regular_file(base + ".aff", error) ||
      !std::filesystem::is_regular_file(base + ".dic", error))
    return;
  FHandle.reset(Hunspell_create((base + ".aff").c_str(), (base + ".dic").c_str()));
}

THunspellDictionary::~THunspellDictionary() = default;

bool THunspellDictionary::Knows(std::string_view AWord) const {
  if (!FHandle) return false;
  const std::string word(AWord);
  return Hunspell_spell(FHandle.get(), word.c_str()) != 0;
}

std::vector<std::string> THunspellDictionary::Stems(std::string_view AWord) const {
  std::vector<std::string> stems;
  if (!FHandle) return stems;
  const std::string word(AWord);
  char** list = nullptr;
  const int count = Hunspell_stem(FHandle.get(), &list, word.c_str());
  for (int i = 0; i < count; ++i) stems.emplace_back(list[i]);
  Hunspell_free_list(FHandle.get(), &list, count);
  return stems;
}
