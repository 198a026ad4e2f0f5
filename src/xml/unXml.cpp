// The node tree: child list, tree operations, typed accessors and the
// document. The node's interface forms live in unXmlNodeIntf.cpp; reading
// and writing text in unXmlReader.cpp, unXmlWriter.cpp and unXmlFile.cpp.
#include "unXml.h"

#include <algorithm>

#include "unExceptions.h"
#include "unXmlStore.h"
#include "unXmlText.h"
#include "unXmlValues.h"

using namespace XmlValues;

namespace {

// The child a write goes to; an empty name is the caller's mistake.
TVornXmlNode1& WriteTarget(TVornXmlNode1& ANode, std::u16string_view AName) {
  // The typed Write methods therefore throw on an empty name, while WriteString answers false
  // instead.
  if (AName.empty()) throw EInvalidOperation("Не задано имя элемента"_ansi);
  // GetOrAdd gives the first child of that exact name, appending a new one when there is none.
  return *ANode.GetChild(AName);
}

// A subtree taken out of its document may outlive it: it must not keep the
// link. By hand instead of recursion, as the tree may be deeper than the stack.
void LeaveDocument(TVornXmlNode1& ANode) {
  // An explicit stack visits each node of the subtree once, in depth-first order.
  std::vector<TVornXmlNode1*> pending{&ANode};
  while (!pending.empty()) {
    TVornXmlNode1* node = pending.back();
    pending.pop_back();
    node->Document = nullptr;
    pending.insert(pending.end(), node->Children.begin(), node->Children.end());
  }
}

}  // namespace

// ---- TVornXmlCollection ----

// The owner frees the nodes: only it knows whether the arena goes too.
TVornXmlCollection::~TVornXmlCollection() = default;

// The owner gets an arena here if it had none, so any node with children always has one.
void TVornXmlCollection::Add(std::unique_ptr<TVornXmlNode1> ANode) {
  TXmlArena& arena = TXmlStore::Arena(*Owner);
  // Most elements that have children have a few: skip the smallest steps.
  TXmlStore::ReserveChildren(arena, *this, FCount < FCapacity ? 0 : std::max<size_t>(4, 2 * size_t{FCapacity}));
  // A node that never held anything takes this tree's memory; any other
  // keeps its own (and its hold on it), and is freed on its own.
  TXmlArena* own = TXmlStore::ArenaIfAny(*ANode);
  if (!own) TXmlStore::Adopt(*ANode, arena);
  // Anything that cannot simply go with this arena marks the whole tree mixed, so it is freed node
  // by node: a node from another arena, from the heap, or one with rare state.
  if (own != &arena || !TXmlStore::Plain(*ANode, &arena)) arena.MarkMixed();
  // Only the added node takes the owner's document here.
  ANode->Document = Owner->Document;
  // From here the list owns the node, and the owner's destructor or Clear frees it.
  TVornXmlNode1* const node = ANode.release();
  TXmlStore::AdoptChildren(arena, *this, &node, 1);
}

void TVornXmlCollection::Clear() {
  // A node without an arena never had children added, since Add gives the owner one first.
  if (TXmlStore::ArenaIfAny(*Owner)) TXmlStore::DestroyChildren(*Owner, false);
}

TVornXmlNode1* TVornXmlCollection::GetItem(int32_t AIndex) const noexcept {
  // Both negative and too-large indexes answer nullptr: with 3 items, -1 and 3 both do.
  return InRange(AIndex, FCount) ? FItems[AIndex] : nullptr;
}

TVornXmlNode1* TVornXmlCollection::FindByName(std::u16string_view AName) const noexcept {
  if (AName.empty()) return nullptr;
  // The comparison is exact and case-sensitive, and the first match wins, so a later duplicate
  // name is never found here.
  for (TVornXmlNode1* item : *this)
    if (EqualXmlText(item->Name(), AName)) return item;
  return nullptr;
}

TVornXmlNode1* TVornXmlCollection::GetOrAdd(std::u16string_view AName) {
  // An empty name neither matches nor creates a child.
  if (AName.empty()) return nullptr;
  if (TVornXmlNode1* found = FindByName(AName)) return found;
  return AddNew(AName);
}

TVornXmlNode1* TVornXmlCollection::AddNew(std::u16string_view AName) {
  TXmlArena& arena = TXmlStore::Arena(*Owner);
  // If naming throws, the unique_ptr frees the node through the destroying delete, which gives its
  // room back to the arena.
  std::unique_ptr<TVornXmlNode1> node = TXmlStore::NewNode(arena, Owner->Document);
  TXmlStore::Assign(arena, TXmlStore::Name(*node), AName);
  // The pointer is kept first because Add takes ownership.
  TVornXmlNode1* result = node.get();
  Add(std::move(node));
  return result;
}

