/*
 * Implements the default object and the automation object that wraps one. TVXObject answers each
 * reader through HandOut with an empty text, a zero number or its own Id, and each writer returns
 * S_OK without storing anything. TVXCommonObject routes each reader and writer through ForwardRead
 * or ForwardWrite to the same member of Inner, so an override in Inner's class answers for it. Id
 * is the exception: it is read from Inner's field or the own one, and written only to Inner. Both
 * classes answer IID_IVXObject themselves and pass other identifiers to their base class.
 */
#include "vxObject.h"

HRESULT TVXObject::GetText4(WideString& AValue) noexcept { return HandOut(&AValue, [] { return WideString(); }); }
HRESULT TVXObject::GetNumber4(int32_t& AValue) noexcept { return HandOut(&AValue, [] { return int32_t{0}; }); }
HRESULT TVXObject::GetText5(WideString& AValue) noexcept { return HandOut(&AValue, [] { return WideString(); }); }
HRESULT TVXObject::GetReal1(double& AValue) noexcept { return HandOut(&AValue, [] { return 0.0; }); }
HRESULT TVXObject::GetReal2(double& AValue) noexcept { return HandOut(&AValue, [] { return 0.0; }); }
HRESULT TVXObject::GetText3(WideString& AValue) noexcept { return HandOut(&AValue, [] { return WideString(); }); }
HRESULT TVXObject::GetText6(WideString& AValue) noexcept { return HandOut(&AValue, [] { return WideString(); }); }
// The only reader with a value of its own: the Id field, which starts at 0.
HRESULT TVXObject::GetId(int32_t& AValue) noexcept { return HandOut(&AValue, [&] { return Id; }); }
HRESULT TVXObject::GetNumber1(int32_t& AValue) noexcept { return HandOut(&AValue, [] { return int32_t{0}; }); }
HRESULT TVXObject::GetNumber2(int32_t& AValue) noexcept { return HandOut(&AValue, [] { return int32_t{0}; }); }
HRESULT TVXObject::GetText1(WideString& AValue) noexcept { return HandOut(&AValue, [] { return WideString(); }); }
HRESULT TVXObject::GetNumber3(int32_t& AValue) noexcept { return HandOut(&AValue, [] { return int32_t{0}; }); }
HRESULT TVXObject::GetText2(WideString& AValue) noexcept { return HandOut(&AValue, [] { return WideString(); }); }

// Each writer only reports success and stores nothing, so a later read still gives the default; a
// subclass that keeps a value has to override both the writer and the matching reader.
HRESULT TVXObject::SetText4(const WideString&) noexcept { return S_OK; }
HRESULT TVXObject::SetNumber4(int32_t) noexcept { return S_OK; }
HRESULT TVXObject::SetText5(const WideString&) noexcept { return S_OK; }
HRESULT TVXObject::SetReal1(double) noexcept { return S_OK; }
HRESULT TVXObject::SetReal2(double) noexcept { return S_OK; }
HRESULT TVXObject::SetText3(const WideString&) noexcept { return S_OK; }
HRESULT TVXObject::SetText6(const WideString&) noexcept { return S_OK; }
HRESULT TVXObject::SetId(int32_t) noexcept { return S_OK; }
HRESULT TVXObject::SetNumber1(int32_t) noexcept { return S_OK; }
HRESULT TVXObject::SetNumber2(int32_t) noexcept { return S_OK; }
HRESULT TVXObject::SetText1(const WideString&) noexcept { return S_OK; }
HRESULT TVXObject::SetNumber3(int32_t) noexcept { return S_OK; }
HRESULT TVXObject::SetText2(const WideString&) noexcept { return S_OK; }

// The cast selects the IVXObject subobject; every other identifier goes to TInterfacedObject.
void* TVXObject::GetInterface(const TGUID& AIID) noexcept {
  if (AIID == IID_IVXObject) return static_cast<IVXObject*>(this);
  return TInterfacedObject::GetInterface(AIID);
}

