// The interface forms of the node: every operation answers a status code
// and never lets an error escape.
#include "unXml.h"
#include "unXmlStore.h"
#include "unXmlValues.h"

using namespace XmlValues;

// ---- IVornXmlNode ----

HRESULT TVornXmlNode1::GetAttributeCount(int32_t* AResult) noexcept {
  return HandOut(AResult, [&] { return static_cast<int32_t>(Attributes().size()); });
}

HRESULT TVornXmlNode1::GetAttribute(const WideString& AName, WideString* AResult) noexcept {
  return HandOut(AResult, [&] { return FindAttribute(AName, false); });
}

// An index outside the list, as InRange judges it against the attribute count, gives an empty name
// rather than an error. The cast to size_t comes only after that check, so a negative index never
// turns into a huge one.
HRESULT TVornXmlNode1::GetAttributeName(int32_t AIndex, WideString* AResult) noexcept {
  return HandOut(AResult, [&] {
    return InRange(AIndex, Attributes().size()) ? WideString(Attributes()[static_cast<size_t>(AIndex)].Name())
                                                : WideString();
  });
}

// The same range rule as GetAttributeName applies: an index out of range gives an empty value.
HRESULT TVornXmlNode1::GetAttributeValue(int32_t AIndex, WideString* AResult) noexcept {
  return HandOut(AResult, [&] {
    return InRange(AIndex, Attributes().size()) ? WideString(Attributes()[static_cast<size_t>(AIndex)].Value())
                                                : WideString();
  });
}

// The child list wrapper is made on the first call only and kept in the node's RareState. Every
// later call hands out that same object, built over this node's Children.
HRESULT TVornXmlNode1::GetChildNodes(IVornXmlNodes** AResult) noexcept {
  return HandOut(AResult, [&] {
    auto& childNodes = RareState().ChildNodes;
    if (!childNodes) childNodes = std::make_unique<TVornXmlChildNodes>(Children);
    return childNodes.get();
  });
}

HRESULT TVornXmlNode1::GetNodeName(WideString* AResult) noexcept {
  return HandOut(AResult, [&] { return WideString(Name()); });
}

HRESULT TVornXmlNode1::GetText(WideString* AResult) noexcept {
  return HandOut(AResult, [&] { return WideString(Text()); });
}

// The inner call is the overload with no arguments, which builds the node's XML text.
HRESULT TVornXmlNode1::GetXml(WideString* AResult) noexcept {
  return HandOut(AResult, [&] { return GetXml(); });
}

HRESULT TVornXmlNode1::SetAttribute(const WideString& AName, const WideString& AValue) noexcept {
  return SafeCall([&] { PutAttribute(AName, AValue); });
}

HRESULT TVornXmlNode1::SetNodeName(const WideString& AName) noexcept {
  return SafeCall([&] { SetName(AName); });
}

HRESULT TVornXmlNode1::SetText(const WideString& AText) noexcept {
  return SafeCall([&] { AssignText(AText); });
}

// The lambda returns nothing, so ParseElement's own true or false does not reach the caller.
HRESULT TVornXmlNode1::SetXml(const WideString& AText) noexcept {
  return SafeCall([&] { ParseElement(AText); });
}

// The lambda always returns true, so AFound reports found even for text that is no recognisable
// boolean; TextToBool alone decides the value.
HRESULT TVornXmlNode1::GetAsBool(WordBool* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](WordBool& AOut) {
    AOut = ToWordBool(TextToBool(Text()));
    return true;
  });
}

// Here the converter decides AFound: text that TextToDateTime cannot read is reported as not
// found, and the same holds for the integer and byte forms.
HRESULT TVornXmlNode1::GetAsDateTime(TDateTime* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](TDateTime& AOut) { return TextToDateTime(Text(), AOut); });
}

HRESULT TVornXmlNode1::GetAsInteger(int32_t* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](int32_t& AOut) { return TextToInt(Text(), AOut); });
}

HRESULT TVornXmlNode1::GetAsInt64(int64_t* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](int64_t& AOut) { return TextToInt64(Text(), AOut); });
}

// This is an alias that answers exactly as GetAsInteger does.
HRESULT TVornXmlNode1::GetAsLongInt(int32_t* AValue, WordBool* AFound) noexcept { return GetAsInteger(AValue, AFound); }

// As with GetAsBool, the text always counts as found; an empty text gives an empty string.
HRESULT TVornXmlNode1::GetAsString(WideString* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](WideString& AOut) {
    AOut.assign(Text());
    return true;
  });
}

