/*
 * Implements the frame base, its named variant and the link list. A frame's values go to and from
 * XML through LoadFromXml and SaveToXml. The named variant adds its three texts after the base
 * values, and the links travel through a TAI_Connects object that the frame owns. Outside callers
 * reach the same values through the IAIFreim and IAI_Connects methods, which call the plain
 * methods and report through HandOut or SafeCall as HRESULTs. Ending a frame runs through Dispose
 * and Destroy, which share the FShared and FDisposed flags to decide which of them deletes the
 * object.
 */
#include "aiBase.h"

#include <algorithm>

#include "unXml.h"

// Uses Dispose rather than delete, so BeforeDestroy runs and references still outstanding keep the
// memory.
void TAIFreimDisposer::operator()(TAIFreim* AFreim) const noexcept {
  if (AFreim) AFreim->Dispose();
}

namespace {

// The creation time is written as a number, which the date-time read does not
// accept; without this a frame would lose it on every save and load. A date
// in the system notation is still read as before.
void ReadCreationTime(TVornXmlNode1* AElement, TDateTime& AValue) {
  // The date-time form is tried first and the same child is read as text only when it fails; if
  // the text is also absent or does not parse, nothing is assigned here.
  if (AElement->ReadDateTime(u"DateTimeCreate", AValue)) return;
  WideString text;
  if (!AElement->ReadString(u"DateTimeCreate", text)) return;
  // The locale's decimal separator becomes a dot before parsing: with a comma as separator,
  // "45000,25" turns into "45000.25".
  std::replace(text.begin(), text.end(), AnsiCharToWide(FormatSettings().DecimalSeparator), u'.');
  double number = 0;
  if (TryStrToFloat(text, number)) AValue = number;
}

}  // namespace

// TAIFreim

TAIFreim::TAIFreim(TComPtr<IAISource> ASource, int64_t AId) : Id(AId), Source(std::move(ASource)) {}

TAIFreim::~TAIFreim() = default;

// Resetting Connects destroys the links object, so an IAI_Connects obtained earlier through
// GetConnects must not be used after this.
bool TAIFreim::Clear() {
  Connects.reset();
  Data.Reset();
  DateTimeCreate = 0;
  Id = 0;
  // With the flag cleared, ChangeSource, ChangeType and a fresh Initialize take effect again.
  Initialized = false;
  Source.Reset();
  Type = 0;
  return true;
}

bool TAIFreim::Finalize() {
  Initialized = false;
  Clear();
  return true;
}

void TAIFreim::Dispose() {
  BeforeDestroy();
  // References still held elsewhere keep the memory until the last release.
  FDisposed = true;
  // With no references left the frame is deleted now; otherwise the FDisposed flag set above is
  // what lets Destroy delete it.
  if (RefCount() == 0) delete this;
}

// A shared frame is deleted whenever it reaches this call. An owned frame is deleted here only
// after its owner has called Dispose, so dropping the last interface reference to an undisposed
// owned frame leaves it alive.
void TAIFreim::Destroy() noexcept {
  if (FShared || FDisposed) delete this;
}

// The flag is set before DoInitialize runs. A DoInitialize that calls Initialize again therefore
// gets true at once, and one that returns false is not retried by a later call.
bool TAIFreim::Initialize() {
  if (Initialized) return true;
  Initialized = true;
  return DoInitialize();
}

bool TAIFreim::Execute() {
  AddToLog(lgGeneral, ltError, "Функция \"%s\" не переопределена"_ansi, {"Execute"});
  return false;
}

bool TAIFreim::LoadFromXml(TVornXmlNode1* AElement) {
  if (!AElement) return false;
  // Clear runs first, so an Id, Type or creation time absent from AElement stays 0 instead of
  // keeping an earlier value.
  Clear();
  AElement->ReadInt64(u"Id", Id);
  ReadCreationTime(AElement, DateTimeCreate);
  AElement->ReadInt64(u"Type", Type);
  // Clear has dropped the links object: a new one takes the stored links,
  // and a frame without any keeps none, as a new frame.
  auto links = std::make_unique<TAI_Connects>();
  links->LoadFromXml(AElement->GetChild(u"Connects"));
  // The links take the frame's Id as OwnerId, so the Id must be read above before this step.
  if (links->GetCount() > 0) {
    links->OwnerId = Id;
    Connects = std::move(links);
  }
  return true;
}

// Writes into AElement without emptying it first; with no links object, no Connect entries are
// written.
bool TAIFreim::SaveToXml(TVornXmlNode1* AElement) {
  if (!AElement) return false;
  AElement->WriteInt64(u"Id", Id);
  AElement->WriteDateTime(u"DateTimeCreate", DateTimeCreate);
  AElement->WriteInt64(u"Type", Type);
  TVornXmlNode1* links = AElement->GetChild(u"Connects");
  if (Connects) Connects->SaveToXml(links);
  return true;
}

