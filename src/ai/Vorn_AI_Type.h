// The in-memory form of a type-description frame (Type 1 in a knowledge base).
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "aiBase.h"

// A prototype slot of a type description; nothing in this system fills or
// reads one, so it is kept as plain bytes.
struct TAIPrototype {
  std::array<std::byte, 16> Bytes{};
};
static_assert(sizeof(TAIPrototype) == 16);

class TAIType : public TAIFreim {
 public:
  using TAIFreim::TAIFreim;
  const char* ClassName() const override { return "TAIType"; }

  std::vector<TAIPrototype> Prototypes;
  std::vector<TElement> Elements;
};
