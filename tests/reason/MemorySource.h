// A knowledge source in memory for the mind's tests: the knowledge
// operations as the stores answer them (insert only, keyed frames, frames
// linking to a frame, oldest first, types by name), with frames copied
// through their XML form so that nothing is shared by pointer. Unreachable
// makes every operation raise, as a store that cannot be reached does.
#pragma once

#include <map>
#include <set>

#include "Vorn_AI_Source.h"

class TMemorySource : public TAISource {
 public:
  TMemorySource() : TAISource(nullptr, 0) {}
  const char* ClassName() const override { return "TMemorySource"; }

  int64_t StoreFreim(TAIFreim& AFreim) override;
  int64_t StoreKeyedFreim(const WideString& AKey, TAIFreim& AFreim) override;
  int64_t FindKeyedFreim(const WideString& AKey) override;
  std::vector<TComPtr<TAIFreim>> FreimsLinkingTo(int64_t ATarget, int64_t AType) override;
  int64_t RegisterType(const AnsiString& ATypeName) override;
  TComPtr<TAIFreim> GetFreim(int64_t AId) override;

  // How many frames are stored, of AType or of any.
  size_t FreimCount(int64_t AType = 0) const;

  bool Unreachable = false;
  // How many link rows FreimsLinkingTo has gone through: what an index range
  // costs a store.
  size_t LinksRead = 0;

 private:
  struct TStored {
    int64_t Type = 0;
    bool HoldsValues = false;
    WideString Xml;
    std::set<int64_t> Links;
  };
  void Reach() const;
  int64_t Insert(TAIFreim& AFreim);
  TComPtr<TAIFreim> Load(int64_t AId) const;

  std::map<int64_t, TStored> FFreims;
  // Each id's place in the order stored: "oldest first".
  std::map<int64_t, size_t> FAge;
  std::map<WideString, int64_t> FKeys;
  std::map<AnsiString, int64_t> FTypes;
  std::multimap<int64_t, int64_t> FLinkedFrom;
  // Sequential ids start above the catalogue's type frames, as in the stores.
  int64_t FNextId = 1024;
};
