// The face every object of the module system shows to the others: thirteen
// read-only properties, the first of them the object's identifier.
#pragma once

#include <cstdint>

#include "unCom.h"

constexpr TGUID IID_IVXObject = TGUID::FromString("{EBFABFCB-7CD5-4553-B84C-EA4CAF18A34E}");

class IVXObject : public virtual IUnknown {
 public:
  virtual HRESULT GetId(int32_t& AValue) noexcept = 0;
  virtual HRESULT GetText1(WideString& AValue) noexcept = 0;
  virtual HRESULT GetText2(WideString& AValue) noexcept = 0;
  virtual HRESULT GetText3(WideString& AValue) noexcept = 0;
  virtual HRESULT GetText4(WideString& AValue) noexcept = 0;
  virtual HRESULT GetText5(WideString& AValue) noexcept = 0;
  virtual HRESULT GetText6(WideString& AValue) noexcept = 0;
  virtual HRESULT GetNumber1(int32_t& AValue) noexcept = 0;
  virtual HRESULT GetNumber2(int32_t& AValue) noexcept = 0;
  virtual HRESULT GetNumber3(int32_t& AValue) noexcept = 0;
  virtual HRESULT GetNumber4(int32_t& AValue) noexcept = 0;
  virtual HRESULT GetReal1(double& AValue) noexcept = 0;
  virtual HRESULT GetReal2(double& AValue) noexcept = 0;
};