HRESULT TVornXmlNode1::GetAsByte(uint8_t* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](uint8_t& AOut) { return TextToByte(Text(), AOut); });
}

// This is an alias that answers exactly as GetAsInt64 does.
HRESULT TVornXmlNode1::GetAsLargeInt(int64_t* AValue, WordBool* AFound) noexcept { return GetAsInt64(AValue, AFound); }

// Any WordBool other than WordFalse counts as true, so nonzero values besides WordTrue are stored
// as true text.
HRESULT TVornXmlNode1::SetAsBool(WordBool AValue, WordBool* AFound) noexcept {
  return AnswerSetOwn(AFound, [&] { AssignText(BoolToText(AValue != WordFalse)); });
}

// Each SetAs form replaces the node's own text with the value's textual form through AssignText.
// AnswerSetOwn is given no name, since no attribute or child is involved.
HRESULT TVornXmlNode1::SetAsFloat(double AValue, WordBool* AFound) noexcept {
  return AnswerSetOwn(AFound, [&] { AssignText(FloatToText(AValue)); });
}

HRESULT TVornXmlNode1::SetAsInteger(int32_t AValue, WordBool* AFound) noexcept {
  return AnswerSetOwn(AFound, [&] { AssignText(IntToWide(AValue)); });
}

HRESULT TVornXmlNode1::SetAsString(const WideString& AValue, WordBool* AFound) noexcept {
  return AnswerSetOwn(AFound, [&] { AssignText(AValue); });
}

// The byte goes to IntToWide as a number, so it is stored as decimal digits, not as a character.
HRESULT TVornXmlNode1::SetAsByte(uint8_t AValue, WordBool* AFound) noexcept {
  return AnswerSetOwn(AFound, [&] { AssignText(IntToWide(AValue)); });
}

HRESULT TVornXmlNode1::SetAsLargeInt(int64_t AValue, WordBool* AFound) noexcept {
  return AnswerSetOwn(AFound, [&] { AssignText(IntToWide(AValue)); });
}

// The conversion to a view selects the member that reads the named value from the tree. AOut is
// written only when that read succeeds, and its false becomes AFound.
HRESULT TVornXmlNode1::ReadBool(const WideString& AName, WordBool* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](WordBool& AOut) {
    bool value = false;
    if (!ReadBool(std::u16string_view(AName), value)) return false;
    AOut = ToWordBool(value);
    return true;
  });
}

HRESULT TVornXmlNode1::ReadDateTime(const WideString& AName, TDateTime* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](TDateTime& AOut) { return ReadDateTime(std::u16string_view(AName), AOut); });
}

HRESULT TVornXmlNode1::ReadFloat(const WideString& AName, double* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](double& AOut) { return ReadFloat(std::u16string_view(AName), AOut); });
}

HRESULT TVornXmlNode1::ReadInteger(const WideString& AName, int32_t* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](int32_t& AOut) { return ReadInteger(std::u16string_view(AName), AOut); });
}

HRESULT TVornXmlNode1::ReadInt64(const WideString& AName, int64_t* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](int64_t& AOut) { return ReadInt64(std::u16string_view(AName), AOut); });
}

// ReadLongInt calls its own named overload rather than ReadInteger, unlike GetAsLongInt.
HRESULT TVornXmlNode1::ReadLongInt(const WideString& AName, int32_t* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](int32_t& AOut) { return ReadLongInt(std::u16string_view(AName), AOut); });
}

HRESULT TVornXmlNode1::ReadString(const WideString& AName, WideString* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](WideString& AOut) { return ReadString(std::u16string_view(AName), AOut); });
}

HRESULT TVornXmlNode1::ReadByte(const WideString& AName, uint8_t* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](uint8_t& AOut) { return ReadByte(std::u16string_view(AName), AOut); });
}

HRESULT TVornXmlNode1::ReadLargeInt(const WideString& AName, int64_t* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](int64_t& AOut) { return ReadLargeInt(std::u16string_view(AName), AOut); });
}

HRESULT TVornXmlNode1::ReadWideString(const WideString& AName, WideString* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound,
                    [&](WideString& AOut) { return ReadWideString(std::u16string_view(AName), AOut); });
}

// Every Write form but WriteString hands AName to AnswerWrite beside the writing call.
HRESULT TVornXmlNode1::WriteBool(const WideString& AName, WordBool AValue, WordBool* AFound) noexcept {
  return AnswerWrite(AName, AFound, [&] { return WriteBool(std::u16string_view(AName), AValue != WordFalse); });
}

