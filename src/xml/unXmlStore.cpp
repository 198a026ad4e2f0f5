// A tree's memory: texts, attribute lists and child lists as blocks of the
// tree's arena, and the walks that free a subtree or move it to another arena.
#include "unXmlStore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "unXmlText.h"

namespace {

// Sizes and capacities of texts and lists are kept as 32-bit counts, so any count above the
// uint32_t maximum throws length_error here instead of being cut short.
uint32_t Count32(size_t ACount) {
  if (ACount > std::numeric_limits<uint32_t>::max()) throw std::length_error("XML text too long");
  return static_cast<uint32_t>(ACount);
}

// A block for ACount items of T; ACount becomes how many fit.
template <class T>
T* TakeItems(TXmlArena& AArena, size_t& ACount) {
  size_t bytes = ACount * sizeof(T);
  void* block = AArena.Take(bytes);
  ACount = bytes / sizeof(T);
  return static_cast<T*>(block);
}

// A capacity of zero means there is no block, so nothing is given back and a null pointer never
// reaches the arena.
template <class T>
void GiveItems(TXmlArena& AArena, T* AItems, size_t ACapacity) noexcept {
  if (ACapacity) AArena.Give(AItems, ACapacity * sizeof(T));
}

}  // namespace

// The arena is made the first time it is needed. The hold is moved into the rare state before
// FArena is set, so FArena points at an arena the node itself keeps alive.
TXmlArena& TXmlStore::Arena(TVornXmlNode1& ANode) {
  if (!ANode.FArena) {
    // Only a top node is without: it holds the arena it makes.
    TXmlArenaHold hold(TXmlArena::Create());
    ANode.RareState().ArenaHold = std::move(hold);
    ANode.FArena = ANode.FRareState->ArenaHold.Get();
  }
  return *ANode.FArena;
}

// This can be called again safely: once the node has a hold, later calls leave it as it is.
void TXmlStore::HoldArena(TVornXmlNode1& ANode) {
  TVornXmlNode1::TRareState& state = ANode.RareState();
  if (!state.ArenaHold.Get()) state.ArenaHold = TXmlArenaHold(ANode.FArena);
}

// ---- Texts ----

void TXmlStore::Assign(TXmlArena& AArena, TXmlText& ATarget, std::u16string_view AValue) {
  // The value may lie inside this text's own block, so it is moved with memmove when it fits.
  if (AValue.size() <= ATarget.FCapacity) {
    if (!AValue.empty())
      std::memmove(const_cast<char16_t*>(ATarget.FData), AValue.data(), AValue.size() * sizeof(char16_t));
    ATarget.FSize = static_cast<uint32_t>(AValue.size());
    return;
  }
  if (AValue.empty()) return Release(AArena, ATarget);
  // The new block is sized to the value alone, with no spare room. It is filled before the old one
  // is released.
  size_t capacity = Count32(AValue.size());
  char16_t* block = TakeItems<char16_t>(AArena, capacity);
  std::memcpy(block, AValue.data(), AValue.size() * sizeof(char16_t));
  // Only now: the value may have been a part of the old text.
  Release(AArena, ATarget);
  ATarget.FData = block;
  ATarget.FSize = static_cast<uint32_t>(AValue.size());
  ATarget.FCapacity = Count32(capacity);
}

void TXmlStore::Append(TXmlArena& AArena, TXmlText& ATarget, std::u16string_view AValue) {
  // Growth takes the larger of the needed size and twice the capacity. For example, with size 6
  // and capacity 8, appending 5 needs 11 > 8, so the new capacity is max(11, 16) = 16.
  const size_t size = ATarget.FSize + AValue.size();
  if (size > ATarget.FCapacity) {
    size_t capacity = Count32(std::max(size, 2 * size_t{ATarget.FCapacity}));
    char16_t* block = TakeItems<char16_t>(AArena, capacity);
    if (ATarget.FSize) std::memcpy(block, ATarget.FData, ATarget.FSize * sizeof(char16_t));
    if (!AValue.empty()) std::memcpy(block + ATarget.FSize, AValue.data(), AValue.size() * sizeof(char16_t));
    // Release resets FSize, so the old size is kept first. Both texts are copied before Release
    // because AValue may point into the old block.
    const uint32_t oldSize = ATarget.FSize;
    Release(AArena, ATarget);
    ATarget.FData = block;
    ATarget.FSize = static_cast<uint32_t>(oldSize + AValue.size());
    ATarget.FCapacity = Count32(capacity);
    return;
  }
  // The value may overlap the free tail of the block, so memmove is used here.
  if (!AValue.empty())
    std::memmove(const_cast<char16_t*>(ATarget.FData) + ATarget.FSize, AValue.data(),
                 AValue.size() * sizeof(char16_t));
  ATarget.FSize = static_cast<uint32_t>(size);
}

// Gives a buffer with room for at least ACount chars and size 0. The old contents are dropped, not
// copied. The caller writes into the buffer and then sets the real length with Resize.
char16_t* TXmlStore::Overwrite(TXmlArena& AArena, TXmlText& ATarget, size_t ACount) {
  if (ACount > ATarget.FCapacity) {
    size_t capacity = Count32(ACount);
    char16_t* block = TakeItems<char16_t>(AArena, capacity);
    Release(AArena, ATarget);
    ATarget.FData = block;
    ATarget.FCapacity = Count32(capacity);
  }
  ATarget.FSize = 0;
  return const_cast<char16_t*>(ATarget.FData);
}

// The size is not checked against FCapacity: the caller must keep ASize within the buffer that
// Overwrite returned.
void TXmlStore::Resize(TXmlText& ATarget, size_t ASize) noexcept { ATarget.FSize = static_cast<uint32_t>(ASize); }

