// A small COM core: GUIDs, status codes, an IUnknown-style base with
// reference counting, and a counted smart pointer. Interfaces derive
// virtually from IUnknown so that one object implements the counting once.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "unStrings.h"

using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

constexpr bool Succeeded(HRESULT AResult) { return AResult >= 0; }
constexpr bool Failed(HRESULT AResult) { return AResult < 0; }

// COM's 16-bit Boolean: true is all bits set.
using WordBool = int16_t;
constexpr WordBool WordTrue = -1;
constexpr WordBool WordFalse = 0;
constexpr WordBool ToWordBool(bool AValue) { return AValue ? WordTrue : WordFalse; }

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0, D3 = 0;
  uint8_t D4[8] = {};

  // Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" at compile time; a
  // malformed text stops the build.
  static consteval TGUID FromString(std::string_view AText) {
    if (AText.size() != 38 || AText[0] != '{' || AText[37] != '}') throw "malformed GUID";
    TGUID g;
    size_t pos = 1;
    auto hex = [&](int ADigits) {
      uint32_t v = 0;
      for (int i = 0; i < ADigits; ++i, ++pos) {
        const char c = AText[pos];
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) throw "malformed GUID";
        v = v * 16 + static_cast<uint32_t>(d);
      }
      return v;
    };
    auto dash = [&] {
      if (AText[pos++] != '-') throw "malformed GUID";
    };
    g.D1 = hex(8);
    dash();
    g.D2 = static_cast<uint16_t>(hex(4));
    dash();
    g.D3 = static_cast<uint16_t>(hex(4));
    dash();
    g.D4[0] = static_cast<uint8_t>(hex(2));
    g.D4[1] = static_cast<uint8_t>(hex(2));
    dash();
    for (int i = 2; i < 8; ++i) g.D4[i] = static_cast<uint8_t>(hex(2));
    return g;
  }

  AnsiString ToString() const;
  friend bool operator==(const TGUID&, const TGUID&) = default;
};

constexpr TGUID IID_IUnknown = TGUID::FromString("{00000000-0000-0000-C000-000000000046}");

class IUnknown {
 public:
  virtual HRESULT QueryInterface(const TGUID& AIID, void** AObject) noexcept = 0;
  virtual int32_t AddRef() noexcept = 0;
  virtual int32_t Release() noexcept = 0;

 protected:
  ~IUnknown() = default;
};

// Reference-counted base: freed when the last reference is released.
// Subclasses answer their interfaces in GetInterface and chain to the base.
class TInterfacedObject : public virtual IUnknown {
 public:
  TInterfacedObject() = default;
  TInterfacedObject(const TInterfacedObject&) = delete;
  TInterfacedObject& operator=(const TInterfacedObject&) = delete;
  virtual ~TInterfacedObject() = default;

  HRESULT QueryInterface(const TGUID& AIID, void** AObject) noexcept override;
  int32_t AddRef() noexcept override;
  int32_t Release() noexcept override;
  int32_t RefCount() const noexcept { return FRefCount.load(); }

 protected:
  // The interface pointer for AIID, or nullptr.
  virtual void* GetInterface(const TGUID& AIID) noexcept;
  // What happens when the count drops to zero; objects whose lifetime their
  // owner governs replace this with nothing.
  virtual void Destroy() noexcept { delete this; }

 private:
  std::atomic<int32_t> FRefCount{0};
};

// An interfaced object whose lifetime its owner governs: the count is kept,
// but reaching zero does not free it.
class TOwnedInterfacedObject : public TInterfacedObject {
 protected:
  void Destroy() noexcept override {}
};

// Counted smart pointer for interfaces.
template <class T>
class TComPtr {
 public:
  TComPtr() = default;
  TComPtr(std::nullptr_t) {}
  TComPtr(T* AValue) : FValue(AValue) {
    if (FValue) FValue->AddRef();
  }
  TComPtr(const TComPtr& AOther) : TComPtr(AOther.FValue) {}
  TComPtr(TComPtr&& AOther) noexcept : FValue(std::exchange(AOther.FValue, nullptr)) {}
  ~TComPtr() { Reset(); }

  TComPtr& operator=(TComPtr AOther) noexcept {
    std::swap(FValue, AOther.FValue);
    return *this;
  }

  void Reset() noexcept {
    if (auto* value = std::exchange(FValue, nullptr)) value->Release();
  }
  // Takes over a pointer that already carries a reference.
  static TComPtr Attach(T* AValue) {
    TComPtr result;
    result.FValue = AValue;
    return result;
  }
  // The address for an output argument; the old value is released first.
  T** Receive() {
    Reset();
    return &FValue;
  }

  template <class U>
  TComPtr<U> Query(const TGUID& AIID) const {
    void* result = nullptr;
    if (FValue && Succeeded(FValue->QueryInterface(AIID, &result))) return TComPtr<U>::Attach(static_cast<U*>(result));
    return {};
  }

  T* Get() const noexcept { return FValue; }
  T* operator->() const noexcept { return FValue; }
  T& operator*() const noexcept { return *FValue; }
  explicit operator bool() const noexcept { return FValue != nullptr; }
  friend bool operator==(const TComPtr& A, const TComPtr& B) { return A.FValue == B.FValue; }

 private:
  T* FValue = nullptr;
};

HRESULT StatusOfCurrentException() noexcept;

// Runs AAction and turns an escaping exception into a status code: the
// code of an EOleException, E_UNEXPECTED for anything else.
template <class F>
HRESULT SafeCall(F&& AAction) noexcept {
  try {
    AAction();
    return S_OK;
  } catch (...) {
    return StatusOfCurrentException();
  }
}

// Hands the value AGet computes out through a caller's output argument:
// E_POINTER, with AGet not run, when there is no place for it; otherwise
// the status of SafeCall. An interface goes out with a reference of its own,
// and as nullptr when AGet fails.
template <class T, class F>
HRESULT HandOut(T* AResult, F&& AGet) noexcept {
  if (!AResult) return E_POINTER;
  if constexpr (std::is_convertible_v<T, const IUnknown*>) {
    *AResult = nullptr;
    return SafeCall([&] {
      *AResult = AGet();
      if (*AResult) (*AResult)->AddRef();
    });
  } else {
    return SafeCall([&] { *AResult = AGet(); });
  }
}