void TAIFreim::ChangeSource(TComPtr<IAISource> AValue) {
  // Ignored without notice once Initialize has run.
  if (!Initialized) Source = std::move(AValue);
}

void TAIFreim::ChangeType(int64_t AValue) {
  if (!Initialized) Type = AValue;
}

bool TAIFreim::AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                        const TVarRecs& AParams) {
  return AddToLogSafely(OnAddToLog, AGroup, AType, AStrMsg, AParams);
}

int32_t TAIFreim::WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                             const TVarRecs& AParams) {
  // The wide pattern is converted to ANSI for AddToLog, whose result is dropped, hence the fixed
  // 0.
  AddToLog(AGroup, AType, WideToAnsi(AStrMsg), AParams);
  return 0;
}

void* TAIFreim::GetInterface(const TGUID& AIID) noexcept {
  // Asked for IAIFreim, the frame returns itself cast to that interface; every other interface id
  // goes to the base lookup.
  if (AIID == IID_IAIFreim) return static_cast<IAIFreim*>(this);
  return TInterfacedObject::GetInterface(AIID);
}

HRESULT TAIFreim::GetConnects(IAI_Connects** AResult) noexcept {
  // Hands out nullptr when the frame has no links object, e.g. after Clear or after loading a
  // frame without links.
  return HandOut(AResult, [&] { return Connects.get(); });
}

HRESULT TAIFreim::GetData(IAIData** AResult) noexcept {
  return HandOut(AResult, [&] { return Data.Get(); });
}

HRESULT TAIFreim::GetDateTimeCreate(TDateTime* AResult) noexcept {
  return HandOut(AResult, [&] { return DateTimeCreate; });
}

HRESULT TAIFreim::GetIdText(WideString* AResult) noexcept {
  return HandOut(AResult, [&] { return IntToWide(Id); });
}

HRESULT TAIFreim::GetType(int64_t* AResult) noexcept {
  return HandOut(AResult, [&] { return Type; });
}

HRESULT TAIFreim::GetSource(IAISource** AResult) noexcept {
  return HandOut(AResult, [&] { return Source.Get(); });
}

// ADataSize and AConnectCount are accepted but not used; only Id, Type and the creation time
// change, and AResult may be null.
HRESULT TAIFreim::SetFreimData(int64_t AId, int64_t AType, TDateTime ADateTimeCreate, int64_t /*ADataSize*/,
                               int64_t /*AConnectCount*/, WordBool* AResult) noexcept {
  return SafeCall([&] {
    Id = AId;
    Type = AType;
    DateTimeCreate = ADateTimeCreate;
    if (AResult) *AResult = WordTrue;
  });
}

HRESULT TAIFreim::SetDateTimeCreate(TDateTime AValue) noexcept {
  DateTimeCreate = AValue;
  return S_OK;
}

HRESULT TAIFreim::SetType(int64_t AValue) noexcept {
  // Unlike ChangeType, this assigns even on an initialized frame.
  Type = AValue;
  return S_OK;
}

HRESULT TAIFreim::SetSource(IAISource* AValue) noexcept {
  // Unlike ChangeSource, this assigns even on an initialized frame.
  return SafeCall([&] { Source = AValue; });
}

// TAIFreimNamed

bool TAIFreimNamed::LoadFromXml(TVornXmlNode1* AElement) {
  const bool loaded = TAIFreim::LoadFromXml(AElement);
  // The base load returns false only for a null element, so this check also keeps a null AElement
  // from being dereferenced.
  if (loaded) {
    AElement->ReadString(u"Description", Description);
    AElement->ReadString(u"Name", Name);
    AElement->ReadString(u"Title", Title);
  }
  return loaded;
}

bool TAIFreimNamed::SaveToXml(TVornXmlNode1* AElement) {
  const bool saved = TAIFreim::SaveToXml(AElement);
  // The texts are written only when the base wrote, that is when AElement is not null.
  if (saved) {
    AElement->WriteString(u"Description", Description);
    AElement->WriteString(u"Name", Name);
    AElement->WriteString(u"Title", Title);
  }
  return saved;
}

// TAI_Connects

int32_t TAI_Connects::Add(int64_t AIdFreim) {
  // Duplicates are allowed; the returned index is the new size minus one, e.g. 2 for the third
  // entry.
  Items.push_back(AIdFreim);
  return static_cast<int32_t>(Items.size()) - 1;
}

bool TAI_Connects::Clear() {
  Items.clear();
  return true;
}

// IndexOf gives -1 for an absent id, which DeleteIndex refuses, so a missing id yields false; of
// repeated ids only the first is removed.
bool TAI_Connects::Delete(int64_t AIdFreim) { return DeleteIndex(IndexOf(AIdFreim)); }

