// Text forms of typed values, and the way interface operations answer.
// Not part of the public interface of unXml.
#pragma once

#include <cstdint>
#include <string_view>

#include "unCom.h"
#include "unDateTime.h"

namespace XmlValues {

// Exactly "True" is true; "True" / "False" are written.
bool TextToBool(std::u16string_view AText);
WideString BoolToText(bool AValue);
// General form with the decimal separator of the format settings.
WideString FloatToText(double AValue);
// These leave AValue untouched when the text does not convert.
bool TextToInt(std::u16string_view AText, int32_t& AValue);
bool TextToInt64(std::u16string_view AText, int64_t& AValue);
bool TextToByte(std::u16string_view AText, uint8_t& AValue);  // low 8 bits of a 32-bit read
bool TextToFloat(std::u16string_view AText, double& AValue);
bool TextToDateTime(std::u16string_view AText, TDateTime& AValue);

inline bool InRange(int32_t AIndex, size_t ACount) { return AIndex >= 0 && static_cast<size_t>(AIndex) < ACount; }

// Runs a conversion into *AValue and reports whether it succeeded.
template <class T, class F>
HRESULT AnswerRead(T* AValue, WordBool* AFound, F&& ARead) noexcept {
  if (!AValue) return E_POINTER;
  return HandOut(AFound, [&] { return ToWordBool(ARead(*AValue)); });
}

// A write to a named child: an empty name is refused.
template <class F>
HRESULT AnswerWrite(const WideString& AName, WordBool* AFound, F&& AWrite) noexcept {
  if (AFound && AName.empty()) return E_INVALIDARG;
  return HandOut(AFound, [&] { return ToWordBool(AWrite()); });
}

template <class F>
HRESULT AnswerSetOwn(WordBool* AFound, F&& ASet) noexcept {
  return HandOut(AFound, [&] {
    ASet();
    return WordTrue;
  });
}

}  // namespace XmlValues
