// Frames and their links: TAIFreim, the base of agents, sources and type
// descriptions; TAIFreimNamed with its three texts; TAI_Connects, the links.
//
// Lifetime. A frame created with CreateShared lives as long as its interface
// references (frames handed out through IAIFreim). A frame created with
// CreateOwned (or plain new) belongs to its owner, who ends it with Dispose;
// references still outstanding then keep the memory until the last of them
// is released. Create frames through these two so that AfterCreate runs on
// the finished object.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Vorn_AI_Intf.h"
#include "unGlobals.h"

class TVornXmlNode1;
class TAI_Connects;
class TAIFreim;

// Deleter for frames held by std::unique_ptr: ends them with Dispose.
struct TAIFreimDisposer {
  void operator()(TAIFreim* AFreim) const noexcept;
};
template <class T>
using TOwnedFreim = std::unique_ptr<T, TAIFreimDisposer>;

class TAIFreim : public TInterfacedObject, public virtual IAIFreim {
 public:
  TAIFreim(TComPtr<IAISource> ASource, int64_t AId);
  ~TAIFreim() override;

  template <class T, class... TArgs>
  static TComPtr<T> CreateShared(TArgs&&... AArgs) {
    auto* freim = new T(std::forward<TArgs>(AArgs)...);
    static_cast<TAIFreim*>(freim)->FShared = true;
    TComPtr<T> result(freim);
    freim->AfterCreate();
    return result;
  }
  template <class T, class... TArgs>
  static TOwnedFreim<T> CreateOwned(TArgs&&... AArgs) {
    TOwnedFreim<T> result(new T(std::forward<TArgs>(AArgs)...));
    result->AfterCreate();
    return result;
  }

  // The class name shown in messages; every subclass answers its own.
  virtual const char* ClassName() const { return "TAIFreim"; }

  // Hook run once the object is complete; does nothing.
  virtual void AfterCreate() {}
  // Hook run by Dispose before the object goes; does nothing.
  virtual void BeforeDestroy() {}
  // Hook that does nothing; nothing calls it.
  virtual void Notify() {}
  // Drops the links, data and source, zeroes every value; true.
  virtual bool Clear();
  // Clears the initialized flag and the frame; true.
  virtual bool Finalize();
  // BeforeDestroy, then the object ends (see Lifetime above).
  virtual void Dispose();
  // DoInitialize on the first call (the flag is set first and stays set);
  // true on later calls.
  virtual bool Initialize();
  // Reports that it is not overridden; false.
  virtual bool Execute();
  virtual bool DoInitialize() { return true; }
  // Clear, then Id, DateTimeCreate and Type from the children of AElement;
  // the links load from "Connects" into a new links object (none when there
  // are none). False only for a missing element.
  virtual bool LoadFromXml(TVornXmlNode1* AElement);
  virtual int32_t GetStatus() { return 0; }
  // Id, DateTimeCreate, Type and the links under "Connects". False only for
  // a missing element.
  virtual bool SaveToXml(TVornXmlNode1* AElement);

  // The links object itself, or nullptr.
  TAI_Connects* GetConnects() const { return Connects.get(); }
  // These two change nothing once the frame is initialized.
  void ChangeSource(TComPtr<IAISource> AValue);
  void ChangeType(int64_t AValue);

