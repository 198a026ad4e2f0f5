// Text helpers shared by the reader and the writer; not part of the public
// interface of unXml.
#pragma once

#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "unStrings.h"

// TrimXmlText without copying: the trimmed part of AText.
std::u16string_view TrimXmlView(std::u16string_view AText, uint8_t AFlags);
void AppendDecodedXmlText(WideString& ATarget, std::u16string_view AText);
void AppendEncodedXmlText(WideString& ATarget, std::u16string_view AText);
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
  for (; i + 8 <= size; i += 8) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(chunk, wanted));
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask))) / 2;
  }
#endif
  for (; i < size; ++i)
    if (data[i] == AChar) return i;
  return std::u16string_view::npos;
}

