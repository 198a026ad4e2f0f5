// A frame that holds knowledge as named texts: a word's form and language, a
// fact's relation and object, a line's text and speaker. Its XML form is the
// named frame's, plus one child of "Values" per name, in the order set.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "aiBase.h"

class TAIValuesFreim : public TAIFreimNamed {
 public:
  using TAIFreimNamed::TAIFreimNamed;
  const char* ClassName() const override { return "TAIValuesFreim"; }

  // The text under AName; empty when there is none.
  WideString Value(std::u16string_view AName) const;
  // Replaces the text under AName, or adds it last. AName is an XML name.
  void SetValue(std::u16string_view AName, std::u16string_view AText);

  // The named frame's values first; then "Values" when that succeeded.
  bool LoadFromXml(TVornXmlNode1* AElement) override;
  bool SaveToXml(TVornXmlNode1* AElement) override;
  // Empties the values too.
  bool Clear() override;

  std::vector<std::pair<WideString, WideString>> Values;
};
