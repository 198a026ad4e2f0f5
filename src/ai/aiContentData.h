// A frame's content handed to callers through IAIData: the content's text
// as UTF-8 bytes, of data type Xml. It is a copy: writing to it changes
// nothing stored (knowledge is never changed in place).
#pragma once

#include <string>
#include <string_view>

#include "Vorn_AI_Intf.h"

class TAIContentData : public TInterfacedObject, public virtual IAIData {
 public:
  explicit TAIContentData(std::u16string_view AContent);

  HRESULT GetDataType(TAIDataType* AResult) noexcept override;
  HRESULT GetSize(int64_t* AResult) noexcept override;
  // A read beyond the end copies what there is (nothing past it).
  HRESULT ReadData(int64_t APosition, int32_t ACount, void* ABuffer, int32_t* ARead) noexcept override;
  // A write beyond the end first fills the gap with zero bytes.
  HRESULT WriteData(int64_t APosition, int32_t ACount, const void* ABuffer, int32_t* AWritten) noexcept override;
  HRESULT SetSize(int64_t AValue) noexcept override;
  HRESULT Clear() noexcept override;

  std::string Bytes;

 protected:
  void* GetInterface(const TGUID& AIID) noexcept override;
};
