// The module's face: the object properties followed by two writable flags
// and the module number.
#pragma once

#include "vxIObject.h"

constexpr TGUID IID_IVXModule = TGUID::FromString("{18318E7E-91D0-48D5-A0FD-DE75C121A72E}");

class IVXModule : public virtual IVXObject {
 public:
  virtual HRESULT GetModuleFlag1(WordBool& AValue) noexcept = 0;
  virtual HRESULT SetModuleFlag1(WordBool AValue) noexcept = 0;
  virtual HRESULT GetModuleFlag2(WordBool& AValue) noexcept = 0;
  virtual HRESULT SetModuleFlag2(WordBool AValue) noexcept = 0;
  virtual HRESULT GetModuleNumber(int32_t& AValue) noexcept = 0;
};
