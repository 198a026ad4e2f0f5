// The text utilities of the dialect: trimming, the two character
// references, and the splitting of a tag's text into name and attributes.
#include "unXmlText.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "unXml.h"

namespace {

constexpr std::u16string_view CrLf = u"\r\n";

bool StartsWithCrLf(std::u16string_view AText) { return AText.size() >= 2 && AText.substr(0, 2) == CrLf; }
bool EndsWithCrLf(std::u16string_view AText) { return AText.size() >= 2 && AText.substr(AText.size() - 2) == CrLf; }

// The earliest reference at APos, if any: its character, else 0.
char16_t ReferenceAt(std::u16string_view AText, size_t APos) {
  const std::u16string_view rest = AText.substr(APos, 4);
  if (rest == u"&lt;") return u'<';
  if (rest == u"&gt;") return u'>';
  return 0;
}

// Attribute setting for one tag. The first few attributes are collected
// before they are set, so that the list grows once; with many attributes the
// exact-name lookup goes through an index, so a tag of a million attributes
// stays linear.
class TAttributeSetter {
 public:
  explicit TAttributeSetter(TAttributeTarget& ATarget) : FTarget(ATarget) {}

  void Add(std::u16string_view AName, std::u16string_view AValue) {
    if (FCollected == Collected) Flush();
    FItems[FCollected++] = {AName.data(), AName.size(), AValue.data(), AValue.size()};
  }

  void Flush() {
    if (FTarget.Count() == 0 && CollectedDistinct()) {
      // The common tag of a new node: nothing to look up.
      FTarget.AppendDistinct(FItems, FCollected);
    } else {
      // Exactly what a tag of a few needs; beyond that the list doubles, as
      // growing it by a few at a time would copy it over and over.
      const size_t needed = FTarget.Count() + FCollected;
      if (needed > FTarget.Capacity()) FTarget.Reserve(std::max(needed, 2 * FTarget.Capacity()));
      for (size_t i = 0; i < FCollected; ++i) Set(FItems[i].NameView(), FItems[i].ValueView());
    }
    FCollected = 0;
  }

 private:
  using TIndex = std::unordered_map<WideString, size_t>;
  static constexpr size_t Collected = 8;
  static constexpr size_t IndexFrom = 16;

  // Whether the collected names are all given and differ from each other.
  bool CollectedDistinct() const noexcept {
    for (size_t i = 0; i < FCollected; ++i) {
      if (FItems[i].NameSize == 0) return false;
      for (size_t j = 0; j < i; ++j)
        if (EqualXmlText(FItems[i].NameView(), FItems[j].NameView())) return false;
    }
    return true;
  }

  void Set(std::u16string_view AName, std::u16string_view AValue) {
    if (AName.empty()) return;
    if (FTarget.Count() < IndexFrom) {
      SetAttributeIn(FTarget, AName, AValue);
      return;
    }
    TIndex& index = Index();
    const auto [it, added] = index.try_emplace(WideString(AName), FTarget.Count());
    if (added)
      FTarget.Append(AName, AValue);
    else
      FTarget.SetValueAt(it->second, AValue);
  }

  // Made only for tags that reach IndexFrom attributes.
  TIndex& Index() {
    if (FIndex) return *FIndex;
    FIndex = std::make_unique<TIndex>();
    for (size_t i = 0; i < FTarget.Count(); ++i) FIndex->try_emplace(WideString(FTarget.NameAt(i)), i);
    return *FIndex;
  }

  TAttributeTarget& FTarget;
  std::unique_ptr<TIndex> FIndex;
  // Left uninitialised until added: clearing them for every tag cost more
  // than splitting the tag.
  TTagAttribute FItems[Collected];
  size_t FCollected = 0;
};

// A list of attributes of its own.
class TPlainAttributes final : public TAttributeTarget {
 public:
  explicit TPlainAttributes(TAttributes& AAttributes) : FAttributes(AAttributes) {}

  size_t Count() const noexcept override { return FAttributes.size(); }
  size_t Capacity() const noexcept override { return FAttributes.capacity(); }
  std::u16string_view NameAt(size_t AIndex) const noexcept override { return FAttributes[AIndex].Name; }
  void SetValueAt(size_t AIndex, std::u16string_view AValue) override { FAttributes[AIndex].Value = AValue; }
  void Append(std::u16string_view AName, std::u16string_view AValue) override {
    // The texts may be parts of an attribute already in the list: they are
    // copied in place only when the list is not moved.
    if (FAttributes.size() == FAttributes.capacity()) {
      FAttributes.push_back({WideString(AName), WideString(AValue)});
      return;
    }
    TAttribute& added = FAttributes.emplace_back();
    added.Name.append(AName);
    added.Value.append(AValue);
  }
  void AppendDistinct(const TTagAttribute* AAttributes, size_t ACount) override {
    FAttributes.reserve(FAttributes.size() + ACount);
    for (size_t i = 0; i < ACount; ++i)
      FAttributes.push_back({WideString(AAttributes[i].NameView()), WideString(AAttributes[i].ValueView())});
  }
  void Reserve(size_t ACapacity) override { FAttributes.reserve(ACapacity); }

 private:
  TAttributes& FAttributes;
};

}  // namespace

