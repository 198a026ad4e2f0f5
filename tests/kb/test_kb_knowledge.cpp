// Knowledge in the frame store: frames with content and links, keyed
// frames, registered types, on a file and on a server.
#include <algorithm>

#include "KnowledgeStore.h"
#include "aiFreimContent.h"
#include "unKbKnowledge.h"

namespace {

// Each TEST_P of Knowledge runs twice: with false, reported as File, and with true, reported as
// Server.
INSTANTIATE_TEST_SUITE_P(Providers, Knowledge, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& AInfo) { return AInfo.param ? "Server" : "File"; });

// Every kind of frame and text, stored and read back by every way of
// reading, on both providers.
TEST_P(Knowledge, FramesRoundTripWithTheirClassContentAndLinks) {
  TStore store = Store();
  WideString large;
  while (large.size() < 1024 * 1024) large += u"Мегабайт текста 😺 <b>&lt;x&gt;</b>\r\n\t";
  // The keyed frames are the link targets of the cases below, and the asserts expect their ids to
  // be negative.
  const int64_t cat = store->StoreKeyedFreim(u"c:ru:кошка", *ValuesFreim(83, u"кошка"));
  const int64_t dog = store->StoreKeyedFreim(u"c:en:dog", *ValuesFreim(83, u"dog"));
  ASSERT_LT(cat, 0);
  ASSERT_LT(dog, 0);

  // Id 0 marks a frame not yet stored. Its name, title and description carry double quotes, outer
  // spaces and SQL punctuation, which must come back as plain text.
  auto named = TAIFreim::CreateShared<TAIFreimNamed>(nullptr, int64_t{0});
  named->Type = 96;
  named->Name = u"диалог \"1\"";
  named->Title = u"  с пробелами  ";
  named->Description = u"'); DROP TABLE \"Freims\"; --";
  named->Connects = std::make_unique<TAI_Connects>();
  named->Connects->Add(cat);
  // Without a Connects object, this frame is the case with no links at all.
  auto plain = TAIFreim::CreateShared<TAIFreim>(nullptr, int64_t{0});
  plain->Type = 84;
  const struct {
    const char* Name;
    TComPtr<TAIFreim> Freim;
    const char* Class;
  } cases[] = {
      {"values, Russian, one link", ValuesFreim(85, u"Кошка умеет мурлыкать", {cat}).Get(), "TAIValuesFreim"},
      {"values, emoji and markup, three links", ValuesFreim(85, u"😺 <b>&lt;x&gt;</b> & ℃", {cat, dog, cat}).Get(),
       "TAIValuesFreim"},
      {"values, breaks and tabs", ValuesFreim(85, u"a\r\nb\tc\n", {dog}).Get(), "TAIValuesFreim"},
      {"values, 1 MB", ValuesFreim(85, large, {dog, cat}).Get(), "TAIValuesFreim"},
      {"named, quotes, spaces, SQL", named.Get(), "TAIFreimNamed"},
      {"frame without links", plain, "TAIFreim"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The links are read before storing, so the comparisons below use what the caller handed in.
    const std::vector<int64_t> links = LinksOf(*c.Freim);
    const int64_t id = store->StoreFreim(*c.Freim);
    // Ordinary frames start at 1024; lower positive ids belong to the base frames.
    ASSERT_GT(id, 1023);
    // StoreFreim writes the new id back into the frame it was given.
    EXPECT_EQ(c.Freim->Id, id);
    const WideString content = FreimContent(*c.Freim);

    TComPtr<TAIFreim> loaded = store->GetFreim(id);
    ASSERT_TRUE(loaded);
    EXPECT_STREQ(loaded->ClassName(), c.Class);
    EXPECT_TRUE(FreimContent(*loaded) == content) << "the same frame, every text as it was";
    EXPECT_EQ(LinksOf(*loaded), links);
    EXPECT_EQ(loaded->Type, c.Freim->Type);
    EXPECT_EQ(loaded->DateTimeCreate, c.Freim->DateTimeCreate);
    EXPECT_EQ(store->GetFreimConnects(id)->Items, links);
    // The raw content comes back as bytes. GetSize gives the length, one ReadData of that length
    // must fill it, and the bytes must decode from UTF-8 to the same text.
    TComPtr<IAIData> data = store->GetFreimData(id);
    ASSERT_TRUE(data);
    int64_t size = 0;
    ASSERT_EQ(data->GetSize(&size), S_OK);
    std::string bytes(static_cast<size_t>(size), '\0');
    int32_t read = 0;
    ASSERT_EQ(data->ReadData(0, static_cast<int32_t>(size), bytes.data(), &read), S_OK);
    EXPECT_EQ(read, size);
    EXPECT_TRUE(Utf8ToWide(bytes) == content);

    TComPtr<IAIFreim> intf = store->LoadFreim(id);
    ASSERT_TRUE(intf);
    IAI_Connects* connects = nullptr;
    ASSERT_EQ(intf->GetConnects(&connects), S_OK);
    int32_t count = 0;
    // A frame may hand back no connects object, which leaves the count at 0; a returned one is
    // released after use.
    if (connects) connects->GetCount(&count), connects->Release();
    EXPECT_EQ(count, static_cast<int32_t>(links.size()));

    // A target listed twice, as cat is in the second case, must still yield the frame once, and an
    // unused type must yield nothing.
    for (int64_t target : links) {
      const auto found = Ids(store->FreimsLinkingTo(target, c.Freim->Type));
      EXPECT_EQ(std::count(found.begin(), found.end(), id), 1) << target;
      const auto other = Ids(store->FreimsLinkingTo(target, 12345));
      EXPECT_EQ(std::count(other.begin(), other.end(), id), 0);
    }
    // The stored DataSize column must match the length the database reports for Data.
    EXPECT_EQ(Query("SELECT \"DataSize\" - length(\"Data\") FROM \"Freims\" WHERE \"Id\" = " + std::to_string(id)),
              "0");
  }
  // A frame with N links takes N consecutive ids. The ids therefore run 1024 (one link), 1025 to
  // 1027 (three), 1028 (one) and 1029 to 1030 (two), and the type-85 frames that link dog are
  // 1025, 1028 and 1029.
  EXPECT_EQ(Ids(store->FreimsLinkingTo(dog, 85)), (std::vector<int64_t>{1025, 1028, 1029}))
      << "oldest first, each frame once";
  // Unknown ids give null or empty answers rather than errors.
  EXPECT_FALSE(store->GetFreim(-5));
  EXPECT_FALSE(store->GetFreimData(-5));
  EXPECT_FALSE(store->GetFreimData(1)) << "a base frame has no content";
  EXPECT_TRUE(store->GetFreimConnects(-5)->Items.empty());
  EXPECT_TRUE(store->FreimsLinkingTo(424242, 0).empty());
  EXPECT_EQ(FLog.CountOf(ltError), 0u) << FLog.All();
}

TEST_P(Knowledge, AKeyIsStoredOnceAndFoundByEveryStore) {
  TStore store = Store();
  EXPECT_EQ(store->FindKeyedFreim(u"w:ru:кошки"), 0);
  auto word = ValuesFreim(81, u"кошки");
  const int64_t id = store->StoreKeyedFreim(u"w:ru:кошки", *word);
  // KeyedId gives the id a key lands on when nothing else holds it.
  EXPECT_EQ(id, KeyedId(u"w:ru:кошки"));
  EXPECT_EQ(word->Id, id);
  // Storing under the same key again returns the existing id and keeps the first frame's text.
  EXPECT_EQ(store->StoreKeyedFreim(u"w:ru:кошки", *ValuesFreim(81, u"другое")), id);
  EXPECT_NE(store->StoreKeyedFreim(u"w:ru:кошка", *ValuesFreim(81, u"кошка")), id);

  TStore other = Store();
  EXPECT_EQ(other->FindKeyedFreim(u"w:ru:кошки"), id);
  const TComPtr<TAIFreim> frame = other->GetFreim(id);
  auto* loaded = dynamic_cast<TAIValuesFreim*>(frame.Get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Value(u"Text"), u"кошки") << "the first frame stays";
  // Only the two keys stored here sit on negative ids.
  EXPECT_EQ(Query("SELECT count(*) FROM \"Freims\" WHERE \"Id\" < 0"), "2");
}

// Ids taken by frames of other keys are stepped over, and a free id that a
// frame's links do not fit behind is kept taken, so the run stays unbroken.
TEST_P(Knowledge, CollidingKeysProbeUpward) {
  TStore store = Store();
  const WideString key = u"c:ru:столкновение";
  const int64_t first = KeyedId(key);
  // Takes the id just above the key's first choice.
  ASSERT_EQ(store->NewFreim(first + 1, 5), first + 1);
  // Three links need first to first+2 in a row. Since first+1 is held, first is passed over,
  // first+1 is taken, and the frame lands on first+2 with its links on first+2 to first+4.
  const int64_t id = store->StoreKeyedFreim(key, *ValuesFreim(83, u"x", {7, 8, 9}));
  EXPECT_EQ(id, first + 2);
  EXPECT_EQ(store->FindKeyedFreim(key), id);
  EXPECT_EQ(LinksOf(*store->GetFreim(id)), (std::vector<int64_t>{7, 8, 9}));
  EXPECT_EQ(Ids(store->FreimsLinkingTo(9, 83)), std::vector<int64_t>{id});

  // A frame with one link needs only its own id. With the key's first choice held, it lands one
  // above, and FindKeyedFreim follows the same probe to reach it.
  ASSERT_EQ(store->NewFreim(KeyedId(u"k2"), 5), KeyedId(u"k2"));
  EXPECT_EQ(store->StoreKeyedFreim(u"k2", *ValuesFreim(83, u"k2")), KeyedId(u"k2") + 1);
  EXPECT_EQ(store->FindKeyedFreim(u"k2"), KeyedId(u"k2") + 1);
  EXPECT_EQ(FLog.CountOf(ltError), 0u) << FLog.All();
}

TEST_P(Knowledge, ATypeIsRegisteredOnce) {
  TStore store = Store();
  FLog.Messages.clear();
  // Registering a type name logs a start line and then a line with the new id.
  const int64_t fact = store->RegisterType("Факт"_ansi);
  EXPECT_LT(fact, 0);
  EXPECT_EQ(FLog.Texts(), (std::vector<WideString>{u"Регистрация типа фрейма \"Факт\"",
                                                   u"Тип фрейма \"Факт\" зарегистрирован. Id=" + IntToWide(fact)}));
  EXPECT_EQ(store->RegisterType("Факт"_ansi), fact);
  EXPECT_NE(store->RegisterType("Отмена"_ansi), fact);
  TStore again = Store();
  // A store opened later finds the same type id instead of adding a row.
  EXPECT_EQ(again->RegisterType("Факт"_ansi), fact);
  const TComPtr<TAIFreim> frame = again->GetFreim(fact);
  auto* type = dynamic_cast<TAIFreimNamed*>(frame.Get());
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->Name, u"Факт");
  EXPECT_EQ(type->Type, 1);
  // The two names registered here give the only two negative ids.
  EXPECT_EQ(Query("SELECT count(*) FROM \"Freims\" WHERE \"Id\" < 0"), "2");
}

