#include "Vorn_AI_Source_Ado.h"

#include <limits>

#include "Vorn_AI_Source_Ado_Struct.h"
#include "aiContentData.h"
#include "unPaths.h"
#include "unPgProvider.h"

namespace {

constexpr int32_t LastId = std::numeric_limits<int32_t>::max();

// The store's connection or a table is missing; the check has reported it.
VX_DECLARE_EXCEPTION(EStoreNotReady, EDatabaseError);

// Inside a catch block: whether another program's lock is what failed.
bool HandlingLock() {
  try {
    throw;
  } catch (const EDatabaseLocked&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

TAISourceAdo::TAISourceAdo(const WideString& ADataBaseFile, TAddToLog AOnAddToLog)
    : TAISource(nullptr, 0), DataBaseFile(ADataBaseFile) {
  OnAddToLog = std::move(AOnAddToLog);
  Name = u"Ado";
  SourceClass = u"SourceAdo";
  const WideString dllPath = ExecutableFolder() + u"../Modules/";
  if (DataBaseFile.empty()) DataBaseFile = ExecutableFolder() + u"../DataBase" + u"/VX32.mdb";
  Module = std::make_unique<TVornDataModule>(
      dllPath, u"", DataBaseFile, SourceAdoStruct, DescMainStruct, nullptr, false,
      [this](TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg, const TVarRecs& AParams) {
        return WriteToLog(AGroup, AType, AStrMsg, AParams);
      });
  AddToLog(lgDataBase, ltInformation, "Объект источник Ado создан"_ansi);
}

void TAISourceAdo::Dispose() {
  Module.reset();
  TAISource::Dispose();
}

bool TAISourceAdo::Initialize() {
  const bool result = TAISource::Initialize();
  Module->DataBaseFile = DataBaseFile;
  FLinkType = 0;
  if (ConnectAndCheck()) {
    FreimsTable = Module->OpenTable(u"Freims");
    ConnectsTable = Module->OpenTable(u"Connects");
    TakeNextIdAboveStored();
  } else {
    FreimsTable.reset();
    ConnectsTable.reset();
  }
  CheckBaseFreims();
  AddToLog(lgDataBase, ltInformation, "Инициализировано"_ansi);
  return result;
}

// The base is reached first: one that cannot be reached (a missing or
// damaged file, a wrong password, a server down) is reported once, with its
// cause, and the checks, which would each fail on it again (or wait for a
// server), are left out.
bool TAISourceAdo::ConnectAndCheck() {
  if (!Module->OpenDB(u"")) return false;
  Module->CheckDB();
  return true;
}

bool TAISourceAdo::Reset() {
  FreimsTable.reset();  // closes it
  return TAISource::Reset();
}

bool TAISourceAdo::FinalizeSource() {
  const bool result = TAISource::FinalizeSource();
  AddToLog(lgDataBase, ltInformation, "Финализировано"_ansi);
  return result;
}

bool TAISourceAdo::InitializeSource() { return Initialize(); }

void TAISourceAdo::SetDataBaseFile(const WideString& AFileName) {
  if (!Locked) DataBaseFile = AFileName;
}

bool TAISourceAdo::ConnectionActive() {
  if (!Module || !Module->Connection) {
    AddToLog(lgDataBase, ltError, "Connection в БЗ не задано"_ansi);
    return false;
  }
  if (!Module->Connection->Connected()) {
    AddToLog(lgDataBase, ltError, "Connection в БЗ не активно"_ansi);
    return false;
  }
  return true;
}

bool TAISourceAdo::FreimsTableActive() {
  if (!FreimsTable) {
    AddToLog(lgDataBase, ltError, "Таблица фреймов не задана"_ansi);
    return false;
  }
  if (!FreimsTable->Active()) {
    AddToLog(lgDataBase, ltError, "Таблица фреймов не открыта"_ansi);
    return false;
  }
  return true;
}

bool TAISourceAdo::ConnectsTableActive() {
  if (!ConnectsTable) {
    AddToLog(lgDataBase, ltError, "Таблица связей не задана"_ansi);
    return false;
  }
  if (!ConnectsTable->Active()) {
    AddToLog(lgDataBase, ltError, "Таблица связей не открыта"_ansi);
    return false;
  }
  return true;
}

// A store opened again must not hand out identifiers that are taken, so the
// counter moves above the largest stored one.
void TAISourceAdo::TakeNextIdAboveStored() {
  if (!FreimsTable || !FreimsTable->Active() || NextId == 0) return;
  try {
    const TADOValue largest = FreimsTable->MaxValue(u"Id");
    const auto* value = std::get_if<int64_t>(&largest);
    if (!value || *value < NextId) return;
    NextId = *value >= LastId ? 0 : static_cast<int32_t>(*value + 1);
  } catch (...) {
    AddToLog(lgDataBase, ltError, "Ошибка при чтении записи из БЗ \"%s\""_ansi, {CurrentExceptionMessage()});
  }
}

// Without the connection or the tables every base frame would fail on its
// own, and the cause reported just before would sink under those messages.
void TAISourceAdo::CheckBaseFreims() {
  if (!Module->Connection || !Module->Connection->Connected())
    AddToLog(lgDataBase, ltWarning, "Проверка базовых фреймов пропущена: нет соединения с БЗ"_ansi);
  else if (!FreimsTable || !FreimsTable->Active() || !ConnectsTable || !ConnectsTable->Active())
    AddToLog(lgDataBase, ltWarning, "Проверка базовых фреймов пропущена: таблицы БЗ не открыты"_ansi);
  else
    CheckFreimsAlone();
}

// Programs starting together against one server would each find a base
// frame missing and insert it; one at a time, the later ones find it there.
void TAISourceAdo::CheckFreimsAlone() {
  TADOProvider& provider = Module->Connection->Provider();
  try {
    provider.LockExclusive();
  } catch (...) {
    AddToLog(lgDataBase, ltError, "Проверка базовых фреймов пропущена: \"%s\""_ansi, {CurrentExceptionMessage()});
    return;
  }
  try {
    CheckFreims();
  } catch (...) {
    provider.UnlockExclusive();
    throw;
  }
  provider.UnlockExclusive();
}

bool TAISourceAdo::LockedByOtherProgram() { return FLockedByOtherProgram; }

int64_t TAISourceAdo::NewFreim(int64_t AId, int64_t AType) {
  if (!ConnectionActive() || !FreimsTableActive() || !ConnectsTableActive()) return 0;
  if (AId == 0 && NextId == 0) return 0;
  FLockedByOtherProgram = false;
  int64_t id = AId;
  try {
    FreimsTable->Insert();
    FreimsTable->FieldByName(u"Typ").SetAsLargeInt(AType);
    FreimsTable->FieldByName(u"ConnectCount").SetAsLargeInt(0);
    FreimsTable->FieldByName(u"DataSize").SetAsLargeInt(0);
    FreimsTable->FieldByName(u"DTCreate").SetAsDateTime(Now());
    if (AId != 0) {
      FreimsTable->FieldByName(u"Id").SetAsLargeInt(AId);
      FreimsTable->Post();
    } else {
      // Taken in the database, so that programs sharing it never collide.
      FreimsTable->PostWithNewKey(u"Id", NextId);
      id = FreimsTable->FieldByName(u"Id").AsLargeInt();
      NextId = id >= LastId ? 0 : static_cast<int32_t>(id + 1);  // 0: every identifier is used
    }
  } catch (...) {
    FreimsTable->Cancel();
    FLockedByOtherProgram = HandlingLock();
    AddToLog(lgDataBase, ltError, "Произоша ошибка при добавлении новйо записи \"%s\" <%s.%s>"_ansi,
             {CurrentExceptionMessage(), ClassName(), "NewFreim"});
    return 0;
  }
  return id;
}

TComPtr<TAIFreim> TAISourceAdo::ReadFreim(int64_t AId) {
  if (!FreimsTableActive()) return nullptr;
  try {
    return TKbKnowledge(FreimsTable->Connection()->Provider(), FLinkType).Load(AId);
  } catch (...) {
    AddToLog(lgDataBase, ltError, "Ошибка при чтении записи из БЗ \"%s\""_ansi, {CurrentExceptionMessage()});
    return nullptr;
  }
}

TComPtr<IAIFreim> TAISourceAdo::LoadFreim(int64_t AId) { return TComPtr<IAIFreim>(ReadFreim(AId).Get()); }

TComPtr<TAIFreim> TAISourceAdo::GetFreim(int64_t AId) { return ReadFreim(AId); }

TKbKnowledge TAISourceAdo::Knowledge() {
  if (!ConnectionActive() || !FreimsTableActive() || !ConnectsTableActive())
    throw EStoreNotReady("База знаний недоступна"_ansi);
  return TKbKnowledge(Module->Connection->Provider(), FLinkType);
}

std::unique_ptr<TAI_Connects> TAISourceAdo::GetFreimConnects(int64_t AId) {
  auto connects = std::make_unique<TAI_Connects>();
  for (int64_t target : Knowledge().Links(AId)) connects->Add(target);
  connects->OwnerId = AId;
  return connects;
}

TComPtr<IAIData> TAISourceAdo::GetFreimData(int64_t AId) {
  const std::optional<WideString> content = Knowledge().Content(AId);
  if (!content) return nullptr;
  return TComPtr<IAIData>(new TAIContentData(*content));
}

int64_t TAISourceAdo::StoreFreim(TAIFreim& AFreim) {
  TKbKnowledge knowledge = Knowledge();
  if (AFreim.Id != 0) return knowledge.Store(AFreim, AFreim.Id, true);
  if (NextId == 0) throw EDatabaseError("Свободные идентификаторы фреймов кончились"_ansi);
  const int64_t id = knowledge.Store(AFreim, NextId);
  const int64_t next = id + std::max<int64_t>(AFreim.Connects ? AFreim.Connects->GetCount() : 0, 1);
  NextId = next > LastId ? 0 : static_cast<int32_t>(next);
  return id;
}

int64_t TAISourceAdo::StoreKeyedFreim(const WideString& AKey, TAIFreim& AFreim) {
  return Knowledge().StoreKeyed(AKey, AFreim);
}

int64_t TAISourceAdo::FindKeyedFreim(const WideString& AKey) { return Knowledge().FindKeyed(AKey); }

std::vector<TComPtr<TAIFreim>> TAISourceAdo::FreimsLinkingTo(int64_t ATarget, int64_t AType) {
  return Knowledge().LinkingTo(ATarget, AType);
}

int64_t TAISourceAdo::RegisterType(const AnsiString& ATypeName) {
  AddToLog(lgGeneral, ltInformation, "Регистрация типа фрейма \"%s\""_ansi, {ATypeName});
  int64_t id = 0;
  try {
    auto type = TAIFreim::CreateShared<TAIFreimNamed>(nullptr, int64_t{0});
    type->Name = AnsiToWide(ATypeName);
    type->Type = 1;
    id = StoreKeyedFreim(TypeKey(type->Name), *type);
  } catch (const EStoreNotReady&) {
    // The readiness check has said what is missing.
  } catch (...) {
    AddToLog(lgGeneral, ltError, "Ошибка при регистрации типа фрейма \"%s\" <%s.%s>"_ansi,
             {CurrentExceptionMessage(), ClassName(), "RegisterType"});
  }
  if (id != 0)
    AddToLog(lgGeneral, ltInformation, "Тип фрейма \"%s\" зарегистрирован. Id=%d"_ansi, {ATypeName, id});
  else
    AddToLog(lgGeneral, ltError, "Тип фрейма \"%s\" не зарегистрирован"_ansi, {ATypeName});
  return id;
}