std::unique_ptr<TVornXmlNode1> TVornXmlCollection::Remove(TVornXmlNode1* ANode) {
  const auto found = std::find(begin(), end(), ANode);
  if (found == end()) return nullptr;
  // The node holds its subtree's memory from now on; what may fail comes
  // before the list changes.
  TXmlStore::HoldArena(*ANode);
  std::unique_ptr<TVornXmlNode1> result(ANode);
  // The later items shift left by one, keeping their order: removing b from [a, b, c] leaves [a,
  // c] with a count of 2.
  std::copy(found + 1, end(), FItems + (found - begin()));
  --FCount;
  LeaveDocument(*result);
  return result;
}

// ---- TVornXmlNode1: tree operations ----

TVornXmlNode1::TVornXmlNode1(TVornXmlDocument1* ADocument) : Children(this), Document(ADocument) {}

TVornXmlNode1::~TVornXmlNode1() {
  // A node that never got an arena has nothing of one to give back.
  if (!FArena) return;
  // The last holder of the arena lets the tree go with it.
  const bool arenaGoes = TXmlStore::HoldsLast(*this);
  TXmlStore::DestroyChildren(*this, arenaGoes);
  if (!arenaGoes) TXmlStore::ReleaseParts(*FArena, *this);
}

void TVornXmlNode1::operator delete(TVornXmlNode1* ANode, std::destroying_delete_t) {
  // Heap nodes, such as a document's Root made with make_unique, are destroyed and freed normally.
  if (!TXmlStore::InArena(*ANode)) {
    ANode->~TVornXmlNode1();
    ::operator delete(ANode);
    return;
  }
  // The node may hold the last hold on its own memory.
  const TXmlArenaHold memory(ANode->FArena);
  // The local hold keeps the arena alive through the destructor, which may drop the node's own
  // hold. The room is given back before that local hold ends and possibly deletes the arena.
  ANode->~TVornXmlNode1();
  memory.Get()->GiveNode(ANode, sizeof(TVornXmlNode1));
}

void TVornXmlNode1::SetName(std::u16string_view AName) {
  TXmlStore::Assign(TXmlStore::Arena(*this), FName, AName);
}

void TVornXmlNode1::AssignText(std::u16string_view AText) {
  TXmlStore::Assign(TXmlStore::Arena(*this), FText, AText);
}

void TVornXmlNode1::PutAttribute(std::u16string_view AName, std::u16string_view AValue) {
  // The placer copies (false), because the caller's value does not lie in what the arena keeps.
  TNodeAttributes target(*this, TXmlTextPlacer(TXmlStore::Arena(*this), false));
  SetAttributeIn(target, AName, AValue);
}

bool TVornXmlNode1::AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                             const TVarRecs& AParams) {
  // A node outside any document logs nothing and answers false.
  return Document ? Document->AddToLog(AGroup, AType, AStrMsg, AParams) : false;
}

TVornXmlNode1* TVornXmlNode1::FindChild(std::u16string_view AName) const noexcept {
  return Children.FindByName(AName);
}

bool TVornXmlNode1::HasChild(std::u16string_view AName) const noexcept { return FindChild(AName) != nullptr; }

TVornXmlNode1* TVornXmlNode1::GetChild(std::u16string_view AName) { return Children.GetOrAdd(AName); }

TVornXmlNode1* TVornXmlNode1::AddChild(std::u16string_view AName) { return Children.AddNew(AName); }

void TVornXmlNode1::Clear() {
  if (!FArena) return;
  TXmlStore::ClearAttributes(*FArena, *this);
  Children.Clear();
}

void TVornXmlNode1::DestroyTree() { Clear(); }

WideString TVornXmlNode1::FindAttribute(std::u16string_view AName, bool ACaseSensitive) const {
  // The case-sensitive search compares names exactly. Otherwise both names are narrowed to Ansi
  // and upper-cased before comparing. Either way the first match wins, and an empty string comes
  // back when nothing matches.
  if (ACaseSensitive) {
    for (const TXmlAttribute& attribute : Attributes())
      if (attribute.Name() == AName) return WideString(attribute.Value());
    return {};
  }
  // The wanted name is upper-cased once, outside the loop.
  const AnsiString wanted = AnsiUpperCase(WideToAnsi(AName));
  for (const TXmlAttribute& attribute : Attributes())
    if (AnsiUpperCase(WideToAnsi(attribute.Name())) == wanted) return WideString(attribute.Value());
  return {};
}

void TVornXmlNode1::Destroy() noexcept {
  // Only a node marked to be freed on release deletes itself; any other stays owned by its list.
  if (FRareState && FRareState->FreeOnRelease) delete this;
}

TVornXmlNode1::TRareState& TVornXmlNode1::RareState() {
  // The rare state is made only on first use, keeping plain nodes small.
  if (!FRareState) {
    FRareState = std::make_unique<TRareState>();
    // Its tree can no longer go with its arena alone.
    if (FArena) FArena->MarkMixed();
  }
  return *FRareState;
}

void* TVornXmlNode1::GetInterface(const TGUID& AIID) noexcept {
  if (AIID == IID_IVornXmlNode) return static_cast<IVornXmlNode*>(this);
  return TOwnedInterfacedObject::GetInterface(AIID);
}

// ---- Typed child accessors ----

