// How a tree keeps its names, texts, attributes and child lists in its arena.
// Not part of the public interface of unXml.
#pragma once

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>

#include "unXml.h"
#include "unXmlArena.h"
#include "unXmlText.h"

struct TVornXmlNode1::TRareState {
  // The child list's interface form.
  std::unique_ptr<TVornXmlChildNodes> ChildNodes;
  // Set when the node left its list through the interface: it then lives
  // as long as references to it are held.
  bool FreeOnRelease = false;
  // Held by a top node, and by a node taken out of its tree: the arena of
  // its subtree, FArena.
  TXmlArenaHold ArenaHold;
};

struct TXmlStore {
  // The arena of ANode's tree; a top node without one gets its own.
  static TXmlArena& Arena(TVornXmlNode1& ANode);
  static TXmlArena* ArenaIfAny(const TVornXmlNode1& ANode) noexcept { return ANode.FArena; }
  // A node that never held anything joins the tree of AArena.
  static void Adopt(TVornXmlNode1& ANode, TXmlArena& AArena) noexcept { ANode.FArena = &AArena; }
  // ANode holds its arena from now on (it leaves its tree).
  static void HoldArena(TVornXmlNode1& ANode);
  // A node for the tree of AArena (not yet in any list). Inline: the reader
  // makes one per element.
  static std::unique_ptr<TVornXmlNode1> NewNode(TXmlArena& AArena, TVornXmlDocument1* ADocument) {
    std::unique_ptr<TVornXmlNode1> node(new (AArena.TakeNode(sizeof(TVornXmlNode1))) TVornXmlNode1(ADocument));
    node->FArena = &AArena;
    node->FInArena = true;
    return node;
  }

  // -- Texts --
  static TXmlText& Name(TVornXmlNode1& ANode) noexcept { return ANode.FName; }
  static TXmlText& Text(TVornXmlNode1& ANode) noexcept { return ANode.FText; }
  // Copies AValue in (it may be a part of ATarget itself).
  static void Assign(TXmlArena& AArena, TXmlText& ATarget, std::u16string_view AValue);
  static void Append(TXmlArena& AArena, TXmlText& ATarget, std::u16string_view AValue);
  // Takes AValue as it is: it must lie in what AArena keeps (Hold). Inline:
  // the reader takes every name and text this way.
  static void Borrow(TXmlArena& AArena, TXmlText& ATarget, std::u16string_view AValue) noexcept {
    if (ATarget.FCapacity) Release(AArena, ATarget);
    ATarget.FData = AValue.data();
    ATarget.FSize = static_cast<uint32_t>(AValue.size());
  }
  // Room for ACount characters, the old ones lost; Resize then sets the size.
  static char16_t* Overwrite(TXmlArena& AArena, TXmlText& ATarget, size_t ACount);
  static void Resize(TXmlText& ATarget, size_t ASize) noexcept;
  static void Release(TXmlArena& AArena, TXmlText& ATarget) noexcept;

  // -- Attributes --
  static TXmlAttribute& Attribute(TVornXmlNode1& ANode, size_t AIndex) noexcept { return ANode.FAttributes[AIndex]; }
  static TXmlText& Name(TXmlAttribute& AAttribute) noexcept { return AAttribute.FName; }
  static TXmlText& Value(TXmlAttribute& AAttribute) noexcept { return AAttribute.FValue; }
  static size_t AttributeCapacity(const TVornXmlNode1& ANode) noexcept { return ANode.FAttributeCapacity; }
  static void ReserveAttributes(TXmlArena& AArena, TVornXmlNode1& ANode, size_t ACapacity);
  // A new empty attribute at the end, its name and value for the caller to
  // set. Inline: the reader appends every attribute this way.
  static TXmlAttribute& AppendAttribute(TXmlArena& AArena, TVornXmlNode1& ANode) {
    if (ANode.FAttributeCount == ANode.FAttributeCapacity)
      ReserveAttributes(AArena, ANode, std::max<size_t>(2, 2 * size_t{ANode.FAttributeCapacity}));
    return *new (ANode.FAttributes + ANode.FAttributeCount++) TXmlAttribute();
  }
  static void ClearAttributes(TXmlArena& AArena, TVornXmlNode1& ANode) noexcept;

