// One Hunspell dictionary (an .aff and a .dic file), loaded once and owned
// for the object's life. Words in and out are UTF-8, as both dictionaries
// used here are. Not thread-safe: Hunspell keeps state between calls.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Hunhandle;

class THunspellDictionary {
 public:
  // AFolder/ALocale.aff and .dic. A missing file leaves a dictionary that
  // knows no word (Loaded() false), so a reader without it still works.
  // Raises EInOutError when Hunspell itself cannot be loaded.
  THunspellDictionary(const std::string& AFolder, const std::string& ALocale);
  ~THunspellDictionary();
  THunspellDictionary(const THunspellDictionary&) = delete;
  THunspellDictionary& operator=(const THunspellDictionary&) = delete;

  bool Loaded() const { return FHandle != nullptr; }
  bool Knows(std::string_view AWord) const;
  // The stems Hunspell gives, in its order; none for an unknown word.
  std::vector<std::string> Stems(std::string_view AWord) const;

 private:
  struct TRelease {
    void operator()(Hunhandle* AHandle) const;
  };
  std::unique_ptr<Hunhandle, TRelease> FHandle;
};
