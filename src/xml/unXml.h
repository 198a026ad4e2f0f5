// The module's own XML dialect: a tree of elements with typed access to
// child values, its reader and writer, and the document that ties a tree to
// a file. Single-threaded: a document and its nodes are used from one thread
// at a time.
//
// Ownership: a document owns its root, a node owns its child list, the list
// owns its nodes. Documents and free-standing nodes are held by their creator
// (std::unique_ptr); DestroyTree frees a whole subtree at once, the owner
// frees the object itself. Destroying, reading and writing never recurse on
// the stack, so trees of any depth are safe.
//
// Memory: the nodes of a tree, their names, texts, attributes and child
// lists live in one arena, which the tree's top node (a document's root, or
// a free-standing node) holds; a tree read from a text also keeps the text,
// which its names and texts are views into. The views a node answers (Name,
// Text, Attributes) stay valid until the node changes them or dies. A node
// taken out of its tree (Remove) holds the arena too, so it may outlive the
// tree; the tree and the subtrees taken out of it then share that memory
// and are used from one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "unCom.h"
#include "unDateTime.h"
#include "unGlobals.h"

class TVornXmlNode1;
class TVornXmlDocument1;
class IVornXmlNodes;
class TXmlArena;
struct TXmlStore;

// An attribute list of its own, apart from any node (for ParseTagText).
struct TAttribute {
  WideString Name;
  WideString Value;
};
// In the order in which the attributes were first set.
using TAttributes = std::vector<TAttribute>;

// A node's name or text. Its characters belong to the node's tree: either a
// block of the tree's arena that only this text uses (Capacity characters),
// or a part of a text the tree keeps whole (Capacity 0).
class TXmlText {
 public:
  std::u16string_view View() const noexcept { return {FData, FSize}; }

 private:
  friend struct TXmlStore;
  const char16_t* FData = nullptr;
  uint32_t FSize = 0;
  uint32_t FCapacity = 0;
};

// One attribute of a node.
class TXmlAttribute {
 public:
  std::u16string_view Name() const noexcept { return FName.View(); }
  std::u16string_view Value() const noexcept { return FValue.View(); }

 private:
  friend struct TXmlStore;
  TXmlText FName;
  TXmlText FValue;
};

// ---- Text utilities -------------------------------------------------------

// TrimXmlText flags: leading and trailing spaces (U+0020 only). A CR LF at
// either end goes whatever the flags.
constexpr uint8_t xtLeft = 1;
constexpr uint8_t xtRight = 2;
constexpr uint8_t xtBoth = xtLeft | xtRight;

WideString TrimXmlText(std::u16string_view AText, uint8_t AFlags);
// "<" as "&lt;", ">" as "&gt;"; nothing else is escaped.
WideString EncodeXmlText(std::u16string_view AText);
// "&lt;" and "&gt;" back; every other "&" stays as it is.
WideString DecodeXmlText(std::u16string_view AText);
// Splits a tag's text into the name (the answer) and attributes, which are
// set into AAttributes: an attribute of exactly the same name gets the new
// value, others are appended.
WideString ParseTagText(std::u16string_view ATagText, TAttributes& AAttributes);
// Sets one attribute: empty names are ignored, an exact name match is
// replaced, otherwise appended.
void SetAttributeValue(TAttributes& AAttributes, std::u16string_view AName, std::u16string_view AValue);

// ---- Interfaces -----------------------------------------------------------
// Interface operations never raise: failures come back as status codes
// (E_POINTER for a missing output, E_INVALIDARG for an empty child name on a
// write, E_UNEXPECTED for any other error). Found results are 16-bit
// Booleans (WordTrue / WordFalse).

class IVornXmlDocument : public virtual IUnknown {};
inline constexpr TGUID IID_IVornXmlDocument = TGUID::FromString("{F4BBD4C5-FEEE-4B77-950A-1366DC23C51F}");

class IVornXmlNode : public virtual IUnknown {
 public:
  virtual HRESULT GetAttributeCount(int32_t* AResult) noexcept = 0;
  virtual HRESULT GetAttribute(const WideString& AName, WideString* AResult) noexcept = 0;
  virtual HRESULT GetAttributeName(int32_t AIndex, WideString* AResult) noexcept = 0;
  virtual HRESULT GetAttributeValue(int32_t AIndex, WideString* AResult) noexcept = 0;
  // The answer carries a reference.
  virtual HRESULT GetChildNodes(IVornXmlNodes** AResult) noexcept = 0;
  virtual HRESULT GetNodeName(WideString* AResult) noexcept = 0;
  virtual HRESULT GetText(WideString* AResult) noexcept = 0;
  virtual HRESULT GetXml(WideString* AResult) noexcept = 0;
  virtual HRESULT SetAttribute(const WideString& AName, const WideString& AValue) noexcept = 0;
  virtual HRESULT SetNodeName(const WideString& AName) noexcept = 0;
  virtual HRESULT SetText(const WideString& AText) noexcept = 0;
  virtual HRESULT SetXml(const WideString& AText) noexcept = 0;