  // -- Child lists --
  static void ReserveChildren(TXmlArena& AArena, TVornXmlCollection& AList, size_t ACapacity);
  // Appends ACount nodes, which the list then owns.
  static void AdoptChildren(TXmlArena& AArena, TVornXmlCollection& AList, TVornXmlNode1* const* ANodes,
                            size_t ACount);
  // Frees every node of ANode's list and their subtrees, and empties it.
  // When AArenaGoes (the list's arena goes with ANode), the nodes that only
  // hold memory of it are left to go with it.
  static void DestroyChildren(TVornXmlNode1& ANode, bool AArenaGoes) noexcept;
  // The memory ANode itself holds (name, text, attributes, child list).
  static void ReleaseParts(TXmlArena& AArena, TVornXmlNode1& ANode) noexcept;
  // Whether ANode holds the last hold on its arena.
  static bool HoldsLast(const TVornXmlNode1& ANode) noexcept;
  // Whether ANode goes with its arena without anything of its own to free.
  static bool Plain(const TVornXmlNode1& ANode, const TXmlArena* AArena) noexcept {
    return ANode.FInArena && ANode.FArena == AArena && !ANode.FRareState;
  }
  static bool InArena(const TVornXmlNode1& ANode) noexcept { return ANode.FInArena; }
};

// Puts texts read from a text into a tree: copies them, or, when the text
// read is one the arena keeps, takes them as views into it.
class TXmlTextPlacer {
 public:
  TXmlTextPlacer(TXmlArena& AArena, bool ABorrow) noexcept : FArena(AArena), FBorrow(ABorrow) {}

  void Place(TXmlText& ATarget, std::u16string_view AValue) {
    if (FBorrow)
      TXmlStore::Borrow(FArena, ATarget, AValue);
    else
      TXmlStore::Assign(FArena, ATarget, AValue);
  }
  // The text with its character references decoded.
  void PlaceDecoded(TXmlText& ATarget, std::u16string_view AValue);
  TXmlArena& Arena() const noexcept { return FArena; }
  bool Borrows() const noexcept { return FBorrow; }

 private:
  TXmlArena& FArena;
  bool FBorrow;
};

// The attributes of a node as a target of tag texts and SetAttribute.
class TNodeAttributes final : public TAttributeTarget {
 public:
  TNodeAttributes(TVornXmlNode1& ANode, TXmlTextPlacer APlacer) : FNode(ANode), FPlacer(APlacer) {}

  size_t Count() const noexcept override { return FNode.Attributes().size(); }
  size_t Capacity() const noexcept override { return TXmlStore::AttributeCapacity(FNode); }
  std::u16string_view NameAt(size_t AIndex) const noexcept override { return FNode.Attributes()[AIndex].Name(); }
  void SetValueAt(size_t AIndex, std::u16string_view AValue) override {
    FPlacer.Place(TXmlStore::Value(TXmlStore::Attribute(FNode, AIndex)), AValue);
  }
  void Append(std::u16string_view AName, std::u16string_view AValue) override {
    TXmlAttribute& added = TXmlStore::AppendAttribute(FPlacer.Arena(), FNode);
    FPlacer.Place(TXmlStore::Name(added), AName);
    FPlacer.Place(TXmlStore::Value(added), AValue);
  }
  void AppendDistinct(const TTagAttribute* AAttributes, size_t ACount) override {
    const size_t needed = Count() + ACount;
    if (needed > Capacity()) Reserve(std::max(needed, 2 * Capacity()));
    for (size_t i = 0; i < ACount; ++i) {
      TXmlAttribute& added = TXmlStore::AppendAttribute(FPlacer.Arena(), FNode);
      FPlacer.Place(TXmlStore::Name(added), AAttributes[i].NameView());
      FPlacer.Place(TXmlStore::Value(added), AAttributes[i].ValueView());
    }
  }
  void Reserve(size_t ACapacity) override { TXmlStore::ReserveAttributes(FPlacer.Arena(), FNode, ACapacity); }

 private:
  TVornXmlNode1& FNode;
  TXmlTextPlacer FPlacer;
};
