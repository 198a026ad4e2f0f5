/*
 * Keeps each frame as XML text in ordered maps, so every read builds a new object and no caller
 * shares the stored one. StoreFreim and StoreKeyedFreim choose the id (sequential from FNextId, or
 * a negative hash of the key), then Insert records the frame, a reverse link from each target to
 * it and its place in storing order. FreimsLinkingTo walks those reverse links and Load rebuilds
 * each frame. Every public operation except FreimCount first calls Reach, which throws while
 * Unreachable is set.
 */
#include "MemorySource.h"

#include <algorithm>

#include "aiValuesFreim.h"
#include "unXml.h"

namespace {

// A 31-bit hash of the key, negative: the keyed range never meets the
// sequential ids.
int64_t KeyedId(const WideString& AKey, int64_t AProbe) {
  uint32_t hash = 2166136261u;
  // Each UTF-16 unit is xored in and the hash multiplied, wrapping modulo 2^32.
  for (const char16_t c : AKey) hash = (hash ^ c) * 16777619u;
  // The masked hash plus the probe, taken modulo 0x7FFFFFFF and plus one, lies in 1..0x7FFFFFFF,
  // so the id is never 0 or positive; a masked hash of 0x7FFFFFFE with probe 1 wraps to 0 and
  // gives -1.
  return -static_cast<int64_t>(((hash & 0x7FFFFFFFu) + AProbe) % 0x7FFFFFFF + 1);
}

}  // namespace

void TMemorySource::Reach() const {
  if (Unreachable) throw Exception("the knowledge base cannot be reached");
}

int64_t TMemorySource::Insert(TAIFreim& AFreim) {
  if (FFreims.contains(AFreim.Id)) throw Exception("a frame with that id is stored already");
  TVornXmlNode1 element(nullptr);
  element.SetName(u"Freim");
  AFreim.SaveToXml(&element);
  // HoldsValues records the concrete class so that Load can rebuild the same kind.
  TStored stored{AFreim.Type, dynamic_cast<TAIValuesFreim*>(&AFreim) != nullptr, element.GetXml(), {}};
  if (AFreim.Connects) stored.Links.insert(AFreim.Connects->Items.begin(), AFreim.Connects->Items.end());
  for (const int64_t target : stored.Links) FLinkedFrom.emplace(target, AFreim.Id);
  FFreims.emplace(AFreim.Id, std::move(stored));
  // The map's size before this insertion is the frame's position: the first frame stored gets 0.
  FAge.emplace(AFreim.Id, FAge.size());
  return AFreim.Id;
}

int64_t TMemorySource::StoreFreim(TAIFreim& AFreim) {
  Reach();
  if (AFreim.Id == 0) AFreim.Id = FNextId++;
  return Insert(AFreim);
}

int64_t TMemorySource::StoreKeyedFreim(const WideString& AKey, TAIFreim& AFreim) {
  Reach();
  // A known key returns its existing id; AFreim is then neither stored nor given an id.
  if (const auto found = FKeys.find(AKey); found != FKeys.end()) return found->second;
  int64_t probe = 0;
  while (FFreims.contains(KeyedId(AKey, probe))) ++probe;
  AFreim.Id = KeyedId(AKey, probe);
  FKeys.emplace(AKey, AFreim.Id);
  return Insert(AFreim);
}

int64_t TMemorySource::FindKeyedFreim(const WideString& AKey) {
  Reach();
  const auto found = FKeys.find(AKey);
  return found == FKeys.end() ? 0 : found->second;
}

std::vector<TComPtr<TAIFreim>> TMemorySource::FreimsLinkingTo(int64_t ATarget, int64_t AType) {
  Reach();
  std::vector<int64_t> ids;
  const auto [first, last] = FLinkedFrom.equal_range(ATarget);
  // Every link row is counted, including rows the type filter then drops.
  for (auto link = first; link != last; ++link, ++LinksRead)
    if (AType == 0 || FFreims.at(link->second).Type == AType) ids.push_back(link->second);
  // Sorted by storing position rather than id, because keyed ids are negative and would otherwise
  // come before older sequential frames.
  std::sort(ids.begin(), ids.end(), [&](int64_t A, int64_t B) { return FAge.at(A) < FAge.at(B); });
  std::vector<TComPtr<TAIFreim>> freims;
  for (const int64_t id : ids) freims.push_back(Load(id));
  return freims;
}

int64_t TMemorySource::RegisterType(const AnsiString& ATypeName) {
  Reach();
  // A name registered before returns its first id without storing a new frame.
  if (const auto found = FTypes.find(ATypeName); found != FTypes.end()) return found->second;
  auto type = TAIFreim::CreateOwned<TAIFreimNamed>(nullptr, int64_t{0});
  type->Type = 1;
  type->Name = AnsiToWide(ATypeName);
  const int64_t id = StoreFreim(*type);
  FTypes.emplace(ATypeName, id);
  return id;
}

TComPtr<TAIFreim> TMemorySource::GetFreim(int64_t AId) {
  Reach();
  return FFreims.contains(AId) ? Load(AId) : nullptr;
}

TComPtr<TAIFreim> TMemorySource::Load(int64_t AId) const {
  const TStored& stored = FFreims.at(AId);
  TComPtr<TAIFreim> freim;
  if (stored.HoldsValues)
    freim = TAIFreim::CreateShared<TAIValuesFreim>(nullptr, int64_t{0}).Get();
  else
    freim = TAIFreim::CreateShared<TAIFreimNamed>(nullptr, int64_t{0}).Get();
  TVornXmlNode1 element(nullptr);
  element.ParseElement(stored.Xml);
  freim->LoadFromXml(&element);
  return freim;
}

size_t TMemorySource::FreimCount(int64_t AType) const {
  return static_cast<size_t>(std::count_if(
      FFreims.begin(), FFreims.end(), [&](const auto& AEntry) { return AType == 0 || AEntry.second.Type == AType; }));
}
