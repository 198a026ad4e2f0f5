/*
 * Reads and writes frames through the row store in insert-only transactions. Sequential frames go
 * up from a minimum id, while keyed frames probe a negative run that starts at a hash of the key.
 * A frame takes one row per link, and every row after the first is a link frame whose type is the
 * registered link type. That type is cached in a reference the caller owns and shares across
 * TKbKnowledge objects. Writes retry up to WriteAttempts times when other programs take their ids,
 * and a helper restores the frame's id and creation time if no attempt commits.
 */
#include "unKbKnowledge.h"

#include <algorithm>
#include <limits>

#include "aiFreimContent.h"
#include "unExceptions.h"
#include "unFormat.h"

namespace {

// Sequential ids stay within positive int32 values and keyed ids within negative ones, so the two
// ranges never overlap.
constexpr int64_t LastId = std::numeric_limits<int32_t>::max();
constexpr int64_t FirstKeyedId = std::numeric_limits<int32_t>::min();
constexpr int64_t LastKeyedId = -1;
// A run of this many frames of other keys is taken for a broken base.
constexpr int MaxProbes = 1 << 16;
// Tries of a write whose ids other programs keep taking.
constexpr int WriteAttempts = 100;

// The run wraps from -1 back to the lowest keyed id rather than reaching 0.
int64_t NextKeyedId(int64_t AId) { return AId == LastKeyedId ? FirstKeyedId : AId + 1; }

std::vector<int64_t> LinksOf(TAIFreim& AFreim) {
  std::vector<int64_t> links;
  if (TAI_Connects* connects = AFreim.GetConnects())
    for (int32_t i = 0; i < connects->GetCount(); ++i) links.push_back(connects->GetIdFreim(i));
  return links;
}

int64_t BlockSize(TAIFreim& AFreim) {
  TAI_Connects* connects = AFreim.GetConnects();
  // A frame with no links still takes one id, and one with 3 links takes 3 consecutive ids.
  return std::max<int64_t>(connects ? connects->GetCount() : 0, 1);
}

// Rolls back unless committed.
class TWriteTransaction {
 public:
  explicit TWriteTransaction(TADOProvider& AProvider) : FProvider(AProvider) { FProvider.BeginTrans(); }
  ~TWriteTransaction() {
    if (!FOpen) return;
    try {
      FProvider.RollbackTrans();
    } catch (...) {
      // A connection that is gone has dropped the transaction with it.
    }
  }
  TWriteTransaction(const TWriteTransaction&) = delete;
  TWriteTransaction& operator=(const TWriteTransaction&) = delete;

  void Commit() {
    // FOpen is cleared before CommitTrans, so a commit that raises is not followed by a rollback
    // in the destructor.
    FOpen = false;
    FProvider.CommitTrans();
  }

 private:
  TADOProvider& FProvider;
  bool FOpen = true;
};

// Puts back the frame's id and creation time unless the write went through.
class TFreimValuesKept {
 public:
  explicit TFreimValuesKept(TAIFreim& AFreim) : FFreim(AFreim), FId(AFreim.Id), FCreated(AFreim.DateTimeCreate) {}
  ~TFreimValuesKept() {
    if (FKeep) return;
    FFreim.Id = FId;
    FFreim.DateTimeCreate = FCreated;
  }
  TFreimValuesKept(const TFreimValuesKept&) = delete;
  TFreimValuesKept& operator=(const TFreimValuesKept&) = delete;
  void Written() { FKeep = true; }

 private:
  TAIFreim& FFreim;
  int64_t FId;
  TDateTime FCreated;
  bool FKeep = false;
};

bool KeyedBefore(const TKbFrameRow& A, const TKbFrameRow& B) {
  const bool keyedA = A.Id < 0, keyedB = B.Id < 0;
  // Keyed rows (negative ids) sort first, by creation time, and the rest sort by id. Duplicates of
  // one id share both values, so they end up adjacent for std::unique.
  if (keyedA != keyedB) return keyedA;
  if (keyedA && A.Created != B.Created) return A.Created < B.Created;
  return A.Id < B.Id;
}

}  // namespace

WideString TypeKey(std::u16string_view ATypeName) { return u"type:" + WideString(ATypeName); }

