// A tagged value like an element of Delphi's "array of const": the arguments
// of a format pattern. Strings are held by value, so a list of these can
// outlive the expressions that built it.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "unStrings.h"

// Each value must stay at the index of its alternative in FValue, since VType casts the variant's
// index to this enum.
enum class TVarType : uint8_t {
  vtInteger, vtInt64, vtAnsiString, vtWideString, vtExtended, vtChar, vtWideChar, vtBoolean, vtPointer
};

class TVarRec {
 public:
  // Only int32_t yields vtInteger. Unsigned 32-bit values go to int64_t so those above INT32_MAX
  // keep their value. long and long long always become vtInt64, and unsigned long long wraps
  // modulo 2^64, so 2^64-1 becomes -1.
  TVarRec(int32_t AValue) : FValue(AValue) {}
  TVarRec(uint32_t AValue) : FValue(static_cast<int64_t>(AValue)) {}
  TVarRec(long AValue) : FValue(static_cast<int64_t>(AValue)) {}
  TVarRec(long long AValue) : FValue(static_cast<int64_t>(AValue)) {}
  TVarRec(unsigned long AValue) : FValue(static_cast<int64_t>(AValue)) {}
  TVarRec(unsigned long long AValue) : FValue(static_cast<int64_t>(AValue)) {}
  // A null pointer gives an empty string rather than undefined behaviour.
  TVarRec(const char* AValue) : FValue(AnsiString(AValue ? AValue : "")) {}
  TVarRec(AnsiString AValue) : FValue(std::move(AValue)) {}
  TVarRec(std::string_view AValue) : FValue(AnsiString(AValue)) {}
  TVarRec(const char16_t* AValue) : FValue(WideString(AValue ? AValue : u"")) {}
  TVarRec(WideString AValue) : FValue(std::move(AValue)) {}
  TVarRec(std::u16string_view AValue) : FValue(WideString(AValue)) {}
  TVarRec(double AValue) : FValue(AValue) {}
  TVarRec(char AValue) : FValue(AValue) {}
  TVarRec(char16_t AValue) : FValue(AValue) {}
  TVarRec(bool AValue) : FValue(AValue) {}
  TVarRec(const void* AValue) : FValue(AValue) {}
  // A bare nullptr would be ambiguous among the three pointer overloads; this one makes it a null
  // vtPointer.
  TVarRec(std::nullptr_t) : FValue(static_cast<const void*>(nullptr)) {}

  TVarType VType() const noexcept { return static_cast<TVarType>(FValue.index()); }

  // Each accessor throws std::bad_variant_access on the wrong alternative, for instance AsInteger
  // on a vtInt64 value, so check VType first.
  int32_t AsInteger() const { return std::get<int32_t>(FValue); }
  int64_t AsInt64() const { return std::get<int64_t>(FValue); }
  const AnsiString& AsAnsiString() const { return std::get<AnsiString>(FValue); }
  const WideString& AsWideString() const { return std::get<WideString>(FValue); }
  double AsExtended() const { return std::get<double>(FValue); }
  char AsChar() const { return std::get<char>(FValue); }
  char16_t AsWideChar() const { return std::get<char16_t>(FValue); }
  bool AsBoolean() const { return std::get<bool>(FValue); }
  const void* AsPointer() const { return std::get<const void*>(FValue); }

 private:
  // Order follows TVarType.
  std::variant<int32_t, int64_t, AnsiString, WideString, double, char, char16_t, bool, const void*> FValue;
};

// An open array of tagged values.
using TVarRecs = std::vector<TVarRec>;
