// The node tree: child list, tree operations, typed accessors and the
// document. The node's interface forms live in unXmlNodeIntf.cpp; reading
// and writing text in unXmlReader.cpp, unXmlWriter.cpp and unXmlFile.cpp.
#include "unXml.h"

#include "unExceptions.h"
#include "unXmlSlabs.h"
#include "unXmlValues.h"

using namespace XmlValues;

namespace {

// The child a write goes to; an empty name is the caller's mistake.
TVornXmlNode1& WriteTarget(TVornXmlNode1& ANode, std::u16string_view AName) {
  if (AName.empty()) throw EInvalidOperation("Не задано имя элемента"_ansi);
  return *ANode.GetChild(AName);
}

// A subtree taken out of its document may outlive it: it must not keep the
// link. By hand instead of recursion, as the tree may be deeper than the stack.
void LeaveDocument(TVornXmlNode1& ANode) {
  std::vector<TVornXmlNode1*> pending{&ANode};
  while (!pending.empty()) {
    TVornXmlNode1* node = pending.back();
    pending.pop_back();
    node->Document = nullptr;
    for (const auto& child : node->Children.Items) pending.push_back(child.get());
  }
}

}  // namespace

// ---- TVornXmlCollection ----

TVornXmlCollection::TVornXmlCollection(TVornXmlNode1* AOwner) : Owner(AOwner) {}

TVornXmlCollection::~TVornXmlCollection() {
  // A tree is freed from the top, which empties every list below first.
  if (!Items.empty()) Clear();
}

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
    LeaveDocument(*result);
    return result;
  }
  return nullptr;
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
  if (FInterfaceState && FInterfaceState->FreeOnRelease) delete this;
}

TVornXmlNode1::TInterfaceState& TVornXmlNode1::InterfaceState() {
  if (!FInterfaceState) FInterfaceState = std::make_unique<TInterfaceState>();
  return *FInterfaceState;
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
