/*
 * Gives the default module and the module automation object their module properties, and lets
 * clients find both through IVXModule. TVXModule answers false flags and number 0 and drops every
 * write. TVXCommonModule passes only the first flag's read on to Inner, and only when Inner is a
 * TVXModule; it answers its own defaults for everything else.
 */
#include "vxModule.h"

HRESULT TVXModule::GetModuleFlag1(WordBool& AValue) noexcept {
  AValue = WordFalse;
  return S_OK;
}

HRESULT TVXModule::GetModuleNumber(int32_t& AValue) noexcept {
  AValue = 0;
  return S_OK;
}

HRESULT TVXModule::GetModuleFlag2(WordBool& AValue) noexcept {
  AValue = WordFalse;
  return S_OK;
}

HRESULT TVXModule::SetModuleFlag1(WordBool) noexcept { return S_OK; }
HRESULT TVXModule::SetModuleFlag2(WordBool) noexcept { return S_OK; }

void* TVXModule::GetInterface(const TGUID& AIID) noexcept {
  // The module interface is checked first; any other identifier falls through to TVXObject, which
  // handles IID_IVXObject.
  if (AIID == IID_IVXModule) return static_cast<IVXModule*>(this);
  return TVXObject::GetInterface(AIID);
}

HRESULT TVXCommonModule::GetModuleFlag1(WordBool& AValue) noexcept {
  return Guard([&] {
    AValue = WordFalse;
    // Inner is typed as TVXObject, so a plain object without module behaviour yields null here and
    // the answer stays false.
    auto* module = dynamic_cast<TVXModule*>(Inner.Get());
    if (!module) return;
    WordBool value = WordFalse;
    OleCheck(module->GetModuleFlag1(value));
    AValue = value;
  });
}

HRESULT TVXCommonModule::GetModuleNumber(int32_t& AValue) noexcept {
  AValue = 0;
  return S_OK;
}

HRESULT TVXCommonModule::GetModuleFlag2(WordBool& AValue) noexcept {
  AValue = WordFalse;
  return S_OK;
}

HRESULT TVXCommonModule::SetModuleFlag1(WordBool) noexcept { return S_OK; }
HRESULT TVXCommonModule::SetModuleFlag2(WordBool) noexcept { return S_OK; }

void* TVXCommonModule::GetInterface(const TGUID& AIID) noexcept {
  if (AIID == IID_IVXModule) return static_cast<IVXModule*>(this);
  return TVXCommonObject::GetInterface(AIID);
}
