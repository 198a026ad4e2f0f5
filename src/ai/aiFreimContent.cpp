/*
 * Turns a frame into its stored text and back. FreimContent saves the frame into an element named
 * after its class, puts the key first, empties the links and escapes every text node.
 * FreimFromContent parses the text, unescapes every text node, picks the class by the element name
 * and loads a new frame. Escaping and unescaping are inverse per text, and FreimContentKey takes
 * the key straight from the text without parsing the whole content.
 */
#include "aiFreimContent.h"

#include <charconv>

#include "aiValuesFreim.h"
#include "unExceptions.h"
#include "unXml.h"

namespace {

constexpr char16_t KeyElement[] = u"Key";
constexpr std::u16string_view KeyStart = u"<Key>";
constexpr std::u16string_view KeyEnd = u"</Key>";

bool IsHighSurrogate(char16_t AChar) { return AChar >= 0xD800 && AChar <= 0xDBFF; }
bool IsLowSurrogate(char16_t AChar) { return AChar >= 0xDC00 && AChar <= 0xDFFF; }

// Whether the character at AIndex cannot be carried as it is.
bool NeedsEscape(std::u16string_view AText, size_t AIndex) {
  const char16_t c = AText[AIndex];
  if (c == u'&' || c < 0x20) return true;
  // A space is escaped only at either end, where the dialect would trim it; inner spaces pass as
  // they are.
  if (c == u' ') return AIndex == 0 || AIndex + 1 == AText.size();
  // A surrogate passes unescaped only as part of a well-formed high-low pair; either half alone is
  // escaped.
  if (IsHighSurrogate(c)) return AIndex + 1 == AText.size() || !IsLowSurrogate(AText[AIndex + 1]);
  if (IsLowSurrogate(c)) return AIndex == 0 || !IsHighSurrogate(AText[AIndex - 1]);
  return false;
}

void AppendEscape(WideString& ATarget, char16_t AChar) {
  if (AChar == u'&') {
    ATarget += u"&amp;";
    return;
  }
  char digits[8];
  // std::to_chars writes lowercase hex without leading zeros, so a tab (9) becomes "&#x9;" and a
  // space "&#x20;", which is exactly the form EscapeAt reads back.
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned>(AChar), 16).ptr;
  ATarget += u"&#x";
  for (const char* d = digits; d != end; ++d) ATarget.push_back(static_cast<char16_t>(*d));
  ATarget.push_back(u';');
}

// The escape at the start of AText ("&..."): its character and length, or
// a length of 0 when it is none.
std::pair<char16_t, size_t> EscapeAt(std::u16string_view AText) {
  if (AText.starts_with(u"&amp;")) return {u'&', 5};
  if (!AText.starts_with(u"&#x")) return {0, 0};
  const size_t end = AText.find(u';', 3);
  // Between one and four hex digits are accepted; none, more, or no closing ";" leave the "&" as
  // plain text.
  if (end == std::u16string_view::npos || end == 3 || end > 7) return {0, 0};
  unsigned value = 0;
  for (size_t i = 3; i < end; ++i) {
    const char16_t c = AText[i];
    // Only lowercase hex digits count: "&#x1f;" gives 0x1f with length 7, while "&#x1F;" is no
    // escape.
    const int digit = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
    if (digit < 0) return {0, 0};
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return {static_cast<char16_t>(value), end + 1};
}

// Applies AChange to the text of ANode and of every node below it.
template <class F>
void ChangeTexts(TVornXmlNode1& ANode, const F& AChange) {
  WideString text;
  // Unreadable text aborts the whole conversion with EConvertError; empty texts are left
  // untouched.
  if (Failed(ANode.GetText(&text))) throw EConvertError("Текст узла не прочитан"_ansi);
  if (!text.empty()) ANode.SetText(AChange(text));
  for (int32_t i = 0; i < ANode.ChildCount(); ++i) ChangeTexts(*ANode.Children.GetItem(i), AChange);
}

TComPtr<TAIFreim> NewFreimOfClass(std::u16string_view AClassName) {
  if (AClassName == u"TAIValuesFreim") return TAIFreim::CreateShared<TAIValuesFreim>(nullptr, int64_t{0}).Get();
  if (AClassName == u"TAIFreimNamed") return TAIFreim::CreateShared<TAIFreimNamed>(nullptr, int64_t{0}).Get();
  // Unknown names fall back to a plain TAIFreim, so the load still restores the base values.
  return TAIFreim::CreateShared<TAIFreim>(nullptr, int64_t{0});
}

}  // namespace