bool TAI_Connects::DeleteIndex(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= GetCount()) return false;
  Items.erase(Items.begin() + AIndex);
  return true;
}

int64_t TAI_Connects::GetIdFreim(int32_t AIndex) {
  // An out-of-range index also yields 0, so a result of 0 cannot tell a stored id 0 from a bad
  // index.
  return AIndex < 0 || AIndex >= GetCount() ? 0 : Items[static_cast<size_t>(AIndex)];
}

int32_t TAI_Connects::IndexOf(int64_t AIdFreim) {
  const auto found = std::find(Items.begin(), Items.end(), AIdFreim);
  return found == Items.end() ? -1 : static_cast<int32_t>(found - Items.begin());
}

int32_t TAI_Connects::GetCount() { return static_cast<int32_t>(Items.size()); }
bool TAI_Connects::Reserved1(int32_t /*AValue*/) { return false; }
bool TAI_Connects::Reserved2(int32_t /*AValue*/) { return false; }
bool TAI_Connects::Reserved3(int32_t /*AValue*/, int64_t /*AValue64*/) { return false; }

bool TAI_Connects::LoadFromXml(TVornXmlNode1* AElement) {
  if (!AElement) return false;
  // Appends to the entries already held without clearing them; a Connect child whose IdFreim does
  // not read is skipped.
  for (int32_t i = 0; i < AElement->ChildCount(); ++i) {
    TVornXmlNode1* child = AElement->Children.GetItem(i);
    if (child->Name() != u"Connect") continue;
    int64_t idFreim = 0;
    if (child->ReadInt64(u"IdFreim", idFreim)) Add(idFreim);
  }
  return true;
}

bool TAI_Connects::SaveToXml(TVornXmlNode1* AElement) {
  if (!AElement) return false;
  const int32_t count = GetCount();
  // Appends after any children AElement already has, in index order, so a later load restores the
  // same order.
  for (int32_t i = 0; i < count; ++i) AElement->AddChild(u"Connect")->WriteLargeInt(u"IdFreim", GetIdFreim(i));
  return true;
}

HRESULT TAI_Connects::Add(int64_t AIdFreim, int32_t* AResult) noexcept {
  // Each interface method calls its plain counterpart above and reports through HandOut; boolean
  // results become WordBool.
  return HandOut(AResult, [&] { return Add(AIdFreim); });
}

HRESULT TAI_Connects::Clear(WordBool* AResult) noexcept {
  return HandOut(AResult, [&] { return ToWordBool(Clear()); });
}

HRESULT TAI_Connects::Delete(int64_t AIdFreim, WordBool* AResult) noexcept {
  return HandOut(AResult, [&] { return ToWordBool(Delete(AIdFreim)); });
}

HRESULT TAI_Connects::DeleteIndex(int32_t AIndex, WordBool* AResult) noexcept {
  return HandOut(AResult, [&] { return ToWordBool(DeleteIndex(AIndex)); });
}

HRESULT TAI_Connects::GetIdFreim(int32_t AIndex, int64_t* AResult) noexcept {
  return HandOut(AResult, [&] { return GetIdFreim(AIndex); });
}

HRESULT TAI_Connects::IndexOf(int64_t AIdFreim, int32_t* AResult) noexcept {
  return HandOut(AResult, [&] { return IndexOf(AIdFreim); });
}

HRESULT TAI_Connects::GetCount(int32_t* AResult) noexcept {
  return HandOut(AResult, [&] { return GetCount(); });
}

HRESULT TAI_Connects::GetOwnerId(int64_t* AResult) noexcept {
  return HandOut(AResult, [&] { return OwnerId; });
}

HRESULT TAI_Connects::Reserved1(int32_t AValue, WordBool* AResult) noexcept {
  return HandOut(AResult, [&] { return ToWordBool(Reserved1(AValue)); });
}

HRESULT TAI_Connects::Reserved2(int32_t AValue, WordBool* AResult) noexcept {
  return HandOut(AResult, [&] { return ToWordBool(Reserved2(AValue)); });
}

HRESULT TAI_Connects::Reserved3(int32_t AValue, int64_t AValue64, WordBool* AResult) noexcept {
  return HandOut(AResult, [&] { return ToWordBool(Reserved3(AValue, AValue64)); });
}

HRESULT TAI_Connects::SetOwnerId(int64_t AValue) noexcept {
  OwnerId = AValue;
  return S_OK;
}

void* TAI_Connects::GetInterface(const TGUID& AIID) noexcept {
  if (AIID == IID_IAI_Connects) return static_cast<IAI_Connects*>(this);
  return TInterfacedObject::GetInterface(AIID);
}