  // The node's own text as a value; AFound is false when it does not convert.
  virtual HRESULT GetAsBool(WordBool* AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT GetAsDateTime(TDateTime* AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT GetAsInteger(int32_t* AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT GetAsInt64(int64_t* AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT GetAsLongInt(int32_t* AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT GetAsString(WideString* AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT GetAsByte(uint8_t* AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT GetAsLargeInt(int64_t* AValue, WordBool* AFound) noexcept = 0;
  // The node's own text from a value; AFound is always true.
  virtual HRESULT SetAsBool(WordBool AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT SetAsFloat(double AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT SetAsInteger(int32_t AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT SetAsString(const WideString& AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT SetAsByte(uint8_t AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT SetAsLargeInt(int64_t AValue, WordBool* AFound) noexcept = 0;

  // The typed child accessors. A read leaves *AValue untouched when it fails.
  virtual HRESULT ReadBool(const WideString& AName, WordBool* AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT ReadDateTime(const WideString& AName, TDateTime* AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT ReadFloat(const WideString& AName, double* AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT ReadInteger(const WideString& AName, int32_t* AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT ReadInt64(const WideString& AName, int64_t* AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT ReadLongInt(const WideString& AName, int32_t* AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT ReadString(const WideString& AName, WideString* AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT ReadByte(const WideString& AName, uint8_t* AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT ReadLargeInt(const WideString& AName, int64_t* AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT ReadWideString(const WideString& AName, WideString* AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT WriteBool(const WideString& AName, WordBool AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT WriteDateTime(const WideString& AName, TDateTime AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT WriteFloat(const WideString& AName, double AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT WriteInteger(const WideString& AName, int32_t AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT WriteInt64(const WideString& AName, int64_t AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT WriteLongInt(const WideString& AName, int32_t AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT WriteString(const WideString& AName, const WideString& AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT WriteByte(const WideString& AName, uint8_t AValue, WordBool* AFound) noexcept = 0;
  virtual HRESULT WriteLargeInt(const WideString& AName, int64_t AValue, WordBool* AFound) noexcept = 0;

  // GetChild with AName, then ParseElement on it with AText.
  virtual HRESULT SetChildXml(const WideString& AName, const WideString& AText, WordBool* AFound) noexcept = 0;
};
inline constexpr TGUID IID_IVornXmlNode = TGUID::FromString("{A14E6506-EB99-492C-B18B-C71C858FE94A}");

class IVornXmlNodes : public virtual IUnknown {
 public:
  virtual HRESULT Count(int32_t* AResult) noexcept = 0;
  // Takes the node out of the list without destroying it. From then on the
  // node lives as long as references to it are held, outside any document.
  virtual HRESULT Remove(IVornXmlNode* ANode, WordBool* AResult) noexcept = 0;
  // The answer carries a reference; none outside 0 .. count - 1.
  virtual HRESULT Item(int32_t AIndex, IVornXmlNode** AResult) noexcept = 0;
};
inline constexpr TGUID IID_IVornXmlNodes = TGUID::FromString("{6FB37F9F-079B-4EE8-A0BC-0FDCF6245E67}");

// ---- The child list -------------------------------------------------------

// A node's children. Its interface form (IVornXmlNodes) is a separate object
// that the node makes on first request: most nodes are never asked for it.
class TVornXmlCollection {
 public:
  explicit TVornXmlCollection(TVornXmlNode1* AOwner) noexcept : Owner(AOwner) {}
  TVornXmlCollection(const TVornXmlCollection&) = delete;
  TVornXmlCollection& operator=(const TVornXmlCollection&) = delete;
  ~TVornXmlCollection();

  // Appends the node, which takes the owner's document.
  void Add(std::unique_ptr<TVornXmlNode1> ANode);
  // Destroys every node and empties the list.
  void Clear();
  int32_t Count() const noexcept { return static_cast<int32_t>(FCount); }
  // None outside 0 .. count - 1.
  TVornXmlNode1* GetItem(int32_t AIndex) const noexcept;
  // The first node of exactly that name; none for an empty name.
  TVornXmlNode1* FindByName(std::u16string_view AName) const noexcept;
  // FindByName, or a new node of that name appended; none for an empty name.
  TVornXmlNode1* GetOrAdd(std::u16string_view AName);
  // A new node of that name (which may be empty) appended.
  TVornXmlNode1* AddNew(std::u16string_view AName);
  // Takes the node out of the list (later nodes move up) and hands it back;
  // empty when the node is not in the list. The node and its descendants no
  // longer belong to a document, and their texts move to an arena of their own.
  std::unique_ptr<TVornXmlNode1> Remove(TVornXmlNode1* ANode);
  // The nodes in order.
  TVornXmlNode1* const* begin() const noexcept { return FItems; }
  TVornXmlNode1* const* end() const noexcept { return FItems + FCount; }

  TVornXmlNode1* Owner;

 private:
  friend struct TXmlStore;
  // A block of the owner's arena; the list owns the nodes.
  TVornXmlNode1** FItems = nullptr;
  uint32_t FCount = 0;
  uint32_t FCapacity = 0;
};

// The interface form of a child list; lives as long as the list's node.
class TVornXmlChildNodes : public TOwnedInterfacedObject, public IVornXmlNodes {
 public:
  explicit TVornXmlChildNodes(TVornXmlCollection& AList) : FList(AList) {}

  HRESULT Count(int32_t* AResult) noexcept override;
  HRESULT Remove(IVornXmlNode* ANode, WordBool* AResult) noexcept override;
  HRESULT Item(int32_t AIndex, IVornXmlNode** AResult) noexcept override;

 protected:
  void* GetInterface(const TGUID& AIID) noexcept override;

 private:
  TVornXmlCollection& FList;
};

// ---- The element node -----------------------------------------------------

class TVornXmlNode1 : public TOwnedInterfacedObject, public IVornXmlNode {
 public:
  // ADocument may be none: a free-standing node, whose messages go nowhere.
  explicit TVornXmlNode1(TVornXmlDocument1* ADocument);
  ~TVornXmlNode1() override;
  // The nodes a tree makes live in its arena; nodes made with new, on the
  // heap. Deleting a node puts its memory back where it came from.
  static void operator delete(TVornXmlNode1* ANode, std::destroying_delete_t);

  // The element name and its text; views that stay valid until the node
  // changes them or dies.
  std::u16string_view Name() const noexcept { return FName.View(); }
  std::u16string_view Text() const noexcept { return FText.View(); }
  void SetName(std::u16string_view AName);
  // Replaces the node's own text (SetText is its interface form).
  void AssignText(std::u16string_view AText);
  // In the order in which they were first set.
  std::span<const TXmlAttribute> Attributes() const noexcept { return {FAttributes, FAttributeCount}; }
  // Sets an attribute as SetAttribute does: an empty name is ignored, an
  // exact name match gets the value, otherwise it is appended.
  void PutAttribute(std::u16string_view AName, std::u16string_view AValue);

  // To the document's AddToLog; false without a document.
  bool AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg, const TVarRecs& AParams);

  // The first child of exactly that name; none for an empty name.
  TVornXmlNode1* FindChild(std::u16string_view AName) const noexcept;
  bool HasChild(std::u16string_view AName) const noexcept;
  // FindChild, or a new child of that name appended; none for an empty name.
  TVornXmlNode1* GetChild(std::u16string_view AName);
  // Always appends a new child (the name may be empty).
  TVornXmlNode1* AddChild(std::u16string_view AName);
  int32_t ChildCount() const noexcept { return Children.Count(); }
  // Removes all attributes and destroys all children; name and text stay.
  void Clear();
  // Frees the whole subtree (Clear); the node itself goes with its owner.
  virtual void DestroyTree();
  // The value of the first attribute of that name, empty when none. Without
  // ACaseSensitive, names compare upper-cased in the system code page.
  WideString FindAttribute(std::u16string_view AName, bool ACaseSensitive) const;

  // -- Reading and writing text --
  // Sets the name (replaced) and attributes (set or appended) from a tag text.
  void SetTagText(std::u16string_view ATagText);
  // Reads one element (name, attributes, text, children) into this node.
  bool ParseElement(std::u16string_view AText);
  // Reads element content into this node up to the end tag "/" + AParentName
  // (with an empty name: child elements to the end of the text). AText is
  // consumed: it is left holding what was not read.
  bool ParseContent(WideString& AText, std::u16string_view AParentName);
  // The same on a text that the caller keeps.
  bool ParseContent(std::u16string_view AText, std::u16string_view AParentName);
  // Compact form: no indentation, no line breaks.
  WideString GetXml() const;
  // The indented form used for files, every line ending in CR LF.
  WideString GetXmlIndented(std::u16string_view AIndent) const;
  // The children's compact forms one after the other.
  WideString GetChildrenXml() const;

  // -- Typed child accessors (virtual slots in this order) --
  // A read answers false and leaves AValue untouched when the child is
  // missing or its text does not convert. A write creates the child when
  // missing, replaces its text and answers true; an empty name raises
  // EInvalidOperation (WriteString ignores it and answers false).
  virtual bool ReadBool(std::u16string_view AName, bool& AValue);  // exactly "True" is true
  virtual bool ReadDateTime(std::u16string_view AName, TDateTime& AValue);
  virtual bool ReadFloat(std::u16string_view AName, double& AValue);
  virtual bool ReadInteger(std::u16string_view AName, int32_t& AValue);
  virtual bool ReadInt64(std::u16string_view AName, int64_t& AValue);
  virtual bool ReadLongInt(std::u16string_view AName, int32_t& AValue);
  virtual bool ReadString(std::u16string_view AName, WideString& AValue);
  virtual bool ReadByte(std::u16string_view AName, uint8_t& AValue);  // low 8 bits of a 32-bit read
  virtual bool ReadLargeInt(std::u16string_view AName, int64_t& AValue);
  virtual bool ReadWideString(std::u16string_view AName, WideString& AValue);
  virtual bool WriteBool(std::u16string_view AName, bool AValue);  // "True" / "False"
  virtual bool WriteDateTime(std::u16string_view AName, TDateTime AValue);  // the number, as WriteFloat
  virtual bool WriteFloat(std::u16string_view AName, double AValue);  // the settings' decimal separator
  virtual bool WriteInteger(std::u16string_view AName, int32_t AValue);
  virtual bool WriteInt64(std::u16string_view AName, int64_t AValue);
  virtual bool WriteLongInt(std::u16string_view AName, int32_t AValue);
  virtual bool WriteString(std::u16string_view AName, std::u16string_view AValue);
  virtual bool WriteByte(std::u16string_view AName, uint8_t AValue);
  virtual bool WriteLargeInt(std::u16string_view AName, int64_t AValue);

  // -- IVornXmlNode --
  HRESULT GetAttributeCount(int32_t* AResult) noexcept override;
  HRESULT GetAttribute(const WideString& AName, WideString* AResult) noexcept override;
  HRESULT GetAttributeName(int32_t AIndex, WideString* AResult) noexcept override;
  HRESULT GetAttributeValue(int32_t AIndex, WideString* AResult) noexcept override;
  HRESULT GetChildNodes(IVornXmlNodes** AResult) noexcept override;
  HRESULT GetNodeName(WideString* AResult) noexcept override;
  HRESULT GetText(WideString* AResult) noexcept override;
  HRESULT GetXml(WideString* AResult) noexcept override;
  HRESULT SetAttribute(const WideString& AName, const WideString& AValue) noexcept override;
  HRESULT SetNodeName(const WideString& AName) noexcept override;
  HRESULT SetText(const WideString& AText) noexcept override;
  HRESULT SetXml(const WideString& AText) noexcept override;
  HRESULT GetAsBool(WordBool* AValue, WordBool* AFound) noexcept override;
  HRESULT GetAsDateTime(TDateTime* AValue, WordBool* AFound) noexcept override;
  HRESULT GetAsInteger(int32_t* AValue, WordBool* AFound) noexcept override;
  HRESULT GetAsInt64(int64_t* AValue, WordBool* AFound) noexcept override;
  HRESULT GetAsLongInt(int32_t* AValue, WordBool* AFound) noexcept override;
  HRESULT GetAsString(WideString* AValue, WordBool* AFound) noexcept override;
  HRESULT GetAsByte(uint8_t* AValue, WordBool* AFound) noexcept override;
  HRESULT GetAsLargeInt(int64_t* AValue, WordBool* AFound) noexcept override;
  HRESULT SetAsBool(WordBool AValue, WordBool* AFound) noexcept override;
  HRESULT SetAsFloat(double AValue, WordBool* AFound) noexcept override;
  HRESULT SetAsInteger(int32_t AValue, WordBool* AFound) noexcept override;
  HRESULT SetAsString(const WideString& AValue, WordBool* AFound) noexcept override;
  HRESULT SetAsByte(uint8_t AValue, WordBool* AFound) noexcept override;
  HRESULT SetAsLargeInt(int64_t AValue, WordBool* AFound) noexcept override;
  HRESULT ReadBool(const WideString& AName, WordBool* AValue, WordBool* AFound) noexcept override;
  HRESULT ReadDateTime(const WideString& AName, TDateTime* AValue, WordBool* AFound) noexcept override;
  HRESULT ReadFloat(const WideString& AName, double* AValue, WordBool* AFound) noexcept override;
  HRESULT ReadInteger(const WideString& AName, int32_t* AValue, WordBool* AFound) noexcept override;
  HRESULT ReadInt64(const WideString& AName, int64_t* AValue, WordBool* AFound) noexcept override;
  HRESULT ReadLongInt(const WideString& AName, int32_t* AValue, WordBool* AFound) noexcept override;
  HRESULT ReadString(const WideString& AName, WideString* AValue, WordBool* AFound) noexcept override;
  HRESULT ReadByte(const WideString& AName, uint8_t* AValue, WordBool* AFound) noexcept override;
  HRESULT ReadLargeInt(const WideString& AName, int64_t* AValue, WordBool* AFound) noexcept override;
  HRESULT ReadWideString(const WideString& AName, WideString* AValue, WordBool* AFound) noexcept override;
  HRESULT WriteBool(const WideString& AName, WordBool AValue, WordBool* AFound) noexcept override;
  HRESULT WriteDateTime(const WideString& AName, TDateTime AValue, WordBool* AFound) noexcept override;
  HRESULT WriteFloat(const WideString& AName, double AValue, WordBool* AFound) noexcept override;
  HRESULT WriteInteger(const WideString& AName, int32_t AValue, WordBool* AFound) noexcept override;
  HRESULT WriteInt64(const WideString& AName, int64_t AValue, WordBool* AFound) noexcept override;
  HRESULT WriteLongInt(const WideString& AName, int32_t AValue, WordBool* AFound) noexcept override;
  HRESULT WriteString(const WideString& AName, const WideString& AValue, WordBool* AFound) noexcept override;
  HRESULT WriteByte(const WideString& AName, uint8_t AValue, WordBool* AFound) noexcept override;
  HRESULT WriteLargeInt(const WideString& AName, int64_t AValue, WordBool* AFound) noexcept override;
  HRESULT SetChildXml(const WideString& AName, const WideString& AText, WordBool* AFound) noexcept override;

  TVornXmlCollection Children;
  TVornXmlDocument1* Document;  // not owned; may be none

 protected:
  void* GetInterface(const TGUID& AIID) noexcept override;
  void Destroy() noexcept override;

 private:
  friend class TVornXmlChildNodes;
  friend class TVornXmlCollection;
  friend struct TXmlStore;
  // What only a few nodes need (interface forms, a hold on the tree's
  // memory), made on first use: every byte of a node counts in a large tree.
  struct TRareState;
  TRareState& RareState();

  TXmlText FName;
  TXmlText FText;
  // A block of the tree's arena.
  TXmlAttribute* FAttributes = nullptr;
  uint32_t FAttributeCount = 0;
  uint32_t FAttributeCapacity = 0;
  // The arena of the tree (or subtree) the node belongs to; none until the
  // tree first needs memory.
  TXmlArena* FArena = nullptr;
  std::unique_ptr<TRareState> FRareState;
  // The node's own memory is a block of FArena.
  bool FInArena = false;
};

// ---- The document ---------------------------------------------------------

class TVornXmlDocument1 : public TOwnedInterfacedObject, public IVornXmlDocument {
 public:
  // Reads AFileName at once when it is not empty.
  TVornXmlDocument1(const WideString& AFileName, TAddToLog AOnAddToLog);
  ~TVornXmlDocument1() override;

  // To OnAddToLog; false when it is unassigned.
  bool AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg, const TVarRecs& AParams);
  // Reads a file (AFileName, or FileName when empty) into the tree; false
  // when it cannot be opened. A read error after opening raises EInOutError.
  bool LoadFromFile(const WideString& AFileName);
  // Scans the text into the tree, adding to what is already there.
  bool LoadXml(std::u16string_view AText);
  // Writes GetXml to AFileName (or FileName when empty) through a temporary
  // file renamed over the old one: on any failure the old file stays as it
  // was and the answer is false.
  bool SaveToFile(const WideString& AFileName);
  // The whole document, declaration included.
  WideString GetXml() const;
  // Hook for processing instructions other than the declaration.
  virtual bool DoProcessingInstruction(TVornXmlNode1* ANode);
  // Frees the root's whole tree; the document itself goes with its owner.
  virtual void DestroyTree();

  std::unique_ptr<TVornXmlNode1> Root;
  WideString Encoding = u"Windows-1251";
  WideString FileName;
  TAddToLog OnAddToLog;
  WideString Version = u"1.0";

 protected:
  void* GetInterface(const TGUID& AIID) noexcept override;
};
