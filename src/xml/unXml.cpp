// The node tree: child list, tree operations, typed accessors and the
// interface forms. Reading and writing text live in unXmlReader.cpp,
// unXmlWriter.cpp and unXmlFile.cpp.
#include "unXml.h"

#include "unExceptions.h"
#include "unXmlSlabs.h"

namespace {

constexpr WordBool ToWordBool(bool AValue) { return AValue ? WordTrue : WordFalse; }

// ---- Text forms of values ----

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

// The child a write goes to; an empty name is the caller's mistake.
TVornXmlNode1& WriteTarget(TVornXmlNode1& ANode, std::u16string_view AName) {
  if (AName.empty()) throw EInvalidOperation("Не задано имя элемента");
  return *ANode.GetChild(AName);
}

// ---- Interface helpers ----

// Runs a conversion into *AValue and reports whether it succeeded.
template <class T, class F>
HRESULT AnswerRead(T* AValue, WordBool* AFound, F&& ARead) noexcept {
  if (!AValue || !AFound) return E_POINTER;
  return SafeCall([&] { *AFound = ToWordBool(ARead(*AValue)); });
}

template <class F>
HRESULT AnswerWrite(const WideString& AName, WordBool* AFound, F&& AWrite) noexcept {
  if (!AFound) return E_POINTER;
  if (AName.empty()) return E_INVALIDARG;
  return SafeCall([&] { *AFound = ToWordBool(AWrite()); });
}

template <class F>
HRESULT AnswerSetOwn(WordBool* AFound, F&& ASet) noexcept {
  if (!AFound) return E_POINTER;
  return SafeCall([&] {
    ASet();
    *AFound = WordTrue;
  });
}

template <class T, class F>
HRESULT AnswerValue(T* AResult, F&& AGet) noexcept {
  if (!AResult) return E_POINTER;
  return SafeCall([&] { *AResult = AGet(); });
}

bool InRange(int32_t AIndex, size_t ACount) { return AIndex >= 0 && static_cast<size_t>(AIndex) < ACount; }

}  // namespace

// ---- TVornXmlCollection ----

TVornXmlCollection::TVornXmlCollection(TVornXmlNode1* AOwner) : Owner(AOwner) {}

TVornXmlCollection::~TVornXmlCollection() { Clear(); }

void TVornXmlCollection::Add(std::unique_ptr<TVornXmlNode1> ANode) {
  ANode->Document = Owner ? Owner->Document : nullptr;
  // Most elements that have children have a few: skip the smallest steps.
  if (Items.capacity() == 0) Items.reserve(4);
  Items.push_back(std::move(ANode));
}

void TVornXmlCollection::Clear() {
  // Breadth by hand instead of recursion: a tree may be far deeper than the
  // stack. Each node is freed only after its children were moved out.
  std::vector<std::unique_ptr<TVornXmlNode1>> pending = std::move(Items);
  Items.clear();
  while (!pending.empty()) {
    std::unique_ptr<TVornXmlNode1> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->Children.Items) pending.push_back(std::move(child));
    node->Children.Items.clear();
  }
}

TVornXmlNode1* TVornXmlCollection::GetItem(int32_t AIndex) const noexcept {
  return InRange(AIndex, Items.size()) ? Items[static_cast<size_t>(AIndex)].get() : nullptr;
}

TVornXmlNode1* TVornXmlCollection::FindByName(std::u16string_view AName) const noexcept {
  if (AName.empty()) return nullptr;
  for (const auto& item : Items)
    if (item->Name == AName) return item.get();
  return nullptr;
}

TVornXmlNode1* TVornXmlCollection::GetOrAdd(std::u16string_view AName) {
  if (AName.empty()) return nullptr;
  if (TVornXmlNode1* found = FindByName(AName)) return found;
  return AddNew(AName);
}

TVornXmlNode1* TVornXmlCollection::AddNew(std::u16string_view AName) {
  auto node = std::make_unique<TVornXmlNode1>(Owner ? Owner->Document : nullptr);
  node->Name = AName;
  TVornXmlNode1* result = node.get();
  Add(std::move(node));
  return result;
}

std::unique_ptr<TVornXmlNode1> TVornXmlCollection::Remove(TVornXmlNode1* ANode) {
  for (auto it = Items.begin(); it != Items.end(); ++it) {
    if (it->get() != ANode) continue;
    std::unique_ptr<TVornXmlNode1> result = std::move(*it);
    Items.erase(it);
    return result;
  }
  return nullptr;
}

HRESULT TVornXmlCollection::Count(int32_t* AResult) noexcept {
  return AnswerValue(AResult, [&] { return Count(); });
}

