// The text forms of typed values, shared by the child accessors and the
// node's own-text forms.
#include "unXmlValues.h"

#include "unDateTime.h"

namespace XmlValues {

bool TextToBool(std::u16string_view AText) { return AText == u"True"; }
WideString BoolToText(bool AValue) { return AValue ? u"True" : u"False"; }
WideString FloatToText(double AValue) { return AnsiToWide(FloatToStr(AValue)); }

bool TextToInt(std::u16string_view AText, int32_t& AValue) {
  int32_t value = 0;
  if (!TryStrToInt(AText, value)) return false;
  AValue = value;
  return true;
}

bool TextToInt64(std::u16string_view AText, int64_t& AValue) {
  int64_t value = 0;
  if (!TryStrToInt64(AText, value)) return false;
  AValue = value;
  return true;
}

// A 32-bit read of which only the low byte stays.
bool TextToByte(std::u16string_view AText, uint8_t& AValue) {
  int32_t value = 0;
  if (!TryStrToInt(AText, value)) return false;
  AValue = static_cast<uint8_t>(value & 0xFF);
  return true;
}

bool TextToFloat(std::u16string_view AText, double& AValue) {
  double value = 0;
  if (!TryStrToFloat(AText, value)) return false;
  AValue = value;
  return true;
}

bool TextToDateTime(std::u16string_view AText, TDateTime& AValue) { return TryStrToDateTime(AText, AValue); }

}  // namespace XmlValues