WideString EscapeFreimText(std::u16string_view AText) {
  WideString result;
  result.reserve(AText.size());
  size_t done = 0;
  for (size_t i = 0; i < AText.size(); ++i) {
    // Characters that need no escape are copied in runs up to the current index: " a&b" becomes
    // "&#x20;a&amp;b".
    if (!NeedsEscape(AText, i)) continue;
    result.append(AText.substr(done, i - done));
    AppendEscape(result, AText[i]);
    done = i + 1;
  }
  result.append(AText.substr(done));
  return result;
}

WideString UnescapeFreimText(std::u16string_view AText) {
  WideString result;
  result.reserve(AText.size());
  size_t done = 0;
  for (size_t amp = AText.find(u'&'); amp != std::u16string_view::npos; amp = AText.find(u'&', amp + 1)) {
    const auto [character, length] = EscapeAt(AText.substr(amp));
    if (length == 0) continue;
    result.append(AText.substr(done, amp - done));
    result.push_back(character);
    done = amp + length;
    // After a match, amp points at the escape's last character, so the search resumes after it and
    // decoded text is never decoded again: "&amp;#x41;" yields "&#x41;", not "A".
    amp = done - 1;
  }
  result.append(AText.substr(done));
  return result;
}

WideString FreimContent(TAIFreim& AFreim, std::u16string_view AKey) {
  TVornXmlNode1 element(nullptr);
  element.SetNodeName(AnsiToWide(AFreim.ClassName()));
  // The key is written before SaveToXml so that it becomes the first child, the position
  // FreimContentKey relies on.
  if (!AKey.empty()) element.WriteString(KeyElement, AKey);
  AFreim.SaveToXml(&element);
  // The links are saved and then emptied, so the content keeps the element but no Connect entries.
  element.GetChild(u"Connects")->Clear();
  // Escaping runs over the finished tree, so the key and every saved value are covered, including
  // a subclass's values.
  ChangeTexts(element, EscapeFreimText);
  return element.GetXml();
}

TComPtr<TAIFreim> FreimFromContent(std::u16string_view AContent) {
  TVornXmlNode1 element(nullptr);
  WideString className;
  if (!element.ParseElement(AContent) || Failed(element.GetNodeName(&className)) || className.empty())
    throw EConvertError("Содержимое фрейма не прочитано"_ansi);
  ChangeTexts(element, UnescapeFreimText);
  TComPtr<TAIFreim> freim = NewFreimOfClass(className);
  // LoadFromXml clears the new frame first, and because the content holds no Connect entries, the
  // frame ends up without a links object.
  freim->LoadFromXml(&element);
  return freim;
}

WideString FreimContentKey(std::u16string_view AContent) {
  // The first ">" closes the opening tag; the key counts only when "<Key>" follows directly, as
  // FreimContent writes it.
  const size_t tagEnd = AContent.find(u'>');
  if (tagEnd == std::u16string_view::npos) return {};
  const std::u16string_view rest = AContent.substr(tagEnd + 1);
  if (!rest.starts_with(KeyStart)) return {};
  const size_t end = rest.find(KeyEnd);
  if (end == std::u16string_view::npos) return {};
  // XML decoding comes first and the frame escaping is undone second: "a&amp;b" inside Key gives
  // "a&b".
  return UnescapeFreimText(DecodeXmlText(rest.substr(KeyStart.size(), end - KeyStart.size())));
}

int64_t FreimContentLength(std::u16string_view AContent) {
  int64_t length = 0;
  for (char16_t c : AContent)
    if (!IsLowSurrogate(c)) ++length;
  return length;
}