HRESULT TVornXmlCollection::Remove(IVornXmlNode* ANode, WordBool* AResult) noexcept {
  if (!AResult) return E_POINTER;
  return SafeCall([&] {
    *AResult = WordFalse;
    for (const auto& item : Items) {
      if (static_cast<IVornXmlNode*>(item.get()) != ANode) continue;
      // Whoever holds references to the node now keeps it alive; the guard
      // frees it at once when nobody does.
      TVornXmlNode1* node = Remove(item.get()).release();
      node->FFreeOnRelease = true;
      TComPtr<IVornXmlNode> guard(node);
      *AResult = WordTrue;
      return;
    }
  });
}

HRESULT TVornXmlCollection::Item(int32_t AIndex, IVornXmlNode** AResult) noexcept {
  if (!AResult) return E_POINTER;
  *AResult = GetItem(AIndex);
  if (*AResult) (*AResult)->AddRef();
  return S_OK;
}

void* TVornXmlCollection::GetInterface(const TGUID& AIID) noexcept {
  if (AIID == IID_IVornXmlNodes) return static_cast<IVornXmlNodes*>(this);
  return TOwnedInterfacedObject::GetInterface(AIID);
}

// ---- TVornXmlNode1: tree operations ----

TVornXmlNode1::TVornXmlNode1(TVornXmlDocument1* ADocument) : Children(this), Document(ADocument) {}

TVornXmlNode1::~TVornXmlNode1() = default;

void* TVornXmlNode1::operator new(size_t ASize) { return XmlSlabs::Allocate(ASize); }

void TVornXmlNode1::operator delete(void* APointer, size_t ASize) noexcept { XmlSlabs::Free(APointer, ASize); }

bool TVornXmlNode1::AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                             const TVarRecs& AParams) {
  return Document ? Document->AddToLog(AGroup, AType, AStrMsg, AParams) : false;
}

TVornXmlNode1* TVornXmlNode1::FindChild(std::u16string_view AName) const noexcept {
  return Children.FindByName(AName);
}

bool TVornXmlNode1::HasChild(std::u16string_view AName) const noexcept { return FindChild(AName) != nullptr; }

TVornXmlNode1* TVornXmlNode1::GetChild(std::u16string_view AName) { return Children.GetOrAdd(AName); }

TVornXmlNode1* TVornXmlNode1::AddChild(std::u16string_view AName) { return Children.AddNew(AName); }

void TVornXmlNode1::Clear() {
  Attributes.clear();
  Children.Clear();
}

void TVornXmlNode1::DestroyTree() { Clear(); }

WideString TVornXmlNode1::FindAttribute(std::u16string_view AName, bool ACaseSensitive) const {
  if (ACaseSensitive) {
    for (const auto& attribute : Attributes)
      if (attribute.Name == AName) return attribute.Value;
    return {};
  }
  const AnsiString wanted = AnsiUpperCase(WideToAnsi(AName));
  for (const auto& attribute : Attributes)
    if (AnsiUpperCase(WideToAnsi(attribute.Name)) == wanted) return attribute.Value;
  return {};
}

void TVornXmlNode1::Destroy() noexcept {
  if (FFreeOnRelease) delete this;
}

void* TVornXmlNode1::GetInterface(const TGUID& AIID) noexcept {
  if (AIID == IID_IVornXmlNode) return static_cast<IVornXmlNode*>(this);
  return TOwnedInterfacedObject::GetInterface(AIID);
}

// ---- Typed child accessors ----

bool TVornXmlNode1::ReadBool(std::u16string_view AName, bool& AValue) {
  const TVornXmlNode1* child = FindChild(AName);
  if (!child) return false;
  AValue = TextToBool(child->Text);
  return true;
}

bool TVornXmlNode1::ReadDateTime(std::u16string_view AName, TDateTime& AValue) {
  const TVornXmlNode1* child = FindChild(AName);
  return child && TextToDateTime(child->Text, AValue);
}

bool TVornXmlNode1::ReadFloat(std::u16string_view AName, double& AValue) {
  WideString text;
  return ReadString(AName, text) && TextToFloat(text, AValue);
}

bool TVornXmlNode1::ReadInteger(std::u16string_view AName, int32_t& AValue) {
  const TVornXmlNode1* child = FindChild(AName);
  return child && TextToInt(child->Text, AValue);
}

bool TVornXmlNode1::ReadInt64(std::u16string_view AName, int64_t& AValue) {
  const TVornXmlNode1* child = FindChild(AName);
  return child && TextToInt64(child->Text, AValue);
}

bool TVornXmlNode1::ReadLongInt(std::u16string_view AName, int32_t& AValue) { return ReadInteger(AName, AValue); }

