/*
 * Parses XML text into a TVornXmlNode1 tree and renders a tree back as text. LoadXml consumes the
 * leading "<?...?>" instructions, then ParseElement reads the root's tag and passes the rest to
 * ParseContent. ParseContent walks the tags recursively, adding one child per opening tag until it
 * meets the closing tag named after its parent. Every step consumes its input from the front. Dump
 * renders any node tree as indented text.
 */
#include "XmlReference.h"

#include <vector>

namespace XmlReference {

namespace {

constexpr size_t npos = WideString::npos;

bool StartsWith(const WideString& AText, std::u16string_view APrefix) {
  return AText.size() >= APrefix.size() && std::u16string_view(AText).substr(0, APrefix.size()) == APrefix;
}

bool EndsWith(const WideString& AText, std::u16string_view ASuffix) {
  return AText.size() >= ASuffix.size() && std::u16string_view(AText).substr(AText.size() - ASuffix.size()) == ASuffix;
}

// An empty name is dropped. A repeated name overwrites the earlier value in place, so attributes
// keep the order in which they first appeared.
void SetAttribute(TAttributes& AAttributes, const WideString& AName, const WideString& AValue) {
  if (AName.empty()) return;
  for (auto& attribute : AAttributes)
    if (attribute.Name == AName) {
      attribute.Value = AValue;
      return;
    }
  AAttributes.push_back({AName, AValue});
}

// The node's own attributes are set one by one, as a tag's are.
void SetTagText(TVornXmlNode1& ANode, const WideString& ATagText) {
  TAttributes attributes;
  ANode.SetName(ParseTagText(ATagText, attributes));
  for (const auto& attribute : attributes) ANode.PutAttribute(attribute.Name, attribute.Value);
}

// Each node becomes one line, indented two spaces per depth. For example, root Config with a child
// A holding text 1 gives [Config] text="" followed by   [A] text="1".
void DumpInto(std::string& AOut, const TVornXmlNode1& ANode, int ADepth) {
  AOut.append(static_cast<size_t>(ADepth) * 2, ' ');
  AOut += "[" + WideToUtf8(ANode.Name()) + "]";
  for (const auto& attribute : ANode.Attributes())
    AOut += " {" + WideToUtf8(attribute.Name()) + "=" + WideToUtf8(attribute.Value()) + "}";
  AOut += " text=\"" + WideToUtf8(ANode.Text()) + "\"\n";
  for (const TVornXmlNode1* child : ANode.Children) DumpInto(AOut, *child, ADepth + 1);
}

}  // namespace

// Bit 1 strips leading spaces and bit 2 trailing ones. On every pass one CRLF is also taken off
// each end, whatever the flags, and passes repeat until nothing changes. So " \r\n x \r\n" with
// flags 3 becomes "x".
WideString Trim(WideString AText, uint8_t AFlags) {
  for (;;) {
    if (AText.empty()) return AText;
    bool removed = false;
    if (AFlags & 1) {
      while (!AText.empty() && AText.front() == u' ') AText.erase(0, 1), removed = true;
      if (AText.empty()) return AText;
    }
    if (AFlags & 2) {
      while (!AText.empty() && AText.back() == u' ') AText.pop_back(), removed = true;
      if (AText.empty()) return AText;
    }
    if (AText.size() >= 2 && StartsWith(AText, u"\r\n")) AText.erase(0, 2), removed = true;
    if (AText.size() >= 2 && EndsWith(AText, u"\r\n")) AText.erase(AText.size() - 2), removed = true;
    if (!removed) return AText;
  }
}

// Only &lt; and &gt; are replaced, taking the leftmost first: "a&lt;b&gt;c" gives "a<b>c". Any
// other entity stays as written.
WideString Decode(WideString AText) {
  WideString result;
  for (;;) {
    const size_t lt = AText.find(u"&lt;");
    const size_t gt = AText.find(u"&gt;");
    if (lt == npos && gt == npos) return result + AText;
    const size_t at = std::min(lt, gt);
    result += AText.substr(0, at);
    result += at == lt ? u'<' : u'>';
    AText.erase(0, at + 4);
  }
}

// The name runs to the first space; with no space the whole text is the name and no attribute is
// read. A value is either quoted or ends at the next space, so a x="1 2" y=3 gives name a, with x
// "1 2" and y "3". An opening quote with no close is dropped and leaves an empty value. Scanning
// stops once no '=' remains.
WideString ParseTagText(WideString ATagText, TAttributes& AAttributes) {
  const size_t space = ATagText.find(u' ');
  if (space == npos) return ATagText;
  const WideString name = ATagText.substr(0, space);
  WideString rest = ATagText.substr(space + 1);
  while (!rest.empty()) {
    const size_t equals = rest.find(u'=');
    if (equals == npos) break;
    const WideString attributeName = rest.substr(0, equals);
    rest.erase(0, equals + 1);
    WideString value;
    if (rest.empty()) {
    } else if (rest[0] == u'"') {
      const size_t close = rest.find(u'"', 1);
      if (close == npos) {
        rest.erase(0, 1);
      } else {
        value = rest.substr(1, close - 1);
        rest.erase(0, close + 1);
      }
    } else {
      const size_t end = rest.find(u' ');
      if (end == npos) {
        value = rest;
        rest.clear();
      } else {
        value = rest.substr(0, end);
        rest.erase(0, end + 1);
      }
    }
    rest = Trim(rest, 3);
    SetAttribute(AAttributes, attributeName, value);
  }
  return name;
}

// Text before the first '<' becomes the node's text, and the tag after it names the node. Unless
// the tag ends in "/", the rest is read as content that is closed by "/" plus that name.
bool ParseElement(TVornXmlNode1& ANode, WideString AText) {
  ANode.AssignText(u"");
  const size_t lt = AText.find(u'<');
  if (lt == npos) {
    ANode.AssignText(Decode(AText));
    return true;
  }
  ANode.AssignText(Decode(AText.substr(0, lt)));
  AText.erase(0, lt + 1);
  const size_t gt = AText.find(u'>');
  if (gt == npos) {
    ANode.AddToLog(lgGeneral, ltError, "Не найден закрывающий символ \">\""_ansi, {});
    return false;
  }
  const bool selfClosing = gt > 0 && AText[gt - 1] == u'/';
  const WideString tag = AText.substr(0, selfClosing ? gt - 1 : gt);
  AText.erase(0, gt + 1);
  SetTagText(ANode, tag);
  if (selfClosing) return true;
  AText = Trim(AText, 3);
  return ParseContent(ANode, AText, WideString(ANode.Name()));
}

// AText is shared by reference, so each nested call consumes up to and including its own closing
// tag, and the caller's loop resumes right after that child. Text before a tag replaces the node's
// text; only trailing text with no further '<' is appended. A child's false result is not passed
// up.
bool ParseContent(TVornXmlNode1& ANode, WideString& AText, const WideString& AParentName) {
  if (AText.empty()) return false;
  for (;;) {
    const size_t lt = AText.find(u'<');
    if (lt == npos) {
      ANode.AssignText(WideString(ANode.Text()) + Decode(AText));
      return true;
    }
    ANode.AssignText(Decode(AText.substr(0, lt)));
    AText.erase(0, lt + 1);
    const size_t gt = AText.find(u'>');
    if (gt == npos) {
      ANode.AddToLog(lgGeneral, ltError, "Не найдена закрывающая символ \">\""_ansi, {});
      return false;
    }
    if (gt > 0 && AText[gt - 1] == u'/') {
      TVornXmlNode1* child = ANode.AddChild(u"");
      SetTagText(*child, AText.substr(0, gt - 1));
      AText.erase(0, gt + 1);
      continue;
    }
    const WideString tag = AText.substr(0, gt);
    AText.erase(0, gt + 1);
    // Only the closing tag that matches this level's name ends the level.
    if (tag == u"/" + AParentName) return true;
    TVornXmlNode1* child = ANode.AddChild(u"");
    SetTagText(*child, tag);
    const WideString childName(child->Name());
    ParseContent(*child, AText, childName);
  }
}

// Each pass takes one "<?...?>" instruction. An instruction named xml, in any letter case, sets
// the document's encoding and version; any other goes to DoProcessingInstruction. line serves only
// to number the error messages. What remains, from the next '<', is parsed as the root.
bool LoadXml(TVornXmlDocument1& ADocument, WideString AText) {
  int32_t line = 0;
  for (;;) {
    ++line;
    if (AText.find(u"<?") == npos) break;
    const size_t close = AText.find(u"?>");
    if (close == npos) {
      ADocument.AddToLog(lgGeneral, ltError, "Не найден закрывающий тег \"?>\" Line=%d"_ansi, {line});
      return false;
    }
    const WideString instruction = close > 2 ? AText.substr(2, close - 2) : WideString();
    AText.erase(0, close + 2);
    const size_t lt = AText.find(u'<');
    if (lt == npos) ADocument.AddToLog(lgGeneral, ltError, "Не задан элемент Line=%d"_ansi, {line});
    if (lt != npos) {
      const size_t crLf = AText.find(u"\r\n");
      if (crLf == npos || crLf < lt) ++line;
      AText.erase(0, lt);
    }
    TVornXmlNode1 node(nullptr);
    // Wrapping the instruction as a self-closing tag lets the tag parser read its name and
    // attributes.
    ParseElement(node, u"<" + instruction + u"/>");
    if (WideUpperCase(node.Name()) == u"XML") {
      ADocument.Encoding = node.FindAttribute(u"encoding", false);
      ADocument.Version = node.FindAttribute(u"version", false);
    } else {
      ADocument.DoProcessingInstruction(&node);
    }
    if (lt == npos) break;
  }
  return ParseElement(*ADocument.Root, AText);
}

std::string Dump(const TVornXmlNode1& ANode) {
  std::string result;
  DumpInto(result, ANode, 0);
  return result;
}

}  // namespace XmlReference