void TXmlStore::Release(TXmlArena& AArena, TXmlText& ATarget) noexcept {
  GiveItems(AArena, const_cast<char16_t*>(ATarget.FData), ATarget.FCapacity);
  ATarget = TXmlText();
}

// Decoding never makes a text longer, because each four-char reference becomes one char. So
// AValue.size() is enough room: "a&lt;b" needs 6 and ends with length 3.
void TXmlTextPlacer::PlaceDecoded(TXmlText& ATarget, std::u16string_view AValue) {
  char16_t* out = TXmlStore::Overwrite(FArena, ATarget, AValue.size());
  TXmlStore::Resize(ATarget, DecodeXmlInto(AValue, out));
}

// ---- Attributes ----

void TXmlStore::ReserveAttributes(TXmlArena& AArena, TVornXmlNode1& ANode, size_t ACapacity) {
  // Attributes are copied as raw bytes, so their text blocks move into the new list unchanged.
  // Only the old array is given back, not the texts.
  if (ACapacity <= ANode.FAttributeCapacity) return;
  size_t capacity = Count32(ACapacity);
  TXmlAttribute* items = TakeItems<TXmlAttribute>(AArena, capacity);
  if (ANode.FAttributeCount) std::memcpy(items, ANode.FAttributes, ANode.FAttributeCount * sizeof(TXmlAttribute));
  GiveItems(AArena, ANode.FAttributes, ANode.FAttributeCapacity);
  ANode.FAttributes = items;
  ANode.FAttributeCapacity = Count32(capacity);
}

// Each attribute's name and value blocks go back before the array that holds them.
void TXmlStore::ClearAttributes(TXmlArena& AArena, TVornXmlNode1& ANode) noexcept {
  for (uint32_t i = 0; i < ANode.FAttributeCount; ++i) {
    Release(AArena, ANode.FAttributes[i].FName);
    Release(AArena, ANode.FAttributes[i].FValue);
  }
  GiveItems(AArena, ANode.FAttributes, ANode.FAttributeCapacity);
  ANode.FAttributes = nullptr;
  ANode.FAttributeCount = ANode.FAttributeCapacity = 0;
}

// ---- Child lists ----

void TXmlStore::ReserveChildren(TXmlArena& AArena, TVornXmlCollection& AList, size_t ACapacity) {
  if (ACapacity <= AList.FCapacity) return;
  size_t capacity = Count32(ACapacity);
  TVornXmlNode1** items = TakeItems<TVornXmlNode1*>(AArena, capacity);
  if (AList.FCount) std::memcpy(items, AList.FItems, AList.FCount * sizeof(TVornXmlNode1*));
  GiveItems(AArena, AList.FItems, AList.FCapacity);
  AList.FItems = items;
  AList.FCapacity = Count32(capacity);
}

// For example, an empty list adopting 5 nodes gets capacity 5. A full list of 5 adopting 1 more
// gets max(6, 10) = 10.
void TXmlStore::AdoptChildren(TXmlArena& AArena, TVornXmlCollection& AList, TVornXmlNode1* const* ANodes,
                              size_t ACount) {
  if (ACount == 0) return;
  const size_t needed = AList.FCount + ACount;
  // Lists read from a text get their size at once; lists that grow double.
  if (needed > AList.FCapacity)
    ReserveChildren(AArena, AList, AList.FCount == 0 ? needed : std::max(needed, 2 * size_t{AList.FCapacity}));
  std::memcpy(AList.FItems + AList.FCount, ANodes, ACount * sizeof(TVornXmlNode1*));
  AList.FCount = static_cast<uint32_t>(needed);
}

void TXmlStore::DestroyChildren(TVornXmlNode1& ANode, bool AArenaGoes) noexcept {
  TVornXmlCollection& list = ANode.Children;
  if (list.FCount == 0) return;
  // A tree of nothing but its arena's nodes goes with the arena at once.
  if (AArenaGoes && !ANode.FArena->Mixed()) {
    list.FCount = 0;
    return;
  }
  // The nodes waiting to be freed are chained through their lists' Owner,
  // which they no longer need: freeing takes no memory and no recursion.
  TVornXmlNode1* pending = nullptr;
  const auto takeChildren = [&](TVornXmlCollection& AList) {
    for (uint32_t i = 0; i < AList.FCount; ++i) {
      TVornXmlNode1* child = AList.FItems[i];
      child->Children.Owner = pending;
      pending = child;
    }
    AList.FCount = 0;
  };
  takeChildren(list);
  while (pending) {
    TVornXmlNode1* node = pending;
    pending = node->Children.Owner;
    // A plain node of a dying arena is not deleted, since the arena frees it. Only its children
    // are queued.
    if (AArenaGoes && Plain(*node, ANode.FArena)) {
      takeChildren(node->Children);
    } else {
      // Anything else frees itself, and its subtree with it.
      if (!AArenaGoes) takeChildren(node->Children);
      delete node;
    }
  }
}

// True only when the node's own hold is on its current arena and that hold is the arena's only
// reference.
bool TXmlStore::HoldsLast(const TVornXmlNode1& ANode) noexcept {
  return ANode.FRareState && ANode.FRareState->ArenaHold.Get() == ANode.FArena && ANode.FArena->RefCount() == 1;
}

// Only the block of child pointers is given back. The child nodes themselves are not freed or
// deleted here.
void TXmlStore::ReleaseParts(TXmlArena& AArena, TVornXmlNode1& ANode) noexcept {
  Release(AArena, ANode.FName);
  Release(AArena, ANode.FText);
  ClearAttributes(AArena, ANode);
  GiveItems(AArena, ANode.Children.FItems, ANode.Children.FCapacity);
  ANode.Children.FItems = nullptr;
  ANode.Children.FCount = ANode.Children.FCapacity = 0;
}