bool TVornXmlNode1::ReadString(std::u16string_view AName, WideString& AValue) {
  const TVornXmlNode1* child = FindChild(AName);
  if (!child) return false;
  AValue = child->Text;
  return true;
}

bool TVornXmlNode1::ReadByte(std::u16string_view AName, uint8_t& AValue) {
  const TVornXmlNode1* child = FindChild(AName);
  return child && TextToByte(child->Text, AValue);
}

bool TVornXmlNode1::ReadLargeInt(std::u16string_view AName, int64_t& AValue) { return ReadInt64(AName, AValue); }

bool TVornXmlNode1::ReadWideString(std::u16string_view AName, WideString& AValue) { return ReadString(AName, AValue); }

bool TVornXmlNode1::WriteBool(std::u16string_view AName, bool AValue) {
  WriteTarget(*this, AName).Text = BoolToText(AValue);
  return true;
}

bool TVornXmlNode1::WriteDateTime(std::u16string_view AName, TDateTime AValue) { return WriteFloat(AName, AValue); }

bool TVornXmlNode1::WriteFloat(std::u16string_view AName, double AValue) {
  WriteTarget(*this, AName).Text = FloatToText(AValue);
  return true;
}

bool TVornXmlNode1::WriteInteger(std::u16string_view AName, int32_t AValue) {
  WriteTarget(*this, AName).Text = IntToWide(AValue);
  return true;
}

bool TVornXmlNode1::WriteInt64(std::u16string_view AName, int64_t AValue) {
  WriteTarget(*this, AName).Text = IntToWide(AValue);
  return true;
}

bool TVornXmlNode1::WriteLongInt(std::u16string_view AName, int32_t AValue) { return WriteInteger(AName, AValue); }

bool TVornXmlNode1::WriteString(std::u16string_view AName, std::u16string_view AValue) {
  if (AName.empty()) return false;
  GetChild(AName)->Text = AValue;
  return true;
}

bool TVornXmlNode1::WriteByte(std::u16string_view AName, uint8_t AValue) { return WriteInteger(AName, AValue); }

bool TVornXmlNode1::WriteLargeInt(std::u16string_view AName, int64_t AValue) { return WriteInt64(AName, AValue); }

// ---- IVornXmlNode ----

HRESULT TVornXmlNode1::GetAttributeCount(int32_t* AResult) noexcept {
  return AnswerValue(AResult, [&] { return static_cast<int32_t>(Attributes.size()); });
}

HRESULT TVornXmlNode1::GetAttribute(const WideString& AName, WideString* AResult) noexcept {
  return AnswerValue(AResult, [&] { return FindAttribute(AName, false); });
}

HRESULT TVornXmlNode1::GetAttributeName(int32_t AIndex, WideString* AResult) noexcept {
  return AnswerValue(AResult, [&] {
    return InRange(AIndex, Attributes.size()) ? Attributes[static_cast<size_t>(AIndex)].Name : WideString();
  });
}

HRESULT TVornXmlNode1::GetAttributeValue(int32_t AIndex, WideString* AResult) noexcept {
  return AnswerValue(AResult, [&] {
    return InRange(AIndex, Attributes.size()) ? Attributes[static_cast<size_t>(AIndex)].Value : WideString();
  });
}

HRESULT TVornXmlNode1::GetChildNodes(IVornXmlNodes** AResult) noexcept {
  if (!AResult) return E_POINTER;
  *AResult = &Children;
  Children.AddRef();
  return S_OK;
}

HRESULT TVornXmlNode1::GetNodeName(WideString* AResult) noexcept {
  return AnswerValue(AResult, [&] { return Name; });
}

HRESULT TVornXmlNode1::GetText(WideString* AResult) noexcept {
  return AnswerValue(AResult, [&] { return Text; });
}

HRESULT TVornXmlNode1::GetXml(WideString* AResult) noexcept {
  return AnswerValue(AResult, [&] { return GetXml(); });
}

HRESULT TVornXmlNode1::SetAttribute(const WideString& AName, const WideString& AValue) noexcept {
  return SafeCall([&] { SetAttributeValue(Attributes, AName, AValue); });
}

HRESULT TVornXmlNode1::SetNodeName(const WideString& AName) noexcept {
  return SafeCall([&] { Name = AName; });
}

HRESULT TVornXmlNode1::SetText(const WideString& AText) noexcept {
  return SafeCall([&] { Text = AText; });
}

HRESULT TVornXmlNode1::SetXml(const WideString& AText) noexcept {
  return SafeCall([&] { ParseElement(AText); });
}

