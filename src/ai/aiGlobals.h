// Constant data of the frame model: content kinds and their names, message
// kind names, the element records of type descriptions and the catalogue of
// base frames that every knowledge base holds.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "unStrings.h"

// Kind of a frame's content; indexes the two name tables below.
enum TAIDataType : uint8_t { dtNone = 0, dtStream = 1, dtXml = 2, dtUncnown = 3 };

inline constexpr std::array<const char*, 4> AIDataTypeNames = {"None", "Stream", "Xml", "Uncnown"};
inline constexpr std::array<const char*, 4> AIDataTypeDescriptions = {
    "Нет данных"_ansi, "Поток байтов"_ansi, "XML формат"_ansi, "Не изветсно"_ansi};

// The description text of AValue; values past the table answer the last entry.
const char* AIDataTypeDescription(TAIDataType AValue);

inline constexpr std::array<const char*, 6> MessageKindNames = {"", "Comand", "Event", "Answer", "Ping", ""};

// One data element of a frame.
struct TElement {
  WideString Name;
  int32_t Tag = 0;
  WideString Description;
  WideString TextA;
  WideString TextB;
  int64_t Value = 0;
};

extern const std::array<TElement, 5> TypeDescriptionElements;
extern const std::array<TElement, 1> TaskElements;

// One catalogue entry. An empty Elements means the entry has no element list.
struct _Freim {
  int64_t Id;
  int64_t Type;
  int64_t Reserved;
  TAIDataType DataType;
  std::span<const TElement> Elements;
  int64_t ConnectCount;
  std::string_view Descript;  // Windows-1251
};

inline constexpr size_t BaseFreimCount = 61;
// The base frames, in catalogue order; never changed at run time.
extern const std::array<_Freim, BaseFreimCount> BaseFreims;
