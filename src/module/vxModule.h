// Default module: the default object with false module flags and module
// number 0; changes of the flags are ignored. Also the module description.
#pragma once

#include "vxIModule.h"
#include "vxObject.h"

class TVXModule : public TVXObject, public virtual IVXModule {
 public:
  // In the order of their operation slots.
  HRESULT GetModuleFlag1(WordBool& AValue) noexcept override;
  HRESULT GetModuleNumber(int32_t& AValue) noexcept override;
  HRESULT GetModuleFlag2(WordBool& AValue) noexcept override;
  HRESULT SetModuleFlag1(WordBool AValue) noexcept override;
  HRESULT SetModuleFlag2(WordBool AValue) noexcept override;

 protected:
  void* GetInterface(const TGUID& AIID) noexcept override;
};

// What a module says about itself.
struct TVXInfo {
  WideString Name;
  WideString Title;
  WideString Description;
  WideString Author;
  WideString Reserved;
  WideString Site;
};

// The automation object of a module: the common object with the module
// flags; only ModuleFlag1 is handed on, and only to an inner module.
class TVXCommonModule : public TVXCommonObject, public virtual IVXModule {
 public:
  // In the order of their operation slots.
  HRESULT GetModuleFlag1(WordBool& AValue) noexcept override;
  HRESULT GetModuleNumber(int32_t& AValue) noexcept override;
  HRESULT GetModuleFlag2(WordBool& AValue) noexcept override;
  HRESULT SetModuleFlag1(WordBool AValue) noexcept override;
  HRESULT SetModuleFlag2(WordBool AValue) noexcept override;

  const char* ClassName() const noexcept override { return "TVXCommonModule"; }

 protected:
  void* GetInterface(const TGUID& AIID) noexcept override;
};
