/*
 * Implements the GUID text, the reference counting and the interface lookup of the COM core, and
 * turns the exception being handled into a status code.
 */
#include "unCom.h"

#include <cstdio>

#include "unExceptions.h"

AnsiString TGUID::ToString() const {
  char buffer[40];
  // Upper-case hex in braces: IID_IUnknown gives {00000000-0000-0000-C000-000000000046}. Its 38
  // characters and the terminator fit the 40-byte buffer.
  std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", D1, D2, D3, D4[0], D4[1],
                D4[2], D4[3], D4[4], D4[5], D4[6], D4[7]);
  return buffer;
}

HRESULT TInterfacedObject::QueryInterface(const TGUID& AIID, void** AObject) noexcept {
  if (!AObject) return E_POINTER;
  *AObject = GetInterface(AIID);
  if (!*AObject) return E_NOINTERFACE;
  // The reference taken here belongs to the caller; TComPtr::Query adopts it through Attach rather
  // than adding another.
  AddRef();
  return S_OK;
}

int32_t TInterfacedObject::AddRef() noexcept { return ++FRefCount; }

int32_t TInterfacedObject::Release() noexcept {
  const int32_t count = --FRefCount;
  if (count == 0) Destroy();
  return count;
}

void* TInterfacedObject::GetInterface(const TGUID& AIID) noexcept {
  if (AIID == IID_IUnknown) return static_cast<IUnknown*>(this);
  return nullptr;
}

HRESULT StatusOfCurrentException() noexcept {
  try {
    throw;
  } catch (const EOleException& e) {
    // An EOleException carrying a non-failure code still reports E_UNEXPECTED, so SafeCall never
    // answers success after a throw.
    return Failed(e.ErrorCode()) ? e.ErrorCode() : E_UNEXPECTED;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
