/*
 * Implements the log tree. Plain objects and documents log through an OnAddToLog handler, while a
 * node wraps its message in NewNode markup for its parent document to write. TLogDocuments fans
 * each call out to the outputs it owns. Nodes expose their fields as noexcept HRESULT getters and
 * setters, and enum fields are exchanged as bits through the shared tables. TLogDocumentA numbers
 * its nodes from its vector's size. TLogDocuments creates its own node first and passes that
 * number on, so every output gets the same ID.
 */
#include "unLogDocuments.h"

#include "unFormat.h"

// ---- TLoggerObject

bool TLoggerObject::AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                             const TVarRecs& AParams) {
  // A plain object's logging must never stop its work.
  return AddToLogSafely(OnAddToLog, AGroup, AType, AStrMsg, AParams);
}

// Dispose is virtual, so a subclass's own release runs. The null check matters only for direct
// calls, because unique_ptr never passes null to its deleter.
void TLogDisposer::operator()(TLogNode* ANode) const noexcept {
  if (ANode) ANode->Dispose();
}

// ---- TLogNode

TLogNode::TLogNode(TLogDocument* AParent, int32_t AParentID, const AnsiString& AText, int32_t AID)
    : TLogNode(AParent, AParentID, AnsiToWide(AText), AID) {}

// Created is stamped at construction. MsgType, Group and NodeLogType keep their member defaults
// until a setter changes them.
TLogNode::TLogNode(TLogDocument* AParent, int32_t AParentID, const WideString& AText, int32_t AID)
    : Created(Now()), ID(AID), Text(AText), Parent(AParent), ParentID(AParentID) {}

bool TLogNode::AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                        const TVarRecs& AParams) {
  // The text is widened here and narrowed again in WriteToLog before Format. Only an answer above
  // 0 counts, so a parent that answers 0 makes this false.
  return WriteToLog(AGroup, AType, AnsiToWide(AStrMsg), AParams) > 0;
}

// Meant for heap objects only; TLogDisposer calls it for the owners that MakeLog builds.
void TLogNode::Dispose() noexcept { delete this; }

int32_t TLogNode::WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                             const TVarRecs& AParams) {
  if (!Parent) return -1;
  try {
    const AnsiString message = Format(WideToAnsi(AStrMsg), AParams);
    // The parent formats this markup with {ID, message]. For example, ID 7 and "done" give
    // "###<NewNode ParentNodeID=7>done</NewNode>". The parent's answer is returned as it is.
    return Parent->WriteToLog(AGroup, AType, u"###<NewNode ParentNodeID=%d>%s</NewNode>", {ID, message});
  } catch (...) {
    // Errors from Format or from the parent both become -1, so a node's logging does not throw.
    return -1;
  }
}

void* TLogNode::GetInterface(const TGUID& AIID) noexcept {
  if (AIID == IID_ILogNode) return static_cast<ILogNode*>(this);
  return TOwnedInterfacedObject::GetInterface(AIID);
}

namespace {
// Sets the enum field with EnumFromBit and answers S_OK whatever EnumFromBit made of ABit.
template <class TEnum, size_t N>
HRESULT SetFromBit(const std::array<int32_t, N>& ATable, int32_t ABit, TEnum& AField) noexcept {
  EnumFromBit(ATable, ABit, AField);
  return S_OK;
}
}  // namespace

HRESULT TLogNode::GetDocument(ILogDocument** AValue) noexcept {
  // The lambda yields Parent as stored, which is null for a document built without a parent, such
  // as TLogDocuments.
  return HandOut(AValue, [&] { return Parent; });
}

HRESULT TLogNode::GetGroup(int32_t* AValue) noexcept {
  // Enum fields go out as their bit in the matching table, the reverse of SetFromBit.
  return HandOut(AValue, [&] { return BitOfEnum(LogGroupBits, Group); });
}
HRESULT TLogNode::GetID(int32_t* AValue) noexcept { return HandOut(AValue, [&] { return ID; }); }
HRESULT TLogNode::GetType(int32_t* AValue) noexcept {
  return HandOut(AValue, [&] { return BitOfEnum(LogTypeMessageBits, MsgType); });
}
HRESULT TLogNode::GetParentID(int32_t* AValue) noexcept { return HandOut(AValue, [&] { return ParentID; }); }
HRESULT TLogNode::GetLogType(int32_t* AValue) noexcept {
  return HandOut(AValue, [&] { return BitOfEnum(LogTypeBits, NodeLogType); });
}
HRESULT TLogNode::GetText(WideString* AValue) noexcept { return HandOut(AValue, [&] { return Text; }); }

HRESULT TLogNode::SetGroup(int32_t AValue) noexcept { return SetFromBit(LogGroupBits, AValue, Group); }

// Nothing checks for duplicates. FindNode returns the first node with a given ID, so a reused ID
// hides later nodes.
HRESULT TLogNode::SetID(int32_t AValue) noexcept {
  ID = AValue;
  return S_OK;
}

HRESULT TLogNode::SetType(int32_t AValue) noexcept { return SetFromBit(LogTypeMessageBits, AValue, MsgType); }

HRESULT TLogNode::SetText(const WideString& AValue) noexcept {
  // Wrapped in SafeCall because copying the string may allocate, and this setter is noexcept.
  return SafeCall([&] { Text = AValue; });
}

HRESULT TLogNode::SetParentID(int32_t AValue) noexcept {
  ParentID = AValue;
  return S_OK;
}

HRESULT TLogNode::SetLogType(int32_t AValue) noexcept { return SetFromBit(LogTypeBits, AValue, NodeLogType); }

// ---- TLogDocument

