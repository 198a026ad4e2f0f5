/*
 * Builds the base class for client-created automation objects and a connection point that holds a
 * single sink. CreateAutoObject constructs an object and runs Initialize, which classifies the
 * client by class name, identifies its user through ICallerIdentity and then creates the
 * connection points; without a caller, the program's own user is recorded. Guard sends any
 * escaping exception to SafeCallException for a log entry and a status code. Connection points
 * share the owner's reference count and report sink changes to EventSinkChanged.
 */
#include "vxIAuto.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "unExceptions.h"
#include "unFormat.h"
#include "unProgram.h"

namespace {

// Formats the code as eight upper-case hex digits of its unsigned value, e.g.
// CONNECT_E_NOCONNECTION gives "80040200"; sixteen bytes hold those eight plus the terminator.
AnsiString HexCode(HRESULT ACode) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08X", static_cast<uint32_t>(ACode));
  return buffer;
}

}  // namespace

TConnectionPoint::TConnectionPoint(IUnknown& AController, const TGUID& AIID, TSinkChanged AOnSinkChanged)
    : FController(AController), FIID(AIID), FOnSinkChanged(std::move(AOnSinkChanged)) {}

HRESULT TConnectionPoint::QueryInterface(const TGUID& AIID, void** AObject) noexcept {
  if (!AObject) return E_POINTER;
  if (AIID == IID_IConnectionPoint || AIID == IID_IUnknown) {
    *AObject = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *AObject = nullptr;
  return E_NOINTERFACE;
}

HRESULT TConnectionPoint::GetConnectionInterface(TGUID& AIID) noexcept {
  AIID = FIID;
  return S_OK;
}

HRESULT TConnectionPoint::Advise(IUnknown* ASink, uint32_t& ACookie) noexcept {
  ACookie = 0;
  if (!ASink) return E_POINTER;
  // One sink at a time: a second Advise before Unadvise gets CONNECT_E_ADVISELIMIT and leaves the
  // first sink in place.
  if (!FSinks.empty()) return CONNECT_E_ADVISELIMIT;
  void* events = nullptr;
  // The sink must answer the point's event interface; the pointer obtained here is what is stored,
  // not ASink itself.
  if (Failed(ASink->QueryInterface(FIID, &events))) return CONNECT_E_CANNOTCONNECT;
  // Attach adopts the reference that QueryInterface added, so the stored pointer needs no extra
  // AddRef.
  FSinks.push_back(TComPtr<IUnknown>::Attach(static_cast<IUnknown*>(events)));
  ACookie = SingleCookie;
  if (FOnSinkChanged) FOnSinkChanged(FSinks.front().Get());
  return S_OK;
}

HRESULT TConnectionPoint::Unadvise(uint32_t ACookie) noexcept {
  if (ACookie != SingleCookie || FSinks.empty()) return CONNECT_E_NOCONNECTION;
  // Holding a copy keeps the leaving sink referenced until the callback has run and the method
  // returns.
  const TComPtr<IUnknown> leaving = FSinks.front();
  FSinks.clear();
  if (FOnSinkChanged) FOnSinkChanged(nullptr);
  return S_OK;
}

TConnectionPoint& TConnectionPoints::CreateConnectionPoint(const TGUID& AIID,
                                                           TConnectionPoint::TSinkChanged AOnSinkChanged) {
  FPoints.push_back(std::make_unique<TConnectionPoint>(FController, AIID, std::move(AOnSinkChanged)));
  return *FPoints.back();
}

HRESULT TConnectionPoints::FindConnectionPoint(const TGUID& AIID, IConnectionPoint*& APoint) noexcept {
  APoint = nullptr;
  for (const auto& point : FPoints) {
    if (point->IID() == AIID) {
      APoint = point.get();
      // The caller receives a reference, counted on the controller because the point forwards
      // AddRef to it.
      APoint->AddRef();
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

void OleCheck(HRESULT AResult) {
  if (Failed(AResult)) throw EOleException("Ошибка OLE "_ansi + HexCode(AResult), AResult);
}

uint8_t ClientTypeOfClassName(std::string_view AClassName) {
  uint8_t type = 0;
  // The checks run in order and each match overwrites, so a name holding both "_Info" and "_Work"
  // gives 3.
  if (AClassName.find("_Info") != std::string_view::npos) type = 1;
  if (AClassName.find("_Config") != std::string_view::npos) type = 2;
  if (AClassName.find("_Work") != std::string_view::npos) type = 3;
  return type;
}

void TAutoClient::Initialize(ICallerIdentity* ACaller) {
  ProgramObject = GetProgram();
  // The defaults are set before anything can fail, so a failed Initialize leaves kind 0 and the
  // name "unknown".
  ClientType = 0;
  ClientNumber = 0;
  ClientName = "unknown";
  if (!ACaller) {
    RecordOwnUser();
    CreateConnectionPoints();
    return;
  }
  try {
    AddToLog(lgNetwork, ltInformation, "--> Инициализация подключения клиента."_ansi, {});
    ClientType = ClientTypeOfClassName(ClassName());
    if (ClientType == 0) throw Exception("Неизвестный тип клиента."_ansi);
    IdentifyClient(*ACaller);
    CreateConnectionPoints();
    AddToLog(lgNetwork, ltInformation, "Подключение клиента \"%s\" к интерфейсу \"%s\"."_ansi,
             {ClientUser, ClientTypeNames[ClientType]});
  } catch (const ECallerLeft&) {
    throw;
  } catch (...) {
    AddToLog(lgNetwork, ltError, CurrentExceptionMessage(), {});
    throw;
  }
}

// Reads the caller's user while acting for it; acting ends before any
// failure of the reading is raised.
void TAutoClient::IdentifyClient(ICallerIdentity& ACaller) {
  if (!ACaller.Impersonate()) throw Exception("Ошибка имперсонации клиента."_ansi);
  uint32_t userId = 0;
  AnsiString error;
  AnsiString failure;
  if (!ACaller.OpenToken(error))
    failure = Format("Ошибка открытия токена потока: msg - \"%s\"."_ansi, {error});
  else if (!ACaller.ReadTokenUser(userId, error))
    failure = Format("Ошибка получения информации токена: msg - \"%s\"."_ansi, {error});
  // RevertToSelf runs whatever the reading gave, so acting for the client has ended before any
  // throw; a reading failure outranks a failed revert.
  const bool reverted = ACaller.RevertToSelf();
  // A reading failure while the caller is gone becomes ECallerLeft, which Initialize raises on
  // without logging it as an error.
  if (!failure.empty() && ACaller.CallerLeft()) throw ECallerLeft(failure);
  if (!failure.empty()) throw Exception(failure);
  if (!reverted) throw Exception("Ошибка имперсонации клиента."_ansi);

  AnsiString name, domain;
  if (!ACaller.LookupAccount(userId, name, domain, error))
    throw Exception(Format("Ошибка получения информации пользователя: msg - \"%s\"."_ansi, {error}));
  RecordUser(name, domain);
}

void TAutoClient::RecordUser(const AnsiString& AName, const AnsiString& ADomain) {
  // A domain equal to SystemAccountDomain, in any letter case, is replaced by the upper-cased
  // local host name; the user is recorded as domain, backslash, name.
  ClientDomain = AnsiUpperCase(ADomain) == SystemAccountDomain ? AnsiUpperCase(GetLocalHostName()) : ADomain;
  ClientUser = ClientDomain + "\\" + AName;
}

// The program's own object has no client: it records the user the program runs as.
void TAutoClient::RecordOwnUser() {
  AnsiString name, domain, error;
  // When the lookup fails, ClientUser and ClientDomain are left as they were and nothing is
  // logged.
  if (LookupLocalAccount(static_cast<uint32_t>(::getuid()), name, domain, error)) RecordUser(name, domain);
}

void TAutoClient::CreateConnectionPoints() {
  FConnectionPoints = std::make_unique<TConnectionPoints>(*this);
  FConnectionPoint = nullptr;
  // Classes without an event interface get an empty container, and FindConnectionPoint then
  // answers CONNECT_E_NOCONNECTION for every interface.
  if (const auto events = EventInterface())
    FConnectionPoint = &FConnectionPoints->CreateConnectionPoint(*events, [this](IUnknown* ASink) { EventSinkChanged(ASink); });
}

bool TAutoClient::AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                           const TVarRecs& AParams) {
  if (!ProgramObject) return false;
  // The prefix is the object's address in decimal, in quotes, which tells entries from different
  // objects apart.
  const AnsiString text = "\"" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "\". " + AStrMsg;
  return ProgramObject->AddToLog(AGroup, AType, text, AParams);
}

void TAutoClient::EventSinkChanged(IUnknown* ASink) {
  FEventSink = ASink;
  if (FConnectionPoint) FSinkList = &FConnectionPoint->SinkList();
}

HRESULT TAutoClient::SafeCallException() noexcept {
  static constexpr const char* report = "ОШИБКА: msg - \"%s\", code - \"%s\", class - \"%s\", exception - \"%s\"."_ansi;
  try {
    try {
      // Rethrowing the exception being handled lets the catch clauses choose the report by its
      // type; any other exception goes unreported.
      throw;
    } catch (const EOleException& e) {
      AddToLog(lgGeneral, ltError, report, {e.Message(), "$" + HexCode(e.ErrorCode()), ClassName(), e.ClassName()});
    } catch (const Exception& e) {
      AddToLog(lgGeneral, ltError, report, {e.Message(), "", ClassName(), e.ClassName()});
    } catch (...) {
    }
  } catch (...) {
    // The report itself failed; the caller still gets the status code.
  }
  return StatusOfCurrentException();
}

HRESULT TAutoClient::FindConnectionPoint(const TGUID& AIID, IConnectionPoint*& APoint) noexcept {
  APoint = nullptr;
  if (!FConnectionPoints) return CONNECT_E_NOCONNECTION;
  return FConnectionPoints->FindConnectionPoint(AIID, APoint);
}

void* TAutoClient::GetInterface(const TGUID& AIID) noexcept {
  if (AIID == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
  return TInterfacedObject::GetInterface(AIID);
}
