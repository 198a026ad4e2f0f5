// Base of the automation objects that a client creates: identifies the
// calling client, classifies it by the class name, offers one connection
// point for the class's outgoing events, marks every report with the
// object's identity and logs each error escaping an interface operation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "unCallerIdentity.h"
#include "unCom.h"
#include "unExceptions.h"
#include "unGlobals.h"

class TProgram;

constexpr TGUID IID_IConnectionPointContainer = TGUID::FromString("{B196B284-BAB4-101A-B69C-00AA00341D07}");
constexpr TGUID IID_IConnectionPoint = TGUID::FromString("{B196B286-BAB4-101A-B69C-00AA00341D07}");

constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u);
constexpr HRESULT CONNECT_E_ADVISELIMIT = static_cast<HRESULT>(0x80040201u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202u);

class IConnectionPoint : public virtual IUnknown {
 public:
  virtual HRESULT GetConnectionInterface(TGUID& AIID) noexcept = 0;
  // Connects a sink that answers the event interface; ACookie names the connection.
  virtual HRESULT Advise(IUnknown* ASink, uint32_t& ACookie) noexcept = 0;
  virtual HRESULT Unadvise(uint32_t ACookie) noexcept = 0;
};

class IConnectionPointContainer : public virtual IUnknown {
 public:
  // The connection point of an event interface; the caller receives a reference.
  virtual HRESULT FindConnectionPoint(const TGUID& AIID, IConnectionPoint*& APoint) noexcept = 0;
};

using TSinkList = std::vector<TComPtr<IUnknown>>;

// A connection point that accepts one sink at a time. Its references are
// those of the object it belongs to, so a client holding it keeps that
// object alive.
class TConnectionPoint final : public IConnectionPoint {
 public:
  using TSinkChanged = std::function<void(IUnknown* ASink)>;
  TConnectionPoint(IUnknown& AController, const TGUID& AIID, TSinkChanged AOnSinkChanged);

  HRESULT QueryInterface(const TGUID& AIID, void** AObject) noexcept override;
  int32_t AddRef() noexcept override { return FController.AddRef(); }
  int32_t Release() noexcept override { return FController.Release(); }
  HRESULT GetConnectionInterface(TGUID& AIID) noexcept override;
  HRESULT Advise(IUnknown* ASink, uint32_t& ACookie) noexcept override;
  HRESULT Unadvise(uint32_t ACookie) noexcept override;

  const TGUID& IID() const { return FIID; }
  const TSinkList& SinkList() const { return FSinks; }

 private:
  static constexpr uint32_t SingleCookie = 1;
  IUnknown& FController;
  TGUID FIID;
  TSinkChanged FOnSinkChanged;
  TSinkList FSinks;
};

// The connection points of one object.
class TConnectionPoints {
 public:
  explicit TConnectionPoints(IUnknown& AController) : FController(AController) {}
  TConnectionPoint& CreateConnectionPoint(const TGUID& AIID, TConnectionPoint::TSinkChanged AOnSinkChanged);
  HRESULT FindConnectionPoint(const TGUID& AIID, IConnectionPoint*& APoint) noexcept;

 private:
  IUnknown& FController;
  std::vector<std::unique_ptr<TConnectionPoint>> FPoints;
};

// The calling client left the bus before it could be identified: no fault of
// the program, so Initialize raises it without logging it as an error.
VX_DECLARE_EXCEPTION(ECallerLeft, Exception);

// Raises the failure status of an inner call as an OLE error.
void OleCheck(HRESULT AResult);

class TAutoClient : public TInterfacedObject, public virtual IConnectionPointContainer {
 public:
  ~TAutoClient() override = default;

  // Runs once while the object is created. With ACaller the calling client
  // is identified and the class must name a client kind; errors are logged
  // and raised, so the creation fails; a caller that left is raised as
  // ECallerLeft, unlogged. Without ACaller the object is the
  // program's own: the kind stays 0 and the program's user is recorded.
  virtual void Initialize(ICallerIdentity* ACaller);
  // Marks the message with the object's identity and hands it to the
  // program object; false when there is none.
  virtual bool AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                        const TVarRecs& AParams);
  // Called when a client connects a sink to the connection point (or
  // disconnects: ASink is nullptr).
  virtual void EventSinkChanged(IUnknown* ASink);
  // Called inside a catch block for an error escaping an interface
  // operation: logs it and answers its status code.
  virtual HRESULT SafeCallException() noexcept;
  virtual const char* ClassName() const noexcept { return "TAutoClient"; }

  HRESULT FindConnectionPoint(const TGUID& AIID, IConnectionPoint*& APoint) noexcept override;

  uint8_t ClientType = 0;
  int32_t ClientNumber = 0;
  AnsiString ClientName;
  AnsiString ClientUser;
  AnsiString ClientDomain;
  TProgram* ProgramObject = nullptr;
  IUnknown* EventSink() const { return FEventSink.Get(); }
  const TSinkList* SinkList() const { return FSinkList; }
  TConnectionPoint* ConnectionPoint() const { return FConnectionPoint; }

 protected:
  // The outgoing event interface of the class, if it has one.
  virtual std::optional<TGUID> EventInterface() const { return std::nullopt; }
  void* GetInterface(const TGUID& AIID) noexcept override;
  // Runs an interface operation; an escaping error goes through SafeCallException.
  template <class F>
  HRESULT Guard(F&& AAction) noexcept {
    try {
      AAction();
      return S_OK;
    } catch (...) {
      return SafeCallException();
    }
  }

 private:
  void IdentifyClient(ICallerIdentity& ACaller);
  void RecordUser(const AnsiString& AName, const AnsiString& ADomain);
  void RecordOwnUser();
  void CreateConnectionPoints();

  std::unique_ptr<TConnectionPoints> FConnectionPoints;
  TConnectionPoint* FConnectionPoint = nullptr;
  const TSinkList* FSinkList = nullptr;
  TComPtr<IUnknown> FEventSink;
};

// The client kind that the markers "_Info", "_Config" and "_Work" in a class
// name give (a later marker wins); 0 without a marker.
uint8_t ClientTypeOfClassName(std::string_view AClassName);

// Creates an automation object and runs its Initialize; ACaller as there.
template <class T, class... A>
TComPtr<T> CreateAutoObject(ICallerIdentity* ACaller, A&&... AArgs) {
  TComPtr<T> object(new T(std::forward<A>(AArgs)...));
  object->Initialize(ACaller);
  return object;
}
