// Windows-1251 to UTF-16 in blocks of 16 bytes, for readers of large texts
// (AnsiToWide does the same for a text at once).
#pragma once

#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// AnsiToWide into ATarget, which has room for AText.size() characters;
// answers the end of what was written.
char16_t* AnsiToWideInto(std::string_view AText, char16_t* ATarget) noexcept;
// AnsiBlockToWide through the code page's table, byte by byte.
void AnsiBlockToWideByTable(const char* AFrom, char16_t* ATarget) noexcept;
// AnsiToWide of exactly 16 bytes from AFrom into 16 characters at ATarget.
// Inline: a reader calls it for every few bytes, and most are ASCII, whose
// bytes only widen.
inline void AnsiBlockToWide(const char* AFrom, char16_t* ATarget) noexcept {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AFrom));
  if (_mm_movemask_epi8(bytes) == 0) {
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ATarget), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ATarget + 8), _mm_unpackhi_epi8(bytes, zero));
    return;
  }
#endif
  AnsiBlockToWideByTable(AFrom, ATarget);
}
