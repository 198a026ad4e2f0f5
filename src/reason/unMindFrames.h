// The frame types the mind stores and small helpers over the frames that
// hold knowledge as named texts.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Vorn_AI_Source.h"
#include "aiValuesFreim.h"
#include "unMeaning.h"

// Base frame types of the catalogue that the mind uses.
inline constexpr int64_t AITypeWord = 81;
inline constexpr int64_t AITypeWordsComb = 82;
inline constexpr int64_t AITypeSemanticUnit = 83;
inline constexpr int64_t AITypeSugPart = 84;
inline constexpr int64_t AITypeSuggestion = 85;
inline constexpr int64_t AITypeGraph = 96;

// The mind's own frame types, registered by name in the source: the same
// ids on every desktop that shares the base.
struct TMindTypes {
  int64_t IsA = 0;
  int64_t Has = 0;
  int64_t Can = 0;
  int64_t Retraction = 0;

  // Registers every type; raises when the source cannot be reached.
  static TMindTypes Register(TAISource& ASource);
  int64_t OfRelation(TRelation ARelation) const;
};

// A new values frame of AType linking to ALinks (zero ids left out), not
// yet stored.
TOwnedFreim<TAIValuesFreim> NewValuesFreim(int64_t AType, std::initializer_list<int64_t> ALinks = {});

// The values of a frame a source handed out; nullptr for a frame that does
// not hold named texts.
const TAIValuesFreim* ValuesOf(const TComPtr<TAIFreim>& AFreim);

// The id kept as text under AName; 0 when there is none.
int64_t IdValue(const TAIValuesFreim& AFreim, std::u16string_view AName);
