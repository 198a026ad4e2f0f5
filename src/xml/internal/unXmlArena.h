// The memory of one tree of nodes: the nodes themselves, their names, texts,
// attribute lists and child lists. A tree of tens of thousands of nodes then
// reads without a heap allocation per node, and goes at once with its arena.
// Counted: the tree's top node holds it, and so does each subtree taken out
// of the tree while it lives. Not part of the public interface of unXml. Not
// thread-safe: a tree, and the subtrees taken out of it, are used from one
// thread at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TXmlArena {
 public:
  // Made on the heap; it frees itself when the last hold goes.
  static TXmlArena* Create() { return new TXmlArena(); }
  TXmlArena(const TXmlArena&) = delete;
  TXmlArena& operator=(const TXmlArena&) = delete;

  void AddRef() noexcept { ++FRefs; }
  void Release() noexcept {
    if (--FRefs == 0) delete this;
  }
  int32_t RefCount() const noexcept { return FRefs; }
  // Set once a node that needs more than the arena to go (nodes of the heap
  // or of another arena, nodes with interface state) joins the tree: the
  // tree is then freed node by node.
  void MarkMixed() noexcept { FMixed = true; }
  bool Mixed() const noexcept { return FMixed; }

  // Room for one node of ASize bytes (always the same size), reused once
  // given back. Inline: a tree takes one per element.
  void* TakeNode(size_t ASize) {
    const size_t bytes = (ASize + 15) / 16 * 16;
    if (FFreeNodes || static_cast<size_t>(FEnd - FCursor) < bytes) return TakeNodeSlowly(ASize);
    void* node = FCursor;
    FCursor += bytes;
    return node;
  }
  void GiveNode(void* ANode, size_t ASize) noexcept;

  // A block of at least ABytes, aligned to 16; ABytes becomes its size. Blocks
  // come in classes of powers of two and are reused once given back; blocks
  // beyond the largest class come from the heap. Inline: a tree read from a
  // text takes its lists this way, mostly as new blocks.
  void* Take(size_t& ABytes) {
    const unsigned blockClass = ClassOf(ABytes);
    if (blockClass < ClassCount && !FFree[blockClass]) {
      const size_t bytes = size_t{16} << blockClass;
      if (static_cast<size_t>(FEnd - FCursor) >= bytes) {
        ABytes = bytes;
        void* block = FCursor;
        FCursor += bytes;
        return block;
      }
    }
    return TakeSlowly(ABytes);
  }
  // Gives back a block of Take with the size Take answered.
  void Give(void* ABlock, size_t ABytes) noexcept;
  // Room for ACount characters that stays as long as the arena.
  char16_t* Hold(size_t ACount);
  // Keeps a whole text (a file's) as long as the arena, for views into it.
  void Hold(std::unique_ptr<char16_t[]> AText);

 private:
  struct TChunk {
    TChunk* Next;
    size_t Size;
  };
  struct TLarge {
    TLarge* Prev;
    TLarge* Next;
  };
  static constexpr size_t ClassCount = 9;  // 16 bytes to 4 KB
  static constexpr size_t LargestClass = size_t{16} << (ClassCount - 1);
  // Enough for a small free-standing tree (a message, a frame) on its own.
  static constexpr size_t FirstChunk = 3072;

  TXmlArena() noexcept;
  ~TXmlArena();
  void* Bump(size_t ABytes);
  void* TakeNodeSlowly(size_t ASize);
  void* TakeSlowly(size_t& ABytes);
  // Class c holds blocks of 16 << c bytes.
  static unsigned ClassOf(size_t ABytes) noexcept {
    return ABytes <= 16 ? 0 : static_cast<unsigned>(std::bit_width(ABytes - 1)) - 4;
  }
  void* TakeLarge(size_t& ABytes);

  char* FCursor;
  char* FEnd;
  TChunk* FChunks = nullptr;
  size_t FNextChunk = 4096;
  TLarge* FLarge = nullptr;
  void* FFree[ClassCount] = {};
  void* FFreeNodes = nullptr;
  int32_t FRefs = 0;
  bool FMixed = false;
  std::vector<std::unique_ptr<char16_t[]>> FHeld;
  alignas(16) char FFirst[FirstChunk];
};

// A counted hold on an arena.
class TXmlArenaHold {
 public:
  TXmlArenaHold() = default;
  explicit TXmlArenaHold(TXmlArena* AArena) noexcept : FArena(AArena) { FArena->AddRef(); }
  TXmlArenaHold(TXmlArenaHold&& AOther) noexcept : FArena(AOther.FArena) { AOther.FArena = nullptr; }
  TXmlArenaHold& operator=(TXmlArenaHold&& AOther) noexcept {
    std::swap(FArena, AOther.FArena);
    return *this;
  }
  ~TXmlArenaHold() {
    if (FArena) FArena->Release();
  }
  TXmlArena* Get() const noexcept { return FArena; }

 private:
  TXmlArena* FArena = nullptr;
};
