// Blocks are cut from chunks that double in size up to 256 KB, so a tree of
// any size takes a few dozen heap allocations; given-back blocks wait on
// their class's list for the next request of that class. Chunks of the
// largest size are kept for the next tree (up to 8 MB of them): a large tree
// read again would otherwise fault in all its pages anew, and page faults
// cost more than reading.
#include "unXmlArena.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define VX_XML_ARENA_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_XML_ARENA_POISON 1
#endif
#endif

#ifdef VX_XML_ARENA_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr size_t Alignment = 16;
constexpr size_t LargestChunk = 256 * 1024;

// Spare chunks of the largest size, shared by all threads.
class TSpareChunks {
 public:
  void* Take() {
    if (Keeping) {
      const std::lock_guard guard(FLock);
      if (FCount > 0) return FChunks[--FCount];
    }
    return ::operator new(LargestChunk);
  }

  void Give(void* AChunk) noexcept {
    if (Keeping) {
      const std::lock_guard guard(FLock);
      if (FCount < MaxSpare) {
        FChunks[FCount++] = AChunk;
        return;
      }
    }
    ::operator delete(AChunk);
  }

 private:
  // Under the address sanitizer freed chunks go back at once, so that a look
  // into a tree that is gone is still caught.
#ifdef VX_XML_ARENA_POISON
  static constexpr bool Keeping = false;
#else
  static constexpr bool Keeping = true;
#endif
  static constexpr size_t MaxSpare = 32;
  std::mutex FLock;
  void* FChunks[MaxSpare];
  size_t FCount = 0;
};

TSpareChunks& SpareChunks() {
  // Never destroyed: arenas of static objects may go after it would.
  static TSpareChunks* spares = new TSpareChunks();
  return *spares;
}

// Under the address sanitizer a given-back block may not be touched until it
// is taken again, so a text kept past its node's end is still caught.
void Poison([[maybe_unused]] void* ABlock, [[maybe_unused]] size_t ABytes) {
#ifdef VX_XML_ARENA_POISON
  ASAN_POISON_MEMORY_REGION(ABlock, ABytes);
#endif
}

void Unpoison([[maybe_unused]] void* ABlock, [[maybe_unused]] size_t ABytes) {
#ifdef VX_XML_ARENA_POISON
  ASAN_UNPOISON_MEMORY_REGION(ABlock, ABytes);
#endif
}

size_t RoundUp(size_t ABytes) { return (ABytes + Alignment - 1) / Alignment * Alignment; }

}  // namespace

TXmlArena::TXmlArena() noexcept : FCursor(FFirst), FEnd(FFirst + FirstChunk) {}

TXmlArena::~TXmlArena() {
  while (FChunks) {
    TChunk* chunk = std::exchange(FChunks, FChunks->Next);
    if (chunk->Size == LargestChunk)
      SpareChunks().Give(chunk);
    else
      ::operator delete(chunk);
  }
  while (FLarge) ::operator delete(std::exchange(FLarge, FLarge->Next));
}

void* TXmlArena::TakeSlowly(size_t& ABytes) {
  const unsigned blockClass = ClassOf(ABytes);
  if (blockClass >= ClassCount) return TakeLarge(ABytes);
  ABytes = Alignment << blockClass;
  if (void* block = FFree[blockClass]) {
    Unpoison(block, ABytes);
    FFree[blockClass] = *static_cast<void**>(block);
    return block;
  }
  return Bump(ABytes);
}

void TXmlArena::Give(void* ABlock, size_t ABytes) noexcept {
  if (ABytes > LargestClass) {
    TLarge* large = static_cast<TLarge*>(ABlock) - 1;
    if (large->Prev) large->Prev->Next = large->Next;
    if (large->Next) large->Next->Prev = large->Prev;
    if (FLarge == large) FLarge = large->Next;
    ::operator delete(large);
    return;
  }
  const unsigned blockClass = ClassOf(ABytes);
  *static_cast<void**>(ABlock) = FFree[blockClass];
  FFree[blockClass] = ABlock;
  Poison(static_cast<void**>(ABlock) + 1, ABytes - sizeof(void*));
}

void* TXmlArena::TakeNodeSlowly(size_t ASize) {
  if (void* node = FFreeNodes) {
    Unpoison(node, RoundUp(ASize));
    FFreeNodes = *static_cast<void**>(node);
    return node;
  }
  return Bump(RoundUp(ASize));
}

void TXmlArena::GiveNode(void* ANode, size_t ASize) noexcept {
  *static_cast<void**>(ANode) = FFreeNodes;
  FFreeNodes = ANode;
  Poison(static_cast<void**>(ANode) + 1, RoundUp(ASize) - sizeof(void*));
}

char16_t* TXmlArena::Hold(size_t ACount) {
  const size_t bytes = RoundUp(ACount * sizeof(char16_t));
  if (bytes <= LargestClass) return static_cast<char16_t*>(Bump(bytes));
  Hold(std::make_unique_for_overwrite<char16_t[]>(ACount));
  return FHeld.back().get();
}

void TXmlArena::Hold(std::unique_ptr<char16_t[]> AText) { FHeld.push_back(std::move(AText)); }

void* TXmlArena::Bump(size_t ABytes) {
  if (static_cast<size_t>(FEnd - FCursor) < ABytes) {
    // What is left of the old chunk is small next to the new one.
    const size_t size = std::max(FNextChunk, ABytes + RoundUp(sizeof(TChunk)));
    FNextChunk = std::min(2 * FNextChunk, LargestChunk);
    TChunk* chunk = static_cast<TChunk*>(size == LargestChunk ? SpareChunks().Take() : ::operator new(size));
    chunk->Next = FChunks;
    chunk->Size = size;
    FChunks = chunk;
    FCursor = reinterpret_cast<char*>(chunk) + RoundUp(sizeof(TChunk));
    FEnd = reinterpret_cast<char*>(chunk) + size;
  }
  void* block = FCursor;
  FCursor += ABytes;
  return block;
}

void* TXmlArena::TakeLarge(size_t& ABytes) {
  ABytes = RoundUp(ABytes);
  static_assert(sizeof(TLarge) == Alignment);
  TLarge* large = static_cast<TLarge*>(::operator new(sizeof(TLarge) + ABytes));
  large->Prev = nullptr;
  large->Next = FLarge;
  if (FLarge) FLarge->Prev = large;
  FLarge = large;
  return large + 1;
}