std::u16string_view TrimXmlView(std::u16string_view AText, uint8_t AFlags) {
  // Most texts have nothing to trim at either end.
  if (AText.empty() || (AText.front() != u' ' && AText.front() != u'\r' && AText.back() != u' ' && AText.back() != u'\n'))
    return AText;
  for (;;) {
    if (AText.empty()) return AText;
    const size_t before = AText.size();
    if (AFlags & xtLeft) {
      const size_t first = AText.find_first_not_of(u' ');
      AText.remove_prefix(first == std::u16string_view::npos ? AText.size() : first);
      if (AText.empty()) return AText;
    }
    if (AFlags & xtRight) {
      const size_t last = AText.find_last_not_of(u' ');
      AText.remove_suffix(AText.size() - (last == std::u16string_view::npos ? 0 : last + 1));
      if (AText.empty()) return AText;
    }
    if (StartsWithCrLf(AText)) AText.remove_prefix(2);
    if (EndsWithCrLf(AText)) AText.remove_suffix(2);
    if (AText.size() == before) return AText;
  }
}

WideString TrimXmlText(std::u16string_view AText, uint8_t AFlags) { return WideString(TrimXmlView(AText, AFlags)); }

size_t DecodeXmlInto(std::u16string_view AText, char16_t* AOut) noexcept {
  char16_t* out = AOut;
  size_t done = 0;
  for (size_t amp = FindXmlChar(AText, 0, u'&'); amp != std::u16string_view::npos;
       amp = FindXmlChar(AText, amp + 1, u'&')) {
    const char16_t decoded = ReferenceAt(AText, amp);
    if (!decoded) continue;
    out = std::copy(AText.begin() + static_cast<std::ptrdiff_t>(done), AText.begin() + static_cast<std::ptrdiff_t>(amp), out);
    *out++ = decoded;
    done = amp + 4;
    amp += 3;
  }
  out = std::copy(AText.begin() + static_cast<std::ptrdiff_t>(done), AText.end(), out);
  return static_cast<size_t>(out - AOut);
}

void AppendDecodedXmlText(WideString& ATarget, std::u16string_view AText) {
  const size_t size = ATarget.size();
  ATarget.resize(size + AText.size());
  ATarget.resize(size + DecodeXmlInto(AText, ATarget.data() + size));
}

WideString DecodeXmlText(std::u16string_view AText) {
  WideString result;
  AppendDecodedXmlText(result, AText);
  return result;
}

void AppendEncodedXmlText(WideString& ATarget, std::u16string_view AText) {
  size_t done = 0;
  for (size_t i = 0; i < AText.size(); ++i) {
    const char16_t c = AText[i];
    if (c != u'<' && c != u'>') continue;
    ATarget.append(AText.substr(done, i - done));
    ATarget.append(c == u'<' ? u"&lt;" : u"&gt;");
    done = i + 1;
  }
  ATarget.append(AText.substr(done));
}

WideString EncodeXmlText(std::u16string_view AText) {
  WideString result;
  AppendEncodedXmlText(result, AText);
  return result;
}

void SetAttributeIn(TAttributeTarget& ATarget, std::u16string_view AName, std::u16string_view AValue) {
  if (AName.empty()) return;
  const size_t count = ATarget.Count();
  for (size_t i = 0; i < count; ++i) {
    if (!EqualXmlText(ATarget.NameAt(i), AName)) continue;
    ATarget.SetValueAt(i, AValue);
    return;
  }
  ATarget.Append(AName, AValue);
}

void SetAttributeValue(TAttributes& AAttributes, std::u16string_view AName, std::u16string_view AValue) {
  TPlainAttributes target(AAttributes);
  SetAttributeIn(target, AName, AValue);
}

std::u16string_view SplitTagText(std::u16string_view ATagText, size_t ASpace, TAttributeTarget& ATarget) {
  // Tags are short: plain searches beat vector ones here.
  constexpr size_t npos = std::u16string_view::npos;
  if (ASpace == npos) return ATagText;
  TAttributeSetter setter(ATarget);
  std::u16string_view rest = ATagText.substr(ASpace + 1);
  while (!rest.empty()) {
    const size_t equals = rest.find(u'=');
    if (equals == npos) break;
    const std::u16string_view name = rest.substr(0, equals);
    rest.remove_prefix(equals + 1);
    std::u16string_view value;
    if (rest.empty()) {
      // nothing after the equals sign: an empty value
    } else if (rest.front() == u'"') {
      const size_t close = rest.find(u'"', 1);
      // An unclosed quote gives an empty value; reading goes on after it.
      if (close != npos) value = rest.substr(1, close - 1);
      rest.remove_prefix(close != npos ? close + 1 : 1);
    } else {
      const size_t end = rest.find(u' ');
      value = rest.substr(0, end);
      rest.remove_prefix(end != npos ? end + 1 : rest.size());
    }
    // Attributes are parted by single spaces: the trim then has nothing
    // left to look at.
    while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
    rest = TrimXmlView(rest, xtBoth);
    setter.Add(name, value);
  }
  setter.Flush();
  return ATagText.substr(0, ASpace);
}

WideString ParseTagText(std::u16string_view ATagText, TAttributes& AAttributes) {
  TPlainAttributes target(AAttributes);
  return WideString(SplitTagText(ATagText, FindXmlChar(ATagText, 0, u' '), target));
}