// Each reader passes a pointer to a virtual member of TVXObject, so the call through Inner reaches
// whatever Inner's dynamic class overrides. Without Inner the answer is T{}: an empty text, 0 or
// 0.0.
HRESULT TVXCommonObject::GetText4(WideString& AValue) noexcept { return ForwardRead(&TVXObject::GetText4, AValue); }
HRESULT TVXCommonObject::GetNumber4(int32_t& AValue) noexcept { return ForwardRead(&TVXObject::GetNumber4, AValue); }
HRESULT TVXCommonObject::GetText5(WideString& AValue) noexcept { return ForwardRead(&TVXObject::GetText5, AValue); }
HRESULT TVXCommonObject::GetReal1(double& AValue) noexcept { return ForwardRead(&TVXObject::GetReal1, AValue); }
HRESULT TVXCommonObject::GetReal2(double& AValue) noexcept { return ForwardRead(&TVXObject::GetReal2, AValue); }
HRESULT TVXCommonObject::GetText3(WideString& AValue) noexcept { return ForwardRead(&TVXObject::GetText3, AValue); }
HRESULT TVXCommonObject::GetText6(WideString& AValue) noexcept { return ForwardRead(&TVXObject::GetText6, AValue); }
// Reads the field directly rather than calling Inner's GetId, so an Id reader overridden in
// Inner's class is never used. While Inner is present the own Id is hidden: with Id 7 and
// Inner->Id 3 the answer is 3, and with no Inner it is 7.
HRESULT TVXCommonObject::GetId(int32_t& AValue) noexcept {
  return HandOut(&AValue, [&] { return Inner ? Inner->Id : Id; });
}
HRESULT TVXCommonObject::GetNumber1(int32_t& AValue) noexcept { return ForwardRead(&TVXObject::GetNumber1, AValue); }
HRESULT TVXCommonObject::GetNumber2(int32_t& AValue) noexcept { return ForwardRead(&TVXObject::GetNumber2, AValue); }
HRESULT TVXCommonObject::GetText1(WideString& AValue) noexcept { return ForwardRead(&TVXObject::GetText1, AValue); }
HRESULT TVXCommonObject::GetNumber3(int32_t& AValue) noexcept { return ForwardRead(&TVXObject::GetNumber3, AValue); }
HRESULT TVXCommonObject::GetText2(WideString& AValue) noexcept { return ForwardRead(&TVXObject::GetText2, AValue); }

// Each writer reaches Inner's writer through ForwardWrite. With no Inner the value is dropped and
// S_OK is returned; a failing status from Inner goes through OleCheck inside Guard, the same path
// as for readers.
HRESULT TVXCommonObject::SetText4(const WideString& AValue) noexcept { return ForwardWrite(&TVXObject::SetText4, AValue); }
HRESULT TVXCommonObject::SetNumber4(int32_t AValue) noexcept { return ForwardWrite(&TVXObject::SetNumber4, AValue); }
HRESULT TVXCommonObject::SetText5(const WideString& AValue) noexcept { return ForwardWrite(&TVXObject::SetText5, AValue); }
HRESULT TVXCommonObject::SetReal1(double AValue) noexcept { return ForwardWrite(&TVXObject::SetReal1, AValue); }
HRESULT TVXCommonObject::SetReal2(double AValue) noexcept { return ForwardWrite(&TVXObject::SetReal2, AValue); }
HRESULT TVXCommonObject::SetText3(const WideString& AValue) noexcept { return ForwardWrite(&TVXObject::SetText3, AValue); }
HRESULT TVXCommonObject::SetText6(const WideString& AValue) noexcept { return ForwardWrite(&TVXObject::SetText6, AValue); }
// Assigns Inner's field without calling Inner's SetId, so no override runs; without Inner the call
// succeeds and changes nothing.
HRESULT TVXCommonObject::SetId(int32_t AValue) noexcept {
  if (Inner) Inner->Id = AValue;
  return S_OK;
}
HRESULT TVXCommonObject::SetNumber1(int32_t AValue) noexcept { return ForwardWrite(&TVXObject::SetNumber1, AValue); }
HRESULT TVXCommonObject::SetNumber2(int32_t AValue) noexcept { return ForwardWrite(&TVXObject::SetNumber2, AValue); }
HRESULT TVXCommonObject::SetText1(const WideString& AValue) noexcept { return ForwardWrite(&TVXObject::SetText1, AValue); }
HRESULT TVXCommonObject::SetNumber3(int32_t AValue) noexcept { return ForwardWrite(&TVXObject::SetNumber3, AValue); }
HRESULT TVXCommonObject::SetText2(const WideString& AValue) noexcept { return ForwardWrite(&TVXObject::SetText2, AValue); }

// Returns this wrapper for IID_IVXObject even when Inner exists, so clients keep calling through
// the forwarding members; other identifiers go to TAutoClient.
void* TVXCommonObject::GetInterface(const TGUID& AIID) noexcept {
  if (AIID == IID_IVXObject) return static_cast<IVXObject*>(this);
  return TAutoClient::GetInterface(AIID);
}