  // Passes the message to OnAddToLog; false without a handler or when the
  // handler raises.
  bool AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                const TVarRecs& AParams = {});
  // The wide-pattern form, for handlers of type TWriteToLog; always 0.
  int32_t WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                     const TVarRecs& AParams);

  // IAIFreim
  HRESULT GetConnects(IAI_Connects** AResult) noexcept override;
  HRESULT GetData(IAIData** AResult) noexcept override;
  HRESULT GetDateTimeCreate(TDateTime* AResult) noexcept override;
  HRESULT GetIdText(WideString* AResult) noexcept override;
  HRESULT GetType(int64_t* AResult) noexcept override;
  HRESULT GetSource(IAISource** AResult) noexcept override;
  HRESULT SetFreimData(int64_t AId, int64_t AType, TDateTime ADateTimeCreate, int64_t ADataSize,
                       int64_t AConnectCount, WordBool* AResult) noexcept override;
  HRESULT SetDateTimeCreate(TDateTime AValue) noexcept override;
  HRESULT SetType(int64_t AValue) noexcept override;
  HRESULT SetSource(IAISource* AValue) noexcept override;

  std::unique_ptr<TAI_Connects> Connects;
  TComPtr<IAIData> Data;
  TDateTime DateTimeCreate = 0;
  int64_t Id = 0;
  bool Initialized = false;
  TAddToLog OnAddToLog;
  TComPtr<IAISource> Source;
  int64_t Type = 0;

 protected:
  void* GetInterface(const TGUID& AIID) noexcept override;
  void Destroy() noexcept override;

 private:
  bool FShared = false;
  bool FDisposed = false;
};

class TAIFreimNamed : public TAIFreim {
 public:
  using TAIFreim::TAIFreim;
  const char* ClassName() const override { return "TAIFreimNamed"; }

  // The frame's values first; then "Description", "Name" and "Title" when
  // that succeeded.
  bool LoadFromXml(TVornXmlNode1* AElement) override;
  bool SaveToXml(TVornXmlNode1* AElement) override;

  WideString Description;
  WideString Name;
  WideString Title;
};

// The links of one frame, owned by the frame: an interface handed out by
// IAIFreim::GetConnects is valid while the frame keeps this object. Entries
// are frame ids in the order added; the same id may stand more than once.
class TAI_Connects : public TOwnedInterfacedObject, public virtual IAI_Connects {
 public:
  TAI_Connects() = default;

  // The index of the new entry.
  virtual int32_t Add(int64_t AIdFreim);
  virtual bool Clear();
  // The first entry of that id; false when there is none.
  virtual bool Delete(int64_t AIdFreim);
  virtual bool DeleteIndex(int32_t AIndex);
  // 0 outside 0 .. count - 1.
  virtual int64_t GetIdFreim(int32_t AIndex);
  // The first entry of that id, -1 when none.
  virtual int32_t IndexOf(int64_t AIdFreim);
  virtual int32_t GetCount();
  // Slot kept for later use; false.
  virtual bool Reserved1(int32_t AValue);
  // Adds the "IdFreim" of every child named exactly "Connect", in order.
  virtual bool LoadFromXml(TVornXmlNode1* AElement);
  // Appends one "Connect" with its "IdFreim" per link.
  virtual bool SaveToXml(TVornXmlNode1* AElement);
  // Slots kept for later use; false.
  virtual bool Reserved2(int32_t AValue);
  virtual bool Reserved3(int32_t AValue, int64_t AValue64);

  // IAI_Connects
  HRESULT Add(int64_t AIdFreim, int32_t* AResult) noexcept override;
  HRESULT Clear(WordBool* AResult) noexcept override;
  HRESULT Delete(int64_t AIdFreim, WordBool* AResult) noexcept override;
  HRESULT DeleteIndex(int32_t AIndex, WordBool* AResult) noexcept override;
  HRESULT GetIdFreim(int32_t AIndex, int64_t* AResult) noexcept override;
  HRESULT IndexOf(int64_t AIdFreim, int32_t* AResult) noexcept override;
  HRESULT GetCount(int32_t* AResult) noexcept override;
  HRESULT GetOwnerId(int64_t* AResult) noexcept override;
  HRESULT Reserved1(int32_t AValue, WordBool* AResult) noexcept override;
  HRESULT Reserved2(int32_t AValue, WordBool* AResult) noexcept override;
  HRESULT Reserved3(int32_t AValue, int64_t AValue64, WordBool* AResult) noexcept override;
  HRESULT SetOwnerId(int64_t AValue) noexcept override;

  int64_t OwnerId = 0;
  std::vector<int64_t> Items;

 protected:
  void* GetInterface(const TGUID& AIID) noexcept override;
};
