/*
 * Checks the built-in frame table BaseFreims against a literal copy of the catalogue, entry by
 * entry and in order. Each entry's Id, description, type flag, data type, zero counters and
 * element list are compared. The tests then check that identifiers are unique and leave the listed
 * gaps between families. They also check that the two element lists and the name tables for data
 * types and message kinds hold the expected texts. A change to any table must be mirrored here,
 * position for position.
 */
#include <gtest/gtest.h>

#include <set>

#include "aiGlobals.h"

namespace {

// One expected row: only the Id and the description are listed, because the other fields follow
// fixed rules checked in the loop.
struct TExpectedEntry {
  int64_t Id;
  const char* Descript;
};

// The catalogue as the knowledge model defines it, in its order.
constexpr TExpectedEntry kCatalogue[] = {
    {0, "Локальные константы"_ansi},
    {1, "Базовый фрейм описания типов"_ansi},
    {2, "Базовый фрейм описания записей (record)"_ansi},
    {3, "Базовый фрейм описания объектов"_ansi},
    {4, "Базовый фрейм описания массивов"_ansi},
    {5, "Базовый фрейм описания property"_ansi},
    {6, "Базовый фрейм описания method"_ansi},
    {8, "Bit"}, {9, "BitFuzzy"}, {10, "Bool"}, {11, "BoolFuzzy"},
    {16, "AITypeUInt"}, {17, "AITypeUInt08"}, {18, "AITypeUInt16"}, {19, "AITypeUInt32"}, {20, "AITypeUInt64"},
    {24, "AITypeInt"}, {25, "AITypeInt08"}, {26, "AITypeInt16"}, {27, "AITypeInt32"}, {28, "AITypeInt64"},
    {32, "AITypeFloat"}, {33, "AITypeFloat32"}, {34, "AITypeFloat64"},
    {48, "AITypeDateTime"}, {49, "AITypeDateTime32"}, {50, "AITypeDateTime64"},
    {64, "AITypeChar"}, {65, "AITypeChar08"}, {66, "AITypeChar16"},
    {80, "AITypeString"}, {81, "AITypeWord"}, {82, "AITypeWordsComb"}, {83, "AITypeSemanticUnit"},
    {84, "AITypeSugPart"}, {85, "AITypeSuggestion"},
    {96, "AITypeGraph"}, {97, "AITypeGraph2D"}, {98, "AITypeGraph3D"},
    {112, "AITypeRule"}, {113, "AITypeRuleFuzzy"}, {114, "AITypeRules"},
    {128, "AITypeTask"}, {129, "AITypeTasks"},
    {144, "AITypeAction"}, {145, "AITypeActions"},
    {255, "AITypeSource"},
    {256, "AITypeKB"}, {257, "AITypeKBMemory"}, {258, "AITypeKBFile"}, {259, "AITypeKBFileCashe"},
    {260, "AITypeKBNet"}, {261, "AITypeKBNetCasheMemory"}, {262, "AITypeKBNetCasheFile"},
    {263, "AITypeKBNetCasheFileMemory"},
    {272, "AITypeVX"}, {273, "AITypeWorld"}, {274, "AITypeAgent"}, {275, "AITypeModule"},
    {276, "AITypeAgentMain"}, {277, "AITypeModuleMain"},
};

TEST(BaseFreims, MatchTheCatalogueEntryByEntry) {
  // Both counts are pinned, so adding a frame to the table without adding it to kCatalogue fails
  // here rather than in the loop.
  ASSERT_EQ(std::size(kCatalogue), BaseFreims.size());
  ASSERT_EQ(61u, BaseFreims.size());
  for (size_t i = 0; i < BaseFreims.size(); ++i) {
    const _Freim& entry = BaseFreims[i];
    const TExpectedEntry& expected = kCatalogue[i];
    SCOPED_TRACE(testing::Message() << "position " << i << ", Id " << expected.Id);
    EXPECT_EQ(expected.Id, entry.Id);
    EXPECT_EQ(std::string_view(expected.Descript), entry.Descript);
    // Only Ids 0 and 1 have Type 0; every other entry, for example Id 2, must have Type 1.
    EXPECT_EQ(expected.Id <= 1 ? 0 : 1, entry.Type);
    EXPECT_EQ(0, entry.Reserved);
    EXPECT_EQ(dtXml, entry.DataType);
    EXPECT_EQ(0, entry.ConnectCount);
    // Addresses are compared, not contents. Entry 0 must refer to TypeDescriptionElements itself
    // and entry 128 to TaskElements itself. Every other entry's Elements must give a null data
    // pointer.
    const TElement* elements = expected.Id == 0 ? TypeDescriptionElements.data()
                               : expected.Id == 128 ? TaskElements.data()
                                                    : nullptr;
    EXPECT_EQ(elements, entry.Elements.data());
  }
}

TEST(BaseFreims, IdentifiersLeaveTheFamilyGaps) {
  std::set<int64_t> ids;
  for (const _Freim& entry : BaseFreims) EXPECT_TRUE(ids.insert(entry.Id).second) << "duplicate Id " << entry.Id;
  // Each number here lies just outside a family or between two families, for example 21 after 20
  // and 23 before 24, and none may be in use.
  for (int64_t missing : {7, 12, 15, 21, 23, 29, 31, 35, 47, 51, 63, 67, 79, 86, 95, 99, 111, 115, 127, 130, 143,
                          146, 254, 264, 271, 278}) {
    EXPECT_FALSE(ids.contains(missing)) << missing;
  }
  // Indexes follow from kCatalogue: 46 entries come before 255, so it sits at index 46 and 256 at
  // index 47.
  EXPECT_EQ(255, BaseFreims[46].Id) << "the source type sits just below the knowledge bases";
  EXPECT_EQ(256, BaseFreims[47].Id);
  EXPECT_EQ(277, BaseFreims.back().Id);
}

TEST(ElementLists, HoldTheirNamesAndDescriptions) {
  const std::pair<std::u16string_view, std::u16string_view> typeDescription[] = {
      {u"Name", u"Название ф-типа"},
      {u"Title", u"Отображаемое имя"},
      {u"Description", u"Описание ф-типа"},
      {u"Elements", u"Элементы данных"},
      {u"Prototypes", u"Прототипы"},
  };
  ASSERT_EQ(std::size(typeDescription), TypeDescriptionElements.size());
  for (size_t i = 0; i < TypeDescriptionElements.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(typeDescription[i].first, TypeDescriptionElements[i].Name);
    EXPECT_EQ(typeDescription[i].second, TypeDescriptionElements[i].Description);
  }
  ASSERT_EQ(1u, TaskElements.size());
  EXPECT_EQ(u"Name", TaskElements[0].Name);
  EXPECT_EQ(u"Название ф-задания", TaskElements[0].Description);
  // Only the first element of each list is checked for tag 0, value 1 and empty texts.
  for (const auto* list : {&TypeDescriptionElements[0], &TaskElements[0]}) {
    EXPECT_EQ(0, list->Tag);
    EXPECT_EQ(1, list->Value);
    EXPECT_TRUE(list->TextA.empty());
    EXPECT_TRUE(list->TextB.empty());
  }
}

TEST(NameTables, DataTypesAndMessageKinds) {
  const char* names[] = {"None", "Stream", "Xml", "Uncnown"};
  const char* descriptions[] = {"Нет данных"_ansi, "Поток байтов"_ansi, "XML формат"_ansi, "Не изветсно"_ansi};
  for (uint8_t value = 0; value < 4; ++value) {
    SCOPED_TRACE(value);
    EXPECT_STREQ(names[value], AIDataTypeNames[value]);
    EXPECT_STREQ(descriptions[value], AIDataTypeDescription(static_cast<TAIDataType>(value)));
  }
  // A value past the named range, here 200, gets the same description as value 3.
  EXPECT_STREQ("Не изветсно"_ansi, AIDataTypeDescription(static_cast<TAIDataType>(200)));
  // The first and last kinds are empty names.
  const char* kinds[] = {"", "Comand", "Event", "Answer", "Ping", ""};
  for (size_t i = 0; i < MessageKindNames.size(); ++i) EXPECT_STREQ(kinds[i], MessageKindNames[i]) << i;
}

}  // namespace