TEST_P(Knowledge, AStoreThatCannotBeReachedRaises) {
  // This base file does not exist and no modules folder is set.
  TStore store = TAIFreim::CreateOwned<TAISourceAdo>(FFolder.WideFile("missing.mdb"), nullptr);
  store->Module->DataBasePath = FFolder.WideFolder();
  store->Initialize();
  auto freim = ValuesFreim(85, u"x", {1});
  // StoreFreim raises on a base it cannot reach and leaves the frame's id at 0.
  EXPECT_THROW(store->StoreFreim(*freim), EDatabaseError);
  EXPECT_EQ(freim->Id, 0);
  EXPECT_THROW(store->StoreKeyedFreim(u"k", *freim), EDatabaseError);
  EXPECT_THROW(store->FindKeyedFreim(u"k"), EDatabaseError);
  EXPECT_THROW(store->FreimsLinkingTo(1, 0), EDatabaseError);
  EXPECT_THROW(store->GetFreimConnects(1), EDatabaseError);
  // RegisterType answers 0 instead of raising.
  EXPECT_EQ(store->RegisterType("T"), 0);
}

TEST_P(Knowledge, AFrameWhoseLinkCannotBeStoredLeavesNothing) {
  TStore store = Store();
  // The third link, 2^40, cannot be stored, so the whole store must fail.
  auto freim = ValuesFreim(85, u"x", {1, 2, int64_t{1} << 40});
  EXPECT_THROW(store->StoreFreim(*freim), EDatabaseError);
  EXPECT_EQ(freim->Id, 0);
  // Only the 60 base frames remain and no link rows were written. The next frame still gets 1024,
  // so the failed attempt used up no id.
  EXPECT_EQ(Query("SELECT count(*) FROM \"Freims\" WHERE \"Id\" > 0"), "60");
  EXPECT_EQ(Query("SELECT count(*) FROM \"Connects\""), "0");
  EXPECT_EQ(store->StoreFreim(*ValuesFreim(85, u"y", {1})), 1024);
}

}  // namespace
