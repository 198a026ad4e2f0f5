// Decimal texts of doubles for Format and FloatToStr; not part of the public
// interface of the base library.
#pragma once

#include <charconv>
#include <cstddef>

// The room FloatCText needs: the longest fixed form has 309 integer digits,
// a sign, a point and APrecision decimals, and a tie takes one digit more.
constexpr size_t FloatCTextRoom(int APrecision) { return static_cast<size_t>(APrecision) + 332; }

// Writes AValue (finite) into AText, which has FloatCTextRoom(APrecision)
// characters, and answers the length: the text std::to_chars writes in AForm
// with APrecision, in the "C" notation whatever the process's locale says,
// except that an exact tie is rounded half away from zero, as the system
// does: 0.125 to two places is "0.13" (0.145, really 0.14499..., stays
// "0.14"). For the general form APrecision is at most 15.
size_t FloatCText(double AValue, std::chars_format AForm, int APrecision, char* AText);