HRESULT TVornXmlNode1::WriteDateTime(const WideString& AName, TDateTime AValue, WordBool* AFound) noexcept {
  return AnswerWrite(AName, AFound, [&] { return WriteDateTime(std::u16string_view(AName), AValue); });
}

HRESULT TVornXmlNode1::WriteFloat(const WideString& AName, double AValue, WordBool* AFound) noexcept {
  return AnswerWrite(AName, AFound, [&] { return WriteFloat(std::u16string_view(AName), AValue); });
}

HRESULT TVornXmlNode1::WriteInteger(const WideString& AName, int32_t AValue, WordBool* AFound) noexcept {
  return AnswerWrite(AName, AFound, [&] { return WriteInteger(std::u16string_view(AName), AValue); });
}

HRESULT TVornXmlNode1::WriteInt64(const WideString& AName, int64_t AValue, WordBool* AFound) noexcept {
  return AnswerWrite(AName, AFound, [&] { return WriteInt64(std::u16string_view(AName), AValue); });
}

HRESULT TVornXmlNode1::WriteLongInt(const WideString& AName, int32_t AValue, WordBool* AFound) noexcept {
  return AnswerWrite(AName, AFound, [&] { return WriteLongInt(std::u16string_view(AName), AValue); });
}

HRESULT TVornXmlNode1::WriteString(const WideString& AName, const WideString& AValue, WordBool* AFound) noexcept {
  // An empty name is ignored here rather than refused.
  return HandOut(AFound,
                 [&] { return ToWordBool(WriteString(std::u16string_view(AName), std::u16string_view(AValue))); });
}

HRESULT TVornXmlNode1::WriteByte(const WideString& AName, uint8_t AValue, WordBool* AFound) noexcept {
  return AnswerWrite(AName, AFound, [&] { return WriteByte(std::u16string_view(AName), AValue); });
}

HRESULT TVornXmlNode1::WriteLargeInt(const WideString& AName, int64_t AValue, WordBool* AFound) noexcept {
  return AnswerWrite(AName, AFound, [&] { return WriteLargeInt(std::u16string_view(AName), AValue); });
}

// The child named AName is reached through GetChild, and its content is replaced by parsing AText.
// The parse's answer is what AnswerWrite receives.
HRESULT TVornXmlNode1::SetChildXml(const WideString& AName, const WideString& AText, WordBool* AFound) noexcept {
  return AnswerWrite(AName, AFound, [&] { return GetChild(AName)->ParseElement(AText); });
}

// ---- IVornXmlNodes ----

HRESULT TVornXmlChildNodes::Count(int32_t* AResult) noexcept {
  // The count comes straight from the list built over the node's Children.
  return HandOut(AResult, [&] { return FList.Count(); });
}

HRESULT TVornXmlChildNodes::Remove(IVornXmlNode* ANode, WordBool* AResult) noexcept {
  // A null result pointer is refused before anything is searched.
  if (!AResult) return E_POINTER;
  return SafeCall([&] {
    *AResult = WordFalse;
    for (TVornXmlNode1* node : FList) {
      // Nodes are matched by the identity of their IVornXmlNode pointer, and only the first match
      // is removed.
      if (static_cast<IVornXmlNode*>(node) != ANode) continue;
      // Whoever holds references to the node now keeps it alive; the guard
      // frees it at once when nobody does.
      node->RareState().FreeOnRelease = true;
      // Remove hands back the node's ownership, and release gives it up without deleting. This
      // leaves the node's life to its reference count and the guard below.
      FList.Remove(node).release();
      TComPtr<IVornXmlNode> guard(node);
      *AResult = WordTrue;
      // Returning at once means the loop goes no further over the list it has just changed; a node
      // not found leaves WordFalse in place.
      return;
    }
  });
}

// Whatever GetItem answers for an index out of range is what the caller receives.
HRESULT TVornXmlChildNodes::Item(int32_t AIndex, IVornXmlNode** AResult) noexcept {
  return HandOut(AResult, [&] { return FList.GetItem(AIndex); });
}

// Only IID_IVornXmlNodes is answered here, with this object seen as that interface; every other
// IID goes to TOwnedInterfacedObject.
void* TVornXmlChildNodes::GetInterface(const TGUID& AIID) noexcept {
  if (AIID == IID_IVornXmlNodes) return static_cast<IVornXmlNodes*>(this);
  return TOwnedInterfacedObject::GetInterface(AIID);
}