// FNV-1a over the key's UTF-8, folded to 31 bits: a hash that does not
// depend on the program, its build or the machine.
int64_t KeyedId(std::u16string_view AKey) {
  uint64_t hash = 14695981039346656037ull;
  for (const char byte : WideToUtf8(AKey)) {
    hash ^= static_cast<uint8_t>(byte);
    hash *= 1099511628211ull;
  }
  // The fold mixes the high bits into the 31 that are kept. A result of 0 maps to the lowest keyed
  // id, and 0x7fffffff maps to -1.
  hash ^= hash >> 31;
  return FirstKeyedId + static_cast<int64_t>(hash & 0x7fffffffull);
}

int64_t FindKeyedId(TKbFrameRows& ARows, std::u16string_view AKey) {
  int64_t id = KeyedId(AKey);
  for (int probe = 0; probe < MaxProbes; ++probe, id = NextKeyedId(id)) {
    const std::optional<TKbFrameRow> row = ARows.Frame(id);
    // The first free id ends the search, because writers fill a run without gaps.
    if (!row) return 0;
    if (row->Data && FreimContentKey(*row->Data) == AKey) return id;
  }
  return 0;
}

TKbKnowledge::TKbKnowledge(TADOProvider& AProvider, int64_t& ALinkType)
    : FProvider(AProvider), FRows(AProvider.FrameRows()), FLinkType(ALinkType) {}

TComPtr<TAIFreim> TKbKnowledge::Load(int64_t AId) {
  const std::optional<TKbFrameRow> row = FRows.Frame(AId);
  return row ? FromRow(*row) : nullptr;
}

TComPtr<TAIFreim> TKbKnowledge::FromRow(const TKbFrameRow& ARow) {
  TComPtr<TAIFreim> freim;
  if (ARow.Data) {
    try {
      freim = FreimFromContent(*ARow.Data);
    } catch (const EConvertError&) {
      // Content this program cannot read: the row's values still hold.
    }
  }
  // When there is no content, or the content is unreadable, a plain frame still carries the row's
  // id, type, time, size and link count.
  if (!freim) freim = TAIFreim::CreateShared<TAIFreim>(nullptr, int64_t{0});
  WordBool stored = WordFalse;
  const HRESULT status =
      freim->SetFreimData(ARow.Id, ARow.Type, ARow.Created, ARow.DataSize, ARow.ConnectCount, &stored);
  if (Failed(status)) throw EOleException("SetFreimData", status);
  // The row's own ConnectCount says how many links to read from that id upward.
  const std::vector<int64_t> links = FRows.Links(ARow.Id, ARow.ConnectCount);
  if (!links.empty()) {
    auto connects = std::make_unique<TAI_Connects>();
    for (int64_t target : links) connects->Add(target);
    connects->OwnerId = ARow.Id;
    freim->Connects = std::move(connects);
  }
  return freim;
}

std::optional<WideString> TKbKnowledge::Content(int64_t AId) {
  std::optional<TKbFrameRow> row = FRows.Frame(AId);
  return row ? std::move(row->Data) : std::nullopt;
}

std::vector<int64_t> TKbKnowledge::Links(int64_t AId) { return FRows.LinksOf(AId); }

std::vector<TComPtr<TAIFreim>> TKbKnowledge::LinkingTo(int64_t ATarget, int64_t AType) {
  // KnownLinkType only looks the link type up and never registers it, so a read never writes.
  std::vector<TKbFrameRow> rows = FRows.LinkingTo(ATarget, AType, KnownLinkType());
  std::sort(rows.begin(), rows.end(), KeyedBefore);
  rows.erase(std::unique(rows.begin(), rows.end(),
                         [](const TKbFrameRow& A, const TKbFrameRow& B) { return A.Id == B.Id; }),
             rows.end());
  std::vector<TComPtr<TAIFreim>> frames;
  for (const TKbFrameRow& row : rows) frames.push_back(FromRow(row));
  return frames;
}

int64_t TKbKnowledge::FindKeyed(std::u16string_view AKey) { return FindKeyedId(FRows, AKey); }

int64_t TKbKnowledge::Store(TAIFreim& AFreim, int64_t AMinimum, bool AExactly) {
  const int64_t block = BlockSize(AFreim);
  // The link type is settled before this transaction opens because WriteBlock tags link frames
  // with it; registering it runs its own StoreKeyed transaction first.
  if (block > 1) LinkType();
  TFreimValuesKept kept(AFreim);
  for (int attempt = 0; attempt < WriteAttempts; ++attempt) {
    TWriteTransaction transaction(FProvider);
    // For example, with a minimum of 1024 and a largest stored id of 2000, a frame with 3 links
    // goes to 2001 through 2003.
    const int64_t id = AExactly ? AMinimum : std::max(AMinimum, FRows.LargestId() + 1);
    if (id + block - 1 > LastId) throw EDatabaseError("Свободные идентификаторы фреймов кончились"_ansi);
    // A refused insert means another program took an id. Without AExactly the loop rolls back and
    // tries again above the new largest id.
    if (!WriteBlock(AFreim, id, {})) {
      if (AExactly) throw EDatabaseError(Format("Идентификатор фрейма %d занят"_ansi, {id}));
      continue;
    }
    transaction.Commit();
    kept.Written();
    return id;
  }
  throw EDatabaseError("Идентификаторы фрейма заняты другими программами"_ansi);
}

