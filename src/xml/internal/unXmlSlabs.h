// Memory for tree nodes: a large document holds tens of thousands of them,
// and taking each one from the general heap costs more than reading it.
// Not part of the public interface of unXml.
#pragma once

#include <cstddef>

namespace XmlSlabs {

// Memory for one object of ASize bytes; objects of the size the slabs are
// made for come from a slab, others from the general heap. Thread-safe.
void* Allocate(size_t ASize);
// Gives back memory from Allocate with the same size.
void Free(void* APointer, size_t ASize) noexcept;

}  // namespace XmlSlabs