HRESULT TVornXmlNode1::GetAsBool(WordBool* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](WordBool& AOut) {
    AOut = ToWordBool(TextToBool(Text));
    return true;
  });
}

HRESULT TVornXmlNode1::GetAsDateTime(TDateTime* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](TDateTime& AOut) { return TextToDateTime(Text, AOut); });
}

HRESULT TVornXmlNode1::GetAsInteger(int32_t* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](int32_t& AOut) { return TextToInt(Text, AOut); });
}

HRESULT TVornXmlNode1::GetAsInt64(int64_t* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](int64_t& AOut) { return TextToInt64(Text, AOut); });
}

HRESULT TVornXmlNode1::GetAsLongInt(int32_t* AValue, WordBool* AFound) noexcept { return GetAsInteger(AValue, AFound); }

HRESULT TVornXmlNode1::GetAsString(WideString* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](WideString& AOut) {
    AOut = Text;
    return true;
  });
}

HRESULT TVornXmlNode1::GetAsByte(uint8_t* AValue, WordBool* AFound) noexcept {
  return AnswerRead(AValue, AFound, [&](uint8_t& AOut) { return TextToByte(Text, AOut); });
}

HRESULT TVornXmlNode1::GetAsLargeInt(int64_t* AValue, WordBool* AFound) noexcept { return GetAsInt64(AValue, AFound); }

HRESULT TVornXmlNode1::SetAsBool(WordBool AValue, WordBool* AFound) noexcept {
  return AnswerSetOwn(AFound, [&] { Text = BoolToText(AValue != WordFalse); });
}

HRESULT TVornXmlNode1::SetAsFloat(double AValue, WordBool* AFound) noexcept {
  return AnswerSetOwn(AFound, [&] { Text = FloatToText(AValue); });
}

HRESULT TVornXmlNode1::SetAsInteger(int32_t AValue, WordBool* AFound) noexcept {
  return AnswerSetOwn(AFound, [&] { Text = IntToWide(AValue); });
}

HRESULT TVornXmlNode1::SetAsString(const WideString& AValue, WordBool* AFound) noexcept {
  return AnswerSetOwn(AFound, [&] { Text = AValue; });
}

HRESULT TVornXmlNode1::SetAsByte(uint8_t AValue, WordBool* AFound) noexcept {
  return AnswerSetOwn(AFound, [&] { Text = IntToWide(AValue); });
}

HRESULT TVornXmlNode1::SetAsLargeInt(int64_t AValue, WordBool* AFound) noexcept {
  return AnswerSetOwn(AFound, [&] { Text = IntToWide(AValue); });
}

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
  if (!AFound) return E_POINTER;
  return SafeCall([&] { *AFound = ToWordBool(WriteString(std::u16string_view(AName), std::u16string_view(AValue))); });
}

HRESULT TVornXmlNode1::WriteByte(const WideString& AName, uint8_t AValue, WordBool* AFound) noexcept {
  return AnswerWrite(AName, AFound, [&] { return WriteByte(std::u16string_view(AName), AValue); });
}

HRESULT TVornXmlNode1::WriteLargeInt(const WideString& AName, int64_t AValue, WordBool* AFound) noexcept {
  return AnswerWrite(AName, AFound, [&] { return WriteLargeInt(std::u16string_view(AName), AValue); });
}

HRESULT TVornXmlNode1::SetChildXml(const WideString& AName, const WideString& AText, WordBool* AFound) noexcept {
  return AnswerWrite(AName, AFound, [&] { return GetChild(AName)->ParseElement(AText); });
}

// ---- TVornXmlDocument1 ----

TVornXmlDocument1::TVornXmlDocument1(const WideString& AFileName, TAddToLog AOnAddToLog)
    : Root(std::make_unique<TVornXmlNode1>(this)), FileName(AFileName), OnAddToLog(std::move(AOnAddToLog)) {
  Root->Name = u"Config";
  if (!AFileName.empty()) LoadFromFile(AFileName);
}

TVornXmlDocument1::~TVornXmlDocument1() = default;

bool TVornXmlDocument1::AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                                 const TVarRecs& AParams) {
  return OnAddToLog ? OnAddToLog(AGroup, AType, AStrMsg, AParams) : false;
}

bool TVornXmlDocument1::DoProcessingInstruction(TVornXmlNode1* /*ANode*/) { return false; }

void TVornXmlDocument1::DestroyTree() {
  if (Root) Root->DestroyTree();
}

void* TVornXmlDocument1::GetInterface(const TGUID& AIID) noexcept {
  if (AIID == IID_IVornXmlDocument) return static_cast<IVornXmlDocument*>(this);
  return TOwnedInterfacedObject::GetInterface(AIID);
}
