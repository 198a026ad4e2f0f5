/*
 * Gives the abstract knowledge source its default behaviour. Look-up and creation log that they
 * were not overridden and answer nothing, the knowledge operations raise EAbstractError naming the
 * class and the operation, and the reserved slots answer zero. CheckFreims walks BaseFreims: it
 * looks each entry up with GetFreim and creates missing ones through CreateBaseFreim, which calls
 * NewFreim and confirms the result with another GetFreim.
 */
#include "Vorn_AI_Source.h"

#include "unFormat.h"

// The parent is handed on as its IAISource interface; a null parent leaves the source without an
// owner.
TAISource::TAISource(TAISource* AParent, int64_t AId)
    : TAIFreimNamed(AParent ? static_cast<IAISource*>(AParent) : nullptr, AId) {}

bool TAISource::Reset() {
  Locked = false;
  Cache.clear();
  return true;
}

// Answers no frame for any id and raises nothing.
TComPtr<IAIFreim> TAISource::LoadFreim(int64_t /*AId*/) { return nullptr; }

TComPtr<TAIFreim> TAISource::GetFreim(int64_t /*AId*/) {
  ReportNotOverridden(ltError, "GetFreim");
  return nullptr;
}

// The caller owns the new empty list.
std::unique_ptr<TAI_Connects> TAISource::GetFreimConnects(int64_t /*AId*/) { return std::make_unique<TAI_Connects>(); }

TComPtr<IAIData> TAISource::GetFreimData(int64_t /*AId*/) {
  ReportNotOverridden(ltInformation, "GetFreimData");
  return nullptr;
}

TDateTime TAISource::Reserved2(int64_t /*AId*/) { return 0; }
int64_t TAISource::Reserved3(int64_t /*AId*/) { return 0; }

int64_t TAISource::NewFreim(int64_t /*AId*/, int64_t /*AType*/) {
  ReportNotOverridden(ltError, "NewFreim");
  return 0;
}

int32_t TAISource::Reserved5(int64_t /*AId*/) { return 0; }
int32_t TAISource::Reserved6(int64_t /*AId*/) { return 0; }
int32_t TAISource::Reserved7(int64_t /*AId*/) { return 0; }
int32_t TAISource::Reserved9(int64_t /*AValue1*/, int64_t /*AValue2*/) { return 0; }

int64_t TAISource::RegisterType(const AnsiString& /*ATypeName*/) { throw NotProvided("RegisterType"); }

int64_t TAISource::StoreFreim(TAIFreim& /*AFreim*/) { throw NotProvided("StoreFreim"); }

int64_t TAISource::StoreKeyedFreim(const WideString& /*AKey*/, TAIFreim& /*AFreim*/) {
  throw NotProvided("StoreKeyedFreim");
}

int64_t TAISource::FindKeyedFreim(const WideString& /*AKey*/) { throw NotProvided("FindKeyedFreim"); }

std::vector<TComPtr<TAIFreim>> TAISource::FreimsLinkingTo(int64_t /*ATarget*/, int64_t /*AType*/) {
  throw NotProvided("FreimsLinkingTo");
}

EAbstractError TAISource::NotProvided(const char* AOperation) const {
  // ClassName is virtual, so a subclass that does not override an operation is named in the
  // message.
  return EAbstractError(Format("Функция не переопределена \"%s.%s\""_ansi, {ClassName(), AOperation}));
}

int32_t TAISource::CheckFreims() {
  AddToLog(lgDataBase, ltInformation, "Проверка базовых фреймов в БЗ"_ansi);
  for (const _Freim& entry : BaseFreims) {
    // An exception from this look-up is outside the try and reaches the caller. On this class
    // GetFreim answers nullptr, so every entry with a positive Id goes on to creation.
    if (GetFreim(entry.Id)) continue;
    // Entries with a zero or negative Id are never created, but only after they have been looked
    // up.
    if (entry.Id <= 0) continue;
    try {
      CreateBaseFreim(entry);
    } catch (const std::exception&) {
      AddToLog(lgDataBase, ltError, "Ошибка при проверке типа фрейма. \"%s\" <%s.%s>"_ansi,
               {CurrentExceptionMessage(), ClassName(), "CheckFreims"});
    }
    // Checked only after a creation attempt, since skipped entries continue above it.
    if (LockedByOtherProgram()) {
      AddToLog(lgDataBase, ltError,
               "База знаний заблокирована другой программой: проверка базовых фреймов прервана"_ansi);
      break;
    }
  }
  return 0;
}

void TAISource::CreateBaseFreim(const _Freim& AEntry) {
  AddToLog(lgDataBase, ltInformation,
           "Фрейм не найден -> Создание Id=%d Type=%d ConnectCount=%d DataType=%s Descript=%s"_ansi,
           {AEntry.Id, AEntry.Type, AEntry.ConnectCount, AIDataTypeDescription(AEntry.DataType), AEntry.Descript});
  const int64_t id = NewFreim(AEntry.Id, AEntry.Type);
  // The new frame is confirmed by looking it up rather than by the returned id; with the defaults
  // NewFreim answers 0 and this error follows.
  if (!GetFreim(id)) AddToLog(lgDataBase, ltError, "Ошибка при создании фрейма. Фрейм не создан."_ansi);
}

void TAISource::ReportNotOverridden(TLogTypeMessage AType, const char* AOperation) {
  AddToLog(lgDataBase, AType, "Функция \"%s\" не переопределена"_ansi, {AOperation});
}

void* TAISource::GetInterface(const TGUID& AIID) noexcept {
  // Answers this object as IAISource for its IID; every other IID is left to TAIFreimNamed.
  if (AIID == IID_IAISource) return static_cast<IAISource*>(this);
  return TAIFreimNamed::GetInterface(AIID);
}
