// to_chars rounds a tie to even. Ties are rare and cheap to recognise from
// the binary form, so the text is written once as usual and only a tie is
// written again with one more digit (exact then, ending in 5) and rounded
// up by hand.
#include "unFloatText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

// |AValue| = Mantissa * 2^Exponent with an odd Mantissa (0 for zero).
struct TOddForm {
  uint64_t Mantissa;
  int Exponent;
};

TOddForm OddForm(double AValue) {
  const uint64_t bits = std::bit_cast<uint64_t>(AValue);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  TOddForm form{bits & ((uint64_t{1} << 52) - 1), -1074};
  if (biased != 0) {
    form.Mantissa |= uint64_t{1} << 52;
    form.Exponent = biased - 1075;
  }
  if (form.Mantissa == 0) return form;
  const int zeros = std::countr_zero(form.Mantissa);
  form.Mantissa >>= zeros;
  form.Exponent += zeros;
  return form;
}

// True when the value lies exactly halfway between two multiples of
// 10^-APlaces, that is when 2 * m * 2^e * 10^APlaces is an odd integer:
// e = -(APlaces + 1) and, for negative APlaces, m divisible by 5^-APlaces.
bool IsDecimalTie(TOddForm AValue, int APlaces) {
  if (AValue.Mantissa == 0 || AValue.Exponent + 1 + APlaces != 0) return false;
  for (int i = APlaces; i < 0; ++i, AValue.Mantissa /= 5)
    if (AValue.Mantissa % 5 != 0) return false;
  return true;
}

// Whether a value may be a tie at ADigits significant digits, answered
// without its decimal exponent; most values are not. A tie is (2n + 1) / 2
// units of its last place, n below 10^ADigits: below 1 (a negative binary
// exponent) its odd mantissa is below 2 * 10^ADigits, at or above 1 (an
// integer) the value is at least 10^ADigits.
bool MayBeSignificantTie(double AValue, TOddForm AOdd, int ADigits) {
  static constexpr auto powers = [] {
    std::array<uint64_t, 19> table{};
    uint64_t power = 1;
    for (uint64_t& entry : table) {
      entry = power;
      power *= 10;
    }
    return table;
  }();
  if (AOdd.Mantissa == 0) return false;
  if (ADigits >= static_cast<int>(powers.size())) return true;
  const uint64_t power = powers[static_cast<size_t>(ADigits)];
  return AOdd.Exponent < 0 ? AOdd.Mantissa < 2 * power : std::fabs(AValue) >= static_cast<double>(power);
}

size_t Write(double AValue, std::chars_format AForm, int APrecision, char* AText, size_t ARoom) {
  return static_cast<size_t>(std::to_chars(AText, AText + ARoom, AValue, AForm, APrecision).ptr - AText);
}

// The power of ten of the first significant digit of a text to_chars wrote.
int DecimalExponent(std::string_view AText) {
  size_t first = AText.size();
  size_t point = AText.size();
  for (size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (c == 'e') {
      int exponent = 0;
      std::from_chars(AText.data() + i + 2, AText.data() + AText.size(), exponent);
      return AText[i + 1] == '-' ? -exponent : exponent;
    }
    if (c == '.') point = i;
    else if (c >= '1' && c <= '9' && first == AText.size()) first = i;
  }
  if (first == AText.size()) return 0;
  return first < point ? static_cast<int>(point - first) - 1 : static_cast<int>(point) - static_cast<int>(first);
}

// Drops the last digit, a 5 (and a point left last), and rounds the rest up,
// away from zero; answers the new length.
size_t RoundUpDroppingFive(char* AText, size_t ALength) {
  const std::string_view text(AText, ALength);
  size_t end = std::min(text.find('e'), ALength);
  const size_t drop = AText[end - 2] == '.' ? 2 : 1;
  std::char_traits<char>::move(AText + end - drop, AText + end, ALength - end);
  ALength -= drop;
  end -= drop;
  for (size_t i = end; i-- > 0;) {
    if (AText[i] == '.') continue;
    if (AText[i] == '-') break;
    if (AText[i] != '9') {
      ++AText[i];
      return ALength;
    }
    AText[i] = '0';
  }
  // All nines: 99.5 becomes 100, 9.95e+04 becomes 1.0e+05.
  const size_t first = AText[0] == '-' ? 1 : 0;
  if (end == ALength) {
    std::char_traits<char>::move(AText + first + 1, AText + first, ALength - first);
    AText[first] = '1';
    return ALength + 1;
  }
  AText[first] = '1';
  const int exponent = DecimalExponent(std::string_view(AText, ALength)) + 1;
  const int magnitude = exponent < 0 ? -exponent : exponent;
  char* p = AText + end + 1;
  *p++ = exponent < 0 ? '-' : '+';
  if (magnitude < 10) *p++ = '0';
  return static_cast<size_t>(std::to_chars(p, p + 4, magnitude).ptr - AText);
}

}  // namespace

size_t FloatCText(double AValue, std::chars_format AForm, int APrecision, char* AText) {
  const size_t room = FloatCTextRoom(APrecision);
  size_t length = Write(AValue, AForm, APrecision, AText, room);
  const TOddForm odd = OddForm(AValue);
  if (AForm == std::chars_format::fixed) {
    if (!IsDecimalTie(odd, APrecision)) return length;
    return RoundUpDroppingFive(AText, Write(AValue, AForm, APrecision + 1, AText, room));
  }
  const bool general = AForm == std::chars_format::general;
  const int digits = general ? APrecision : APrecision + 1;
  if (!MayBeSignificantTie(AValue, odd, digits) ||
      !IsDecimalTie(odd, digits - 1 - DecimalExponent(std::string_view(AText, length))))
    return length;
  length = RoundUpDroppingFive(AText, Write(AValue, std::chars_format::scientific, digits, AText, room));
  if (!general) return length;
  // The general form picks fixed or scientific by the rounded exponent: the
  // value rounded in scientific form is read back (at most 15 digits come
  // back unchanged) and written in the general form.
  double rounded = 0;
  std::from_chars(AText, AText + length, rounded);
  return Write(rounded, AForm, APrecision, AText, room);
}