int64_t TKbKnowledge::StoreKeyed(std::u16string_view AKey, TAIFreim& AFreim) {
  if (AKey.empty()) throw EInvalidOperation("Пустой ключ фрейма"_ansi);
  const int64_t block = BlockSize(AFreim);
  if (block > 1) LinkType();
  TFreimValuesKept kept(AFreim);
  for (int attempt = 0; attempt < WriteAttempts; ++attempt) {
    TWriteTransaction transaction(FProvider);
    const int64_t id = FindOrWriteKeyed(AKey, AFreim, block);
    if (id == 0) continue;
    transaction.Commit();
    kept.Written();
    // This is set again here because a frame found under its key was not written, so WriteBlock
    // never set its Id.
    AFreim.Id = id;
    return id;
  }
  throw EDatabaseError("Идентификаторы фрейма заняты другими программами"_ansi);
}

int64_t TKbKnowledge::FindOrWriteKeyed(std::u16string_view AKey, TAIFreim& AFreim, int64_t ABlock) {
  int64_t id = KeyedId(AKey);
  for (int probe = 0; probe < MaxProbes; ++probe, id = NextKeyedId(id)) {
    if (const std::optional<TKbFrameRow> row = FRows.Frame(id)) {
      if (row->Data && FreimContentKey(*row->Data) == AKey) return id;
      continue;
    }
    // A block must end at -1 or below. For example, a block of 3 at id -2 would reach 0, so it
    // does not fit.
    bool fits = id + ABlock - 1 <= LastKeyedId;
    for (int64_t next = id + 1; fits && next < id + ABlock; ++next) fits = !FRows.Frame(next);
    if (fits) return WriteBlock(AFreim, id, AKey) ? id : 0;
    // A free id that the block does not fit gets an empty link frame, so later look-ups do not
    // stop there. A refused insert answers 0, and StoreKeyed rolls the whole attempt back.
    if (!FRows.InsertFrame(TKbFrameRow{id, FLinkType, Now(), 0, 0, std::nullopt})) return 0;
  }
  throw EDatabaseError("Нет свободного идентификатора для ключа фрейма"_ansi);
}

bool TKbKnowledge::WriteBlock(TAIFreim& AFreim, int64_t AId, std::u16string_view AKey) {
  const std::vector<int64_t> links = LinksOf(AFreim);
  AFreim.Id = AId;
  AFreim.DateTimeCreate = Now();
  const WideString content = FreimContent(AFreim, AKey);
  const auto count = static_cast<int64_t>(links.size());
  // The first row holds the frame, its content and its total link count. For example, links 7, 9
  // and 12 written at id 100 give row 100 linking to 7, then link frames 101 and 102, each with
  // one link, to 9 and 12.
  if (!FRows.InsertFrame({AId, AFreim.Type, AFreim.DateTimeCreate, FreimContentLength(content), count, content}))
    return false;
  for (int64_t i = 0; i < count; ++i) {
    if (i > 0 && !FRows.InsertFrame({AId + i, FLinkType, AFreim.DateTimeCreate, 0, 1, std::nullopt})) return false;
    if (!FRows.InsertLink(AId + i, links[static_cast<size_t>(i)])) return false;
  }
  return true;
}

int64_t TKbKnowledge::KnownLinkType() {
  // A type that is not found leaves the cache at 0, so it is looked up again on the next call.
  if (FLinkType == 0) FLinkType = FindKeyed(TypeKey(LinkTypeName));
  return FLinkType;
}

int64_t TKbKnowledge::LinkType() {
  if (KnownLinkType() != 0) return FLinkType;
  auto type = TAIFreim::CreateShared<TAIFreimNamed>(nullptr, int64_t{0});
  type->Name = LinkTypeName;
  // The type frame has no links, so storing it does not call back into LinkType.
  type->Type = 1;
  FLinkType = StoreKeyed(TypeKey(LinkTypeName), *type);
  return FLinkType;
}
