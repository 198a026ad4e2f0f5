// A deliberately plain second reader of the dialect, written rule by rule:
// it cuts the consumed front off its text and recurses into child elements.
// Quadratic and stack-hungry, it is only for comparing against the real
// reader on small texts (tests and the fuzz target).
#pragma once

#include <string>

#include "unXml.h"

namespace XmlReference {

WideString Trim(WideString AText, uint8_t AFlags);
WideString Decode(WideString AText);
WideString ParseTagText(WideString ATagText, TAttributes& AAttributes);
bool ParseElement(TVornXmlNode1& ANode, WideString AText);
bool ParseContent(TVornXmlNode1& ANode, WideString& AText, const WideString& AParentName);
bool LoadXml(TVornXmlDocument1& ADocument, WideString AText);

// The tree as readable text (UTF-8), one line per node, for comparisons.
std::string Dump(const TVornXmlNode1& ANode);

}  // namespace XmlReference