TLogDocument::TLogDocument(TLogType ALogType, const WideString& AText, TLogDocument* AParent)
    : TLogNode(AParent, 0, AText, 0), FLogType(ALogType) {}

bool TLogDocument::AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                            const TVarRecs& AParams) {
  // This does not go through WriteToLog, so a document's own AddToLog never produces a NewNode
  // entry.
  return OnAddToLog ? OnAddToLog(AGroup, AType, AStrMsg, AParams) : false;
}

// -1 is the "not taken" answer that TLogDocuments::WriteToLog passes over.
int32_t TLogDocument::WriteToLog(TLogGroupMessage, TLogTypeMessage, const WideString&, const TVarRecs&) { return -1; }

void TLogDocument::SetOnCommand(const TVornMessage& AValue) { FOnCommand = AValue; }

// Nothing is loaded; the answer only tells whether a config object is attached.
bool TLogDocument::LoadConfig() { return FConfig != nullptr; }

bool TLogDocument::SaveConfig() { return FConfig != nullptr; }

int32_t TLogDocument::Close() { return -1; }

TLogNode* TLogDocument::FindNode(int32_t) { return nullptr; }

int32_t TLogDocument::Open() { return -1; }

TLogNode* TLogDocument::AddNode(TLogTypeMessage, const WideString&, int32_t, int32_t) { return nullptr; }

void TLogDocument::Show() {}

void* TLogDocument::GetInterface(const TGUID& AIID) noexcept {
  if (AIID == IID_ILogDocument) return static_cast<ILogDocument*>(this);
  return TLogNode::GetInterface(AIID);
}

// ---- TLogDocumentA

TLogNode* TLogDocumentA::FindNode(int32_t AID) {
  // Searches linearly in creation order, so the earliest node with a repeated ID wins.
  for (const TLogNodePtr& node : Nodes)
    if (node->ID == AID) return node.get();
  return nullptr;
}

TLogNode* TLogDocumentA::AddNode(TLogTypeMessage, const WideString& AText, int32_t AParentID, int32_t AID) {
  // Only this document's copy carries the time stamp. TLogDocuments passes the plain AText on to
  // its outputs.
  const WideString text = AnsiToWide(FormatDateTime("dd.mm.yyyy hh:mm:ss", Now())) + u" " + AText;
  // Numbers follow the count of nodes, not the highest ID. After one node added with AID 5, the
  // next AID 0 gives 2.
  auto node = MakeLog<TLogNode>(this, AParentID, text, AID == 0 ? NextNodeID() : AID);
  // The pointer is taken before the move. The node stays owned by Nodes, so the caller must not
  // dispose it.
  TLogNode* result = node.get();
  AppendNode(std::move(node));
  return result;
}

bool TLogDocumentA::AppendNode(TLogNodePtr ANode) {
  Nodes.push_back(std::move(ANode));
  return true;
}

// The result is always at least 1, so it never equals the 0 that asks AddNode to choose a number.
int32_t TLogDocumentA::NextNodeID() const { return static_cast<int32_t>(Nodes.size()) + 1; }

// ---- TLogDocuments

TLogDocuments::TLogDocuments() : TLogDocumentA(lDocuments, WideString(), nullptr) {}

bool TLogDocuments::AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                             const TVarRecs& AParams) {
  // Uses >= 0 rather than TLogNode's > 0, so an output answering 0 counts as taken.
  return WriteToLog(AGroup, AType, AnsiToWide(AStrMsg), AParams) >= 0;
}

int32_t TLogDocuments::WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                                  const TVarRecs& AParams) {
  int32_t result = -1;
  // Every output is asked, even after one has taken the message. A later -1 does not erase an
  // earlier answer: answers 3, -1, 0 give 0.
  for (const TLogDocumentPtr& document : Documents) {
    const int32_t answer = document->WriteToLog(AGroup, AType, AStrMsg, AParams);
    if (answer >= 0) result = answer;
  }
  return result;
}

void TLogDocuments::SetOnCommand(const TVornMessage& AValue) {
  // The handler is stored here first, so this document's OnCommand matches what its outputs
  // receive.
  TLogDocumentA::SetOnCommand(AValue);
  for (const TLogDocumentPtr& document : Documents) document->SetOnCommand(AValue);
}

bool TLogDocuments::LoadConfig() {
  // The outputs' results are ignored; only this document's own Config decides the answer.
  const bool result = TLogDocumentA::LoadConfig();
  for (const TLogDocumentPtr& document : Documents) document->LoadConfig();
  return result;
}

bool TLogDocuments::SaveConfig() {
  const bool result = TLogDocumentA::SaveConfig();
  for (const TLogDocumentPtr& document : Documents) document->SaveConfig();
  return result;
}

TLogNode* TLogDocuments::AddNode(TLogTypeMessage AType, const WideString& AText, int32_t AParentID, int32_t AID) {
  TLogNode* node = TLogDocumentA::AddNode(AType, AText, AParentID, AID);
  // node->ID is the number chosen above, AID or NextNodeID, so each output numbers its node the
  // same way. The nodes the outputs return are not kept.
  for (const TLogDocumentPtr& document : Documents) document->AddNode(AType, AText, AParentID, node->ID);
  return node;
}

// Nothing is shown for the document itself; only its outputs get Show.
void TLogDocuments::Show() {
  for (const TLogDocumentPtr& document : Documents) document->Show();
}

int32_t TLogDocuments::AddDocument(TLogDocumentPtr ADocument) {
  Documents.push_back(std::move(ADocument));
  // The new output's index is the size after the push minus 1, so the first output gets 0.
  return static_cast<int32_t>(Documents.size()) - 1;
}
