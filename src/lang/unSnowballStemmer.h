// One Snowball stemmer (libstemmer), made once and owned for the object's
// life. Words in and out are UTF-8. Not thread-safe: the stemmer reuses one
// buffer.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct sb_stemmer;

class TSnowballStemmer {
 public:
  // AAlgorithm: "russian", "english". Throws EInvalidOperation when
  // libstemmer has no such algorithm, EInOutError when it cannot be loaded.
  explicit TSnowballStemmer(const char* AAlgorithm);
  ~TSnowballStemmer();
  TSnowballStemmer(const TSnowballStemmer&) = delete;
  TSnowballStemmer& operator=(const TSnowballStemmer&) = delete;

  std::string Stem(std::string_view AWord) const;

 private:
  struct TRelease {
    void operator()(sb_stemmer* AStemmer) const;
  };
  std::unique_ptr<sb_stemmer, TRelease> FStemmer;
};
