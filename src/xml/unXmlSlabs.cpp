// Slabs of 64 KB, aligned to their size so that a node finds its slab by
// masking its address. Each slab keeps its own free list and count of live
// nodes; a slab whose last node goes is kept as a spare (up to 8 MB of
// them) or given back, unless it is the only one with room left. Under the address sanitizer every node comes from the
// general heap, so that misuse of freed nodes is still caught.
#include "unXmlSlabs.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#include "unXml.h"

#if defined(__SANITIZE_ADDRESS__)
#define VX_XML_SLABS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_XML_SLABS 0
#endif
#endif
#ifndef VX_XML_SLABS
#define VX_XML_SLABS 1
#endif

namespace XmlSlabs {

namespace {

constexpr size_t SlabSize = 64 * 1024;
constexpr size_t SlotSize = (sizeof(TVornXmlNode1) + 15) / 16 * 16;

struct TSlab {
  TSlab* Prev = nullptr;  // in the list of slabs with room
  TSlab* Next = nullptr;
  void* FreeList = nullptr;
  uint32_t Live = 0;
  uint32_t Used = 0;  // slots ever handed out; later ones are untouched
};

constexpr size_t FirstSlot = (sizeof(TSlab) + 15) / 16 * 16;
constexpr uint32_t Capacity = static_cast<uint32_t>((SlabSize - FirstSlot) / SlotSize);

class TSpinLock {
 public:
  void lock() noexcept {
    while (FFlag.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  void unlock() noexcept { FFlag.clear(std::memory_order_release); }

 private:
  std::atomic_flag FFlag;
};

class TSlabs {
 public:
  void* Take() {
    const std::lock_guard guard(FLock);
    if (!FWithRoom) Link(NewSlab());
    TSlab* slab = FWithRoom;
    void* slot = slab->FreeList;
    if (slot)
      slab->FreeList = *static_cast<void**>(slot);
    else
      slot = reinterpret_cast<char*>(slab) + FirstSlot + SlotSize * slab->Used++;
    if (++slab->Live == Capacity) Unlink(slab);
    return slot;
  }

  void Give(void* ASlot) noexcept {
    const std::lock_guard guard(FLock);
    TSlab* slab = reinterpret_cast<TSlab*>(reinterpret_cast<uintptr_t>(ASlot) & ~(SlabSize - 1));
    *static_cast<void**>(ASlot) = slab->FreeList;
    slab->FreeList = ASlot;
    if (slab->Live-- == Capacity) Link(slab);
    if (slab->Live == 0 && (slab->Prev || slab->Next)) {
      Unlink(slab);
      Retire(slab);
    }
  }

 private:
  TSlab* NewSlab() {
    void* memory = FSpare;
    if (FSpare) {
      FSpare = FSpare->Next;
      --FSpareCount;
    } else {
      memory = std::aligned_alloc(SlabSize, SlabSize);
      if (!memory) throw std::bad_alloc();
    }
    return new (memory) TSlab();
  }

  // A few empty slabs are kept: their pages are already mapped, and reading
  // a document again (or the next one) needs them at once.
  void Retire(TSlab* ASlab) noexcept {
    if (FSpareCount >= MaxSpare) {
      std::free(ASlab);
      return;
    }
    ASlab->Next = FSpare;
    FSpare = ASlab;
    ++FSpareCount;
  }

  void Link(TSlab* ASlab) noexcept {
    ASlab->Prev = nullptr;
    ASlab->Next = FWithRoom;
    if (FWithRoom) FWithRoom->Prev = ASlab;
    FWithRoom = ASlab;
  }

  void Unlink(TSlab* ASlab) noexcept {
    if (ASlab->Prev) ASlab->Prev->Next = ASlab->Next;
    if (ASlab->Next) ASlab->Next->Prev = ASlab->Prev;
    if (FWithRoom == ASlab) FWithRoom = ASlab->Next;
    ASlab->Prev = ASlab->Next = nullptr;
  }

  static constexpr size_t MaxSpare = 128;  // 8 MB

  TSpinLock FLock;
  TSlab* FWithRoom = nullptr;
  TSlab* FSpare = nullptr;
  size_t FSpareCount = 0;
};

TSlabs& Slabs() {
  // Never destroyed: nodes of static objects may be freed after it would be.
  static TSlabs* slabs = new TSlabs();
  return *slabs;
}

// Only plain nodes live in slabs; anything larger comes from the heap.
bool FitsSlot(size_t ASize) { return VX_XML_SLABS && ASize == sizeof(TVornXmlNode1); }

}  // namespace

void* Allocate(size_t ASize) {
  if (!FitsSlot(ASize)) return ::operator new(ASize);
  return Slabs().Take();
}

void Free(void* APointer, size_t ASize) noexcept {
  if (!APointer) return;
  if (!FitsSlot(ASize)) return ::operator delete(APointer);
  Slabs().Give(APointer);
}

}  // namespace XmlSlabs
