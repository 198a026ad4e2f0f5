// The interfaces of the log tree and the tables through which message
// types, groups and output kinds cross them as bit values.
#pragma once

#include <array>
#include <cstdint>

#include "unCom.h"
#include "unGlobals.h"

constexpr TGUID IID_ILogNode = TGUID::FromString("{99999999-0001-429E-9FEB-539ADD80B30E}");
constexpr TGUID IID_ILogDocument = TGUID::FromString("{99999999-0001-4FCD-BF7B-0FF3FD205175}");

// A log document seen from outside: only the basic operations.
class ILogDocument : public virtual IUnknown {
 protected:
  ~ILogDocument() = default;
};

// One entry of a log tree. Type, group and output kind travel as bit values
// (LogGroupBits, LogTypeMessageBits, LogTypeBits); a setter given a number
// that is not in its table leaves the field as it was and still succeeds.
// GetDocument hands out a counted reference (none when there is no parent).
class ILogNode : public virtual IUnknown {
 public:
  virtual HRESULT GetDocument(ILogDocument** AValue) noexcept = 0;
  virtual HRESULT GetGroup(int32_t* AValue) noexcept = 0;
  virtual HRESULT GetID(int32_t* AValue) noexcept = 0;
  virtual HRESULT GetType(int32_t* AValue) noexcept = 0;
  virtual HRESULT GetParentID(int32_t* AValue) noexcept = 0;
  virtual HRESULT GetLogType(int32_t* AValue) noexcept = 0;
  virtual HRESULT GetText(WideString* AValue) noexcept = 0;
  virtual HRESULT SetGroup(int32_t AValue) noexcept = 0;
  virtual HRESULT SetID(int32_t AValue) noexcept = 0;
  virtual HRESULT SetType(int32_t AValue) noexcept = 0;
  virtual HRESULT SetText(const WideString& AValue) noexcept = 0;
  virtual HRESULT SetParentID(int32_t AValue) noexcept = 0;
  virtual HRESULT SetLogType(int32_t AValue) noexcept = 0;

 protected:
  ~ILogNode() = default;
};

// Bit values, indexed by the enumeration value.
inline constexpr std::array<int32_t, 10> LogGroupBits = {0, 1, 2, 4, 8, 16, 32, 64, 128, 256};
inline constexpr std::array<int32_t, 4> LogTypeMessageBits = {0, 1, 2, 4};
inline constexpr std::array<int32_t, 6> LogTypeBits = {0, 16, 32, 1, 2, 4};

// The enumeration value standing at ABit in ATable; false when ABit is not there.
template <class TEnum, size_t N>
constexpr bool EnumFromBit(const std::array<int32_t, N>& ATable, int32_t ABit, TEnum& AValue) {
  for (size_t i = 0; i < N; ++i) {
    if (ATable[i] == ABit) {
      AValue = static_cast<TEnum>(i);
      return true;
    }
  }
  return false;
}

// The bit value of AValue in ATable; 0 for a value outside the table.
template <class TEnum, size_t N>
constexpr int32_t BitOfEnum(const std::array<int32_t, N>& ATable, TEnum AValue) {
  const auto index = static_cast<size_t>(AValue);
  return index < N ? ATable[index] : 0;
}