bool TVornXmlNode1::ReadBool(std::u16string_view AName, bool& AValue) {
  const TVornXmlNode1* child = FindChild(AName);
  // A present child always answers true: any text other than exactly "True" reads as false.
  if (!child) return false;
  AValue = TextToBool(child->Text());
  return true;
}

bool TVornXmlNode1::ReadDateTime(std::u16string_view AName, TDateTime& AValue) {
  const TVornXmlNode1* child = FindChild(AName);
  // A child whose text does not convert answers false and leaves AValue untouched.
  return child && TextToDateTime(child->Text(), AValue);
}

bool TVornXmlNode1::ReadFloat(std::u16string_view AName, double& AValue) {
  WideString text;
  // ReadFloat copies the text into a WideString before converting it.
  return ReadString(AName, text) && TextToFloat(text, AValue);
}

bool TVornXmlNode1::ReadInteger(std::u16string_view AName, int32_t& AValue) {
  const TVornXmlNode1* child = FindChild(AName);
  return child && TextToInt(child->Text(), AValue);
}

bool TVornXmlNode1::ReadInt64(std::u16string_view AName, int64_t& AValue) {
  const TVornXmlNode1* child = FindChild(AName);
  return child && TextToInt64(child->Text(), AValue);
}

bool TVornXmlNode1::ReadLongInt(std::u16string_view AName, int32_t& AValue) { return ReadInteger(AName, AValue); }

bool TVornXmlNode1::ReadString(std::u16string_view AName, WideString& AValue) {
  const TVornXmlNode1* child = FindChild(AName);
  if (!child) return false;
  AValue.assign(child->Text());
  return true;
}

bool TVornXmlNode1::ReadByte(std::u16string_view AName, uint8_t& AValue) {
  const TVornXmlNode1* child = FindChild(AName);
  return child && TextToByte(child->Text(), AValue);
}

bool TVornXmlNode1::ReadLargeInt(std::u16string_view AName, int64_t& AValue) { return ReadInt64(AName, AValue); }

bool TVornXmlNode1::ReadWideString(std::u16string_view AName, WideString& AValue) { return ReadString(AName, AValue); }

bool TVornXmlNode1::WriteBool(std::u16string_view AName, bool AValue) {
  // The child is found or appended first, and its text is then replaced.
  WriteTarget(*this, AName).AssignText(BoolToText(AValue));
  return true;
}

// The TDateTime is written as its floating-point value.
bool TVornXmlNode1::WriteDateTime(std::u16string_view AName, TDateTime AValue) { return WriteFloat(AName, AValue); }

bool TVornXmlNode1::WriteFloat(std::u16string_view AName, double AValue) {
  WriteTarget(*this, AName).AssignText(FloatToText(AValue));
  return true;
}

bool TVornXmlNode1::WriteInteger(std::u16string_view AName, int32_t AValue) {
  WriteTarget(*this, AName).AssignText(IntToWide(AValue));
  return true;
}

bool TVornXmlNode1::WriteInt64(std::u16string_view AName, int64_t AValue) {
  WriteTarget(*this, AName).AssignText(IntToWide(AValue));
  return true;
}

bool TVornXmlNode1::WriteLongInt(std::u16string_view AName, int32_t AValue) { return WriteInteger(AName, AValue); }

bool TVornXmlNode1::WriteString(std::u16string_view AName, std::u16string_view AValue) {
  // Unlike the other writes, an empty name answers false instead of throwing.
  if (AName.empty()) return false;
  GetChild(AName)->AssignText(AValue);
  return true;
}

// A byte widens to an integer and is written as decimal text.
bool TVornXmlNode1::WriteByte(std::u16string_view AName, uint8_t AValue) { return WriteInteger(AName, AValue); }

bool TVornXmlNode1::WriteLargeInt(std::u16string_view AName, int64_t AValue) { return WriteInt64(AName, AValue); }

// ---- TVornXmlDocument1 ----

TVornXmlDocument1::TVornXmlDocument1(const WideString& AFileName, TAddToLog AOnAddToLog)
    : Root(std::make_unique<TVornXmlNode1>(this)), FileName(AFileName), OnAddToLog(std::move(AOnAddToLog)) {
  // The root is named Config before any file is read.
  Root->SetName(u"Config");
  // An empty file name leaves a document holding only the empty Config root.
  if (!AFileName.empty()) LoadFromFile(AFileName);
}

TVornXmlDocument1::~TVornXmlDocument1() = default;

bool TVornXmlDocument1::AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                                 const TVarRecs& AParams) {
  // Without a handler, logging answers false.
  return OnAddToLog ? OnAddToLog(AGroup, AType, AStrMsg, AParams) : false;
}

bool TVornXmlDocument1::DoProcessingInstruction(TVornXmlNode1* /*ANode*/) { return false; }

void TVornXmlDocument1::DestroyTree() {
  // The root itself stays; only its attributes and children go.
  if (Root) Root->DestroyTree();
}

void* TVornXmlDocument1::GetInterface(const TGUID& AIID) noexcept {
  if (AIID == IID_IVornXmlDocument) return static_cast<IVornXmlDocument*>(this);
  return TOwnedInterfacedObject::GetInterface(AIID);
}
