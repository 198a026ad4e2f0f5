/*
 * Defines constant tables of base frames and of the element lists some of them carry, plus a
 * lookup of data-type descriptions. Each base frame is built by Base with XML data. Only the frame
 * with Id 0 carries the type-description elements and only the one with Id 128 the task elements.
 */
#include "aiGlobals.h"

#include <algorithm>

const char* AIDataTypeDescription(TAIDataType AValue) {
  const size_t last = AIDataTypeDescriptions.size() - 1;
  // Values past the end of the table are clamped to its last entry, so any out-of-range data type
  // gets the last description instead of a read beyond the array.
  return AIDataTypeDescriptions[std::min<size_t>(AValue, last)];
}

// The five names match the Name, Title and Description of TAIFreimNamed and the Elements and
// Prototypes of TAIType.
const std::array<TElement, 5> TypeDescriptionElements = {{
    {u"Name", 0, u"Название ф-типа", u"", u"", 1},
    {u"Title", 0, u"Отображаемое имя", u"", u"", 1},
    {u"Description", 0, u"Описание ф-типа", u"", u"", 1},
    {u"Elements", 0, u"Элементы данных", u"", u"", 1},
    {u"Prototypes", 0, u"Прототипы", u"", u"", 1},
}};

const std::array<TElement, 1> TaskElements = {{
    {u"Name", 0, u"Название ф-задания", u"", u"", 1},
}};

namespace {

// Every base frame holds XML content, starts without links and reserves nothing.
constexpr _Freim Base(int64_t AId, int64_t AType, std::string_view ADescript, std::span<const TElement> AElements = {}) {
  // The fields go in order Id, Type, 0, dtXml, elements, 0, description. The span refers to the
  // element tables without copying them, which holds because those tables are constants at
  // namespace scope.
  return _Freim{AId, AType, 0, dtXml, AElements, 0, ADescript};
}

}  // namespace

// Ids are not contiguous, so index and Id part after Id 6: Id 8 sits at index 7 and Id 277 at
// index 60. The first two entries have Type 0, and every later entry has Type 1, the
// type-description kind.
const std::array<_Freim, BaseFreimCount> BaseFreims = {{
    Base(0, 0, "Локальные константы"_ansi, TypeDescriptionElements),
    Base(1, 0, "Базовый фрейм описания типов"_ansi),
    Base(2, 1, "Базовый фрейм описания записей (record)"_ansi),
    Base(3, 1, "Базовый фрейм описания объектов"_ansi),
    Base(4, 1, "Базовый фрейм описания массивов"_ansi),
    Base(5, 1, "Базовый фрейм описания property"_ansi),
    Base(6, 1, "Базовый фрейм описания method"_ansi),
    Base(8, 1, "Bit"),
    Base(9, 1, "BitFuzzy"),
    Base(10, 1, "Bool"),
    Base(11, 1, "BoolFuzzy"),
    Base(16, 1, "AITypeUInt"),
    Base(17, 1, "AITypeUInt08"),
    Base(18, 1, "AITypeUInt16"),
    Base(19, 1, "AITypeUInt32"),
    Base(20, 1, "AITypeUInt64"),
    Base(24, 1, "AITypeInt"),
    Base(25, 1, "AITypeInt08"),
    Base(26, 1, "AITypeInt16"),
    Base(27, 1, "AITypeInt32"),
    Base(28, 1, "AITypeInt64"),
    Base(32, 1, "AITypeFloat"),
    Base(33, 1, "AITypeFloat32"),
    Base(34, 1, "AITypeFloat64"),
    Base(48, 1, "AITypeDateTime"),
    Base(49, 1, "AITypeDateTime32"),
    Base(50, 1, "AITypeDateTime64"),
    Base(64, 1, "AITypeChar"),
    Base(65, 1, "AITypeChar08"),
    Base(66, 1, "AITypeChar16"),
    Base(80, 1, "AITypeString"),
    Base(81, 1, "AITypeWord"),
    Base(82, 1, "AITypeWordsComb"),
    Base(83, 1, "AITypeSemanticUnit"),
    Base(84, 1, "AITypeSugPart"),
    Base(85, 1, "AITypeSuggestion"),
    Base(96, 1, "AITypeGraph"),
    Base(97, 1, "AITypeGraph2D"),
    Base(98, 1, "AITypeGraph3D"),
    Base(112, 1, "AITypeRule"),
    Base(113, 1, "AITypeRuleFuzzy"),
    Base(114, 1, "AITypeRules"),
    Base(128, 1, "AITypeTask", TaskElements),
    Base(129, 1, "AITypeTasks"),
    Base(144, 1, "AITypeAction"),
    Base(145, 1, "AITypeActions"),
    Base(255, 1, "AITypeSource"),
    Base(256, 1, "AITypeKB"),
    Base(257, 1, "AITypeKBMemory"),
    Base(258, 1, "AITypeKBFile"),
    Base(259, 1, "AITypeKBFileCashe"),
    Base(260, 1, "AITypeKBNet"),
    Base(261, 1, "AITypeKBNetCasheMemory"),
    Base(262, 1, "AITypeKBNetCasheFile"),
    Base(263, 1, "AITypeKBNetCasheFileMemory"),
    Base(272, 1, "AITypeVX"),
    Base(273, 1, "AITypeWorld"),
    Base(274, 1, "AITypeAgent"),
    Base(275, 1, "AITypeModule"),
    Base(276, 1, "AITypeAgentMain"),
    Base(277, 1, "AITypeModuleMain"),
}};
