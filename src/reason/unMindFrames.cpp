/*
 * Registers the mind's frame types by name and provides helpers that make unstored values frames
 * and read ids kept as text.
 */
#include "unMindFrames.h"

TMindTypes TMindTypes::Register(TAISource& ASource) {
  TMindTypes types;
  types.IsA = ASource.RegisterType("VxFactIsA");
  types.Has = ASource.RegisterType("VxFactHas");
  types.Can = ASource.RegisterType("VxFactCan");
  types.Retraction = ASource.RegisterType("VxRetraction");
  return types;
}

// Any relation other than Has or Can maps to the is-a type.
int64_t TMindTypes::OfRelation(TRelation ARelation) const {
  switch (ARelation) {
    case TRelation::Has:
      return Has;
    case TRelation::Can:
      return Can;
    case TRelation::IsA:
      break;
  }
  return IsA;
}

TOwnedFreim<TAIValuesFreim> NewValuesFreim(int64_t AType, std::initializer_list<int64_t> ALinks) {
  // The frame starts with id 0; the source gives it an id when it is stored.
  auto freim = TAIFreim::CreateOwned<TAIValuesFreim>(nullptr, int64_t{0});
  freim->Type = AType;
  freim->Connects = std::make_unique<TAI_Connects>();
  for (const int64_t link : ALinks)
    if (link != 0) freim->Connects->Add(link);
  return freim;
}

const TAIValuesFreim* ValuesOf(const TComPtr<TAIFreim>& AFreim) {
  return dynamic_cast<const TAIValuesFreim*>(AFreim.Get());
}

int64_t IdValue(const TAIValuesFreim& AFreim, std::u16string_view AName) {
  int64_t id = 0;
  // Text that is not a whole int64, such as "" or "12a", gives 0.
  return TryStrToInt64(AFreim.Value(AName), id) ? id : 0;
}
