// Text helpers shared by the reader and the writer; not part of the public
// interface of unXml.
#pragma once

#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "unXml.h"

// TrimXmlText without copying: the trimmed part of AText.
std::u16string_view TrimXmlView(std::u16string_view AText, uint8_t AFlags);
void AppendDecodedXmlText(WideString& ATarget, std::u16string_view AText);
// Writes AText decoded to AOut, which has room for AText's length (decoding
// never lengthens), and answers the decoded length.
size_t DecodeXmlInto(std::u16string_view AText, char16_t* AOut) noexcept;
void AppendEncodedXmlText(WideString& ATarget, std::u16string_view AText);
// Exact equality. The standard comparison orders character by character
// both ways, and a library call costs more than the few characters of a
// name: short texts are compared here.
inline bool EqualXmlText(std::u16string_view A, std::u16string_view B) noexcept {
  if (A.size() != B.size()) return false;
  if (A.size() > 16) return std::memcmp(A.data(), B.data(), A.size() * sizeof(char16_t)) == 0;
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i] != B[i]) return false;
  return true;
}
// An attribute as split from a tag: parts of the tag's text. Plain fields,
// so that a tag's few can wait in an array that is not cleared first.
struct TTagAttribute {
  const char16_t* Name;
  size_t NameSize;
  const char16_t* Value;
  size_t ValueSize;
  std::u16string_view NameView() const noexcept { return {Name, NameSize}; }
  std::u16string_view ValueView() const noexcept { return {Value, ValueSize}; }
};
// Where the attributes of a tag go: a list searched by exact name, whose
// values are set and to which attributes are appended.
class TAttributeTarget {
 public:
  virtual size_t Count() const noexcept = 0;
  virtual size_t Capacity() const noexcept = 0;
  virtual std::u16string_view NameAt(size_t AIndex) const noexcept = 0;
  virtual void SetValueAt(size_t AIndex, std::u16string_view AValue) = 0;
  virtual void Append(std::u16string_view AName, std::u16string_view AValue) = 0;
  // Appends ACount attributes whose names are given and found neither in
  // the list nor twice among them: a new node's tag, in one call.
  virtual void AppendDistinct(const TTagAttribute* AAttributes, size_t ACount) = 0;
  // Room for at least ACapacity attributes.
  virtual void Reserve(size_t ACapacity) = 0;

 protected:
  ~TAttributeTarget() = default;
};
// Sets one attribute: empty names are ignored, an exact name match gets the
// value, otherwise it is appended.
void SetAttributeIn(TAttributeTarget& ATarget, std::u16string_view AName, std::u16string_view AValue);
// Splits a tag's text whose first space is at ASpace (npos when none) into
// the name, which is answered as a part of ATagText, and the attributes,
// which are set into ATarget.
std::u16string_view SplitTagText(std::u16string_view ATagText, size_t ASpace, TAttributeTarget& ATarget);
// Position of the first AChar at or after AFrom, npos when none. Inline:
// the reader calls it for every tag, mostly over a few characters.
inline size_t FindXmlChar(std::u16string_view AText, size_t AFrom, char16_t AChar) noexcept {
  const char16_t* const data = AText.data();
  const size_t size = AText.size();
  size_t i = AFrom;
  // Often the character is right there, as with "><".
  if (i < size && data[i] == AChar) return i;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi16(static_cast<short>(AChar));
  const auto matches = [&](size_t AAt) {
    return _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + AAt)), wanted);
  };
  // Long runs without it (the rest of a document) go 32 characters a step.
  for (; i + 32 <= size; i += 32) {
    const __m128i low = _mm_packs_epi16(matches(i), matches(i + 8));
    const __m128i high = _mm_packs_epi16(matches(i + 16), matches(i + 24));
    if (_mm_movemask_epi8(_mm_or_si128(low, high)) == 0) continue;
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(low)) |
                          (static_cast<unsigned>(_mm_movemask_epi8(high)) << 16);
    return i + static_cast<size_t>(__builtin_ctz(mask));
  }
  for (; i + 8 <= size; i += 8) {
    const int mask = _mm_movemask_epi8(matches(i));
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask))) / 2;
  }
#endif
  for (; i < size; ++i)
    if (data[i] == AChar) return i;
  return std::u16string_view::npos;
}


// The first AChar at or after AFrom and the first ANoted before it, npos
// where there is none. One pass over a tag finds its end and the space after
// its name; one pass over the text between tags finds the next tag and
// whether the text holds a character reference.
struct TXmlCharFound {
  size_t At;
  size_t Noted;
};

inline TXmlCharFound FindXmlCharNoting(std::u16string_view AText, size_t AFrom, char16_t AChar,
                                       char16_t ANoted) noexcept {
  constexpr size_t npos = std::u16string_view::npos;
  const char16_t* const data = AText.data();
  const size_t size = AText.size();
  size_t i = AFrom;
  size_t noted = npos;
  if (i < size && data[i] == AChar) return {i, npos};
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi16(static_cast<short>(AChar));
  const __m128i watched = _mm_set1_epi16(static_cast<short>(ANoted));
  for (; i + 8 <= size; i += 8) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    if (noted == npos) {
      const int seen = _mm_movemask_epi8(_mm_cmpeq_epi16(chunk, watched));
      if (seen != 0) noted = i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(seen))) / 2;
    }
    const int found = _mm_movemask_epi8(_mm_cmpeq_epi16(chunk, wanted));
    if (found != 0) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(found))) / 2;
      return {at, noted < at ? noted : npos};
    }
  }
#endif
  for (; i < size; ++i) {
    if (data[i] == AChar) return {i, noted};
    if (noted == npos && data[i] == ANoted) noted = i;
  }
  return {npos, noted};
}
