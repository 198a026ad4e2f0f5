// Interfaces of the frame model: a frame, its content, its links and the
// knowledge source. Every operation answers a status code and never lets an
// exception escape, except IAISource::LoadFreim, which raises.
#pragma once

#include <cstdint>

#include "aiGlobals.h"
#include "unCom.h"
#include "unDateTime.h"
#include "unStrings.h"

class IAI_Connects;
class IAIData;
class IAISource;

// A frame. Interfaces handed out through an output argument carry a
// reference that the caller releases.
class IAIFreim : public virtual IUnknown {
 public:
  // The links interface, or nullptr when the frame has no links object.
  virtual HRESULT GetConnects(IAI_Connects** AResult) noexcept = 0;
  virtual HRESULT GetData(IAIData** AResult) noexcept = 0;
  virtual HRESULT GetDateTimeCreate(TDateTime* AResult) noexcept = 0;
  // Id as decimal text, "-" first for negative values.
  virtual HRESULT GetIdText(WideString* AResult) noexcept = 0;
  virtual HRESULT GetType(int64_t* AResult) noexcept = 0;
  virtual HRESULT GetSource(IAISource** AResult) noexcept = 0;
  // Stores Id, Type and DateTimeCreate; the data size and link count are
  // accepted and not kept. AResult is always true.
  virtual HRESULT SetFreimData(int64_t AId, int64_t AType, TDateTime ADateTimeCreate, int64_t ADataSize,
                               int64_t AConnectCount, WordBool* AResult) noexcept = 0;
  virtual HRESULT SetDateTimeCreate(TDateTime AValue) noexcept = 0;
  // Stores the value whether or not the frame is initialized.
  virtual HRESULT SetType(int64_t AValue) noexcept = 0;
  // Stores the reference whether or not the frame is initialized.
  virtual HRESULT SetSource(IAISource* AValue) noexcept = 0;

 protected:
  ~IAIFreim() = default;
};

// The content of a frame. Nothing in this system implements it; frames only
// hold the reference and hand it out.
class IAIData : public virtual IUnknown {
 public:
  virtual HRESULT GetDataType(TAIDataType* AResult) noexcept = 0;
  virtual HRESULT GetSize(int64_t* AResult) noexcept = 0;
  // Copies up to ACount bytes from APosition into ABuffer; ARead gets the number copied.
  virtual HRESULT ReadData(int64_t APosition, int32_t ACount, void* ABuffer, int32_t* ARead) noexcept = 0;
  // Writes ACount bytes of ABuffer at APosition; AWritten gets the number written.
  virtual HRESULT WriteData(int64_t APosition, int32_t ACount, const void* ABuffer, int32_t* AWritten) noexcept = 0;
  virtual HRESULT SetSize(int64_t AValue) noexcept = 0;
  virtual HRESULT Clear() noexcept = 0;

 protected:
  ~IAIData() = default;
};

// The links of a frame: identifiers of the frames it is linked to. The three
// reserved operations take slots kept for later use and answer false.
class IAI_Connects : public virtual IUnknown {
 public:
  // Position of the new link, -1 when nothing was added.
  virtual HRESULT Add(int64_t AIdFreim, int32_t* AResult) noexcept = 0;
  virtual HRESULT Clear(WordBool* AResult) noexcept = 0;
  virtual HRESULT Delete(int64_t AIdFreim, WordBool* AResult) noexcept = 0;
  virtual HRESULT DeleteIndex(int32_t AIndex, WordBool* AResult) noexcept = 0;
  virtual HRESULT GetIdFreim(int32_t AIndex, int64_t* AResult) noexcept = 0;
  virtual HRESULT IndexOf(int64_t AIdFreim, int32_t* AResult) noexcept = 0;
  virtual HRESULT GetCount(int32_t* AResult) noexcept = 0;
  virtual HRESULT GetOwnerId(int64_t* AResult) noexcept = 0;
  virtual HRESULT Reserved1(int32_t AValue, WordBool* AResult) noexcept = 0;
  virtual HRESULT Reserved2(int32_t AValue, WordBool* AResult) noexcept = 0;
  virtual HRESULT Reserved3(int32_t AValue, int64_t AValue64, WordBool* AResult) noexcept = 0;
  virtual HRESULT SetOwnerId(int64_t AValue) noexcept = 0;

 protected:
  ~IAI_Connects() = default;
};

// A knowledge source: a frame that frames come from.
class IAISource : public virtual IAIFreim {
 public:
  // The frame with AId, or nullptr when there is none. Raises on failure
  // instead of answering a status code.
  virtual TComPtr<IAIFreim> LoadFreim(int64_t AId) = 0;

 protected:
  ~IAISource() = default;
};

constexpr TGUID IID_IAIFreim = TGUID::FromString("{934F2D07-229B-4076-A600-7E99339AE7F2}");
constexpr TGUID IID_IAIData = TGUID::FromString("{BED281C3-6421-4775-8DE5-C316F23D5C2D}");
constexpr TGUID IID_IAI_Connects = TGUID::FromString("{F386CA79-C5AE-4156-9805-DEFD804FFC57}");
constexpr TGUID IID_IAISource = TGUID::FromString("{E3674BCE-7747-4188-9458-B9B9C2A2C808}");
