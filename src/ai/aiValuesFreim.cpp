/*
 * Keeps a frame's named texts in an ordered list of pairs found by linear search, so SetValue
 * never leaves two entries under one name. XML loading and saving run the named frame's part first
 * and touch "Values" only when that succeeded.
 */
#include "aiValuesFreim.h"

#include <algorithm>

#include "unXml.h"

namespace {

// Shared by the const and mutable lookups; answers end() when no pair has the name.
auto FindValue(auto& AValues, std::u16string_view AName) {
  return std::find_if(AValues.begin(), AValues.end(), [&](const auto& AValue) { return AValue.first == AName; });
}

}  // namespace

WideString TAIValuesFreim::Value(std::u16string_view AName) const {
  const auto found = FindValue(Values, AName);
  return found == Values.end() ? WideString() : found->second;
}

void TAIValuesFreim::SetValue(std::u16string_view AName, std::u16string_view AText) {
  const auto found = FindValue(Values, AName);
  if (found != Values.end())
    found->second = AText;
  else
    Values.emplace_back(AName, AText);
}

bool TAIValuesFreim::Clear() {
  Values.clear();
  return TAIFreimNamed::Clear();
}

bool TAIValuesFreim::LoadFromXml(TVornXmlNode1* AElement) {
  if (!TAIFreimNamed::LoadFromXml(AElement)) return false;
  TVornXmlNode1* values = AElement->FindChild(u"Values");
  // A frame without a "Values" child still loads as the named frame alone.
  if (!values) return true;
  for (int32_t i = 0; i < values->ChildCount(); ++i) {
    const WideString name(values->Children.GetItem(i)->Name());
    WideString text;
    values->ReadString(name, text);
    // Children with the same name merge into one entry through SetValue.
    SetValue(name, text);
  }
  return true;
}

bool TAIValuesFreim::SaveToXml(TVornXmlNode1* AElement) {
  if (!TAIFreimNamed::SaveToXml(AElement)) return false;
  TVornXmlNode1* values = AElement->GetChild(u"Values");
  for (const auto& [name, text] : Values) values->WriteString(name, text);
  return true;
}
