// Knowledge in a base shared by programs, killed in the middle of a write,
// made by an earlier build, and checked by the check library.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <thread>

#include "ChildProcess.h"
#include "KnowledgeStore.h"
#include "db/RowidLayout.h"
#include "unKbFrameRows.h"
#include "unKbKnowledge.h"
#include "unSQLite.h"

namespace {

constexpr int RacedKeys = 20;

WideString RacedKey(int AIndex) { return u"c:ru:слово" + IntToWide(AIndex); }

// In a child: waits for the start signal, stores every raced key and a type,
// writes the ids to AFile.
int StoreRacedKeys(TStore AStore, int AStart, const std::string& AFile) {
  char go = 0;
  if (read(AStart, &go, 1) != 1) return 3;
  std::ofstream ids(AFile);
  for (int i = 0; i < RacedKeys; ++i) ids << AStore->StoreKeyedFreim(RacedKey(i), *ValuesFreim(83, u"x", {1, 2})) << '\n';
  ids << AStore->RegisterType("Гонка"_ansi) << '\n';
  return ids.good() ? 0 : 4;
}

std::string ReadAll(const std::string& AFile) {
  std::ifstream file(AFile);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST_P(Knowledge, TwoProgramsStoringOneKeyAtOnceEndWithOneFrame) {
  Store();  // the base frames, before the race
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<std::unique_ptr<TChildProcess>> children;
  for (const char* name : {"first", "second"}) {
    const std::string file = FFolder.File(name);
    children.push_back(std::make_unique<TChildProcess>([&, file] {
      close(start[1]);
      return StoreRacedKeys(Store(), start[0], file);
    }));
  }
  close(start[0]);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // both have opened the base
  ASSERT_EQ(write(start[1], "go", 2), 2);
  close(start[1]);
  for (auto& child : children) EXPECT_EQ(child->Wait(), 0);

  const std::string first = ReadAll(FFolder.File("first")), second = ReadAll(FFolder.File("second"));
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), RacedKeys + 1);
  EXPECT_EQ(first, second) << "both programs answer the same frames";
  EXPECT_EQ(first.find("\n0\n"), std::string::npos);
  // The keys, the raced type and the type of link frames, each once.
  EXPECT_EQ(Query("SELECT count(*) FROM \"Freims\" WHERE \"Id\" < 0 AND \"Data\" IS NOT NULL"),
            std::to_string(RacedKeys + 2));
  TStore store = Store();
  for (int i = 0; i < RacedKeys; ++i) EXPECT_NE(store->FindKeyedFreim(RacedKey(i)), 0) << i;
}

// In a child: stores frames with five links and a large content for ever,
// a byte on AOut after each.
[[noreturn]] void StoreForEver(TStore AStore, int AOut) {
  const WideString text(100000, u'ж');
  for (;;) {
    AStore->StoreFreim(*ValuesFreim(85, text, {1, 2, 3, 4, 5}));
    if (write(AOut, "+", 1) != 1) _exit(2);
  }
}

TEST_P(Knowledge, AProgramKilledWhileWritingLeavesNothingHalfWritten) {
  Store();
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  TChildProcess child([&]() -> int {
    close(channel[0]);
    StoreForEver(Store(), channel[1]);
  });
  close(channel[1]);
  constexpr size_t Stored = 8;
  char byte = 0;
  for (size_t i = 0; i < Stored; ++i) ASSERT_EQ(read(channel[0], &byte, 1), 1);
  std::this_thread::sleep_for(std::chrono::microseconds(1500));
  ASSERT_TRUE(child.Kill());
  close(channel[0]);

  EXPECT_EQ(Query("SELECT count(*) FROM \"Freims\" AS f WHERE f.\"ConnectCount\" <> (SELECT count(*) FROM "
                  "\"Connects\" AS c WHERE c.\"Id\" BETWEEN f.\"Id\" AND f.\"Id\" + f.\"ConnectCount\" - 1)"),
            "0");
  EXPECT_EQ(Query("SELECT count(*) FROM \"Connects\" AS c WHERE NOT EXISTS (SELECT 1 FROM \"Freims\" AS f WHERE "
                  "f.\"Id\" = c.\"Id\")"),
            "0");
  TStore store = Store();
  const std::vector<TComPtr<TAIFreim>> frames = store->FreimsLinkingTo(1, 85);
  EXPECT_GE(frames.size(), Stored);
  for (const auto& freim : frames) {
    SCOPED_TRACE(freim->Id);
    EXPECT_EQ(LinksOf(*freim), (std::vector<int64_t>{1, 2, 3, 4, 5}));
    auto* values = dynamic_cast<TAIValuesFreim*>(freim.Get());
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->Value(u"Text").size(), 100000u);
  }
  EXPECT_EQ(Ids(store->FreimsLinkingTo(5, 85)), Ids(frames));
}

TEST_P(Knowledge, TheCheckLibraryPassesABaseFullOfNewFrames) {
  TStore store = Store();
  const int64_t meaning = store->StoreKeyedFreim(u"c:ru:кошка", *ValuesFreim(83, u"кошка"));
  for (int i = 0; i < 200; ++i) {
    store->StoreFreim(*ValuesFreim(85, u"факт 😺 " + IntToWide(i), {meaning, 1, 2}));
    store->StoreKeyedFreim(u"w:ru:" + IntToWide(i), *ValuesFreim(81, u"слово", {meaning}));
  }
  store->RegisterType("Факт"_ansi);
  FLog.Messages.clear();
  store->Module->CheckDB();
  EXPECT_EQ(FLog.CountOf(ltWarning) + FLog.CountOf(ltError), 0u) << FLog.All();
}

// Frames of an earlier build: no content, no links, in a file that keeps
// SQLite's row key beside "Id".
TEST(KnowledgeInAnEarlierBase, FramesWithoutContentLoadAsBeforeAndNewFramesJoinThem) {
  TTempFolder folder;
  MakeKnowledgeBase(folder);
  CreateRowidDataDatabase(folder.WideFile("old.mdb"));
  ExecuteSql(folder.File("old.mdb"),
             "INSERT INTO Freims (Id, Typ, DTCreate, DataSize, ConnectCount) VALUES (1024, 81, 45000.5, 0, 0), "
             "(1025, 1, 45000.75, 0, 0)");
  TStore store = TAIFreim::CreateOwned<TAISourceAdo>(folder.WideFile("old.mdb"), nullptr);
  store->Module->DataBasePath = folder.WideFolder();
  store->Module->DllPath = BuildModulesFolder();
  store->Initialize();

  TComPtr<TAIFreim> old = store->GetFreim(1024);
  ASSERT_TRUE(old);
  EXPECT_STREQ(old->ClassName(), "TAIFreim");
  EXPECT_EQ(old->Type, 81);
  EXPECT_EQ(old->DateTimeCreate, 45000.5);
  EXPECT_EQ(old->GetConnects(), nullptr);
  EXPECT_TRUE(store->GetFreimConnects(1025)->Items.empty());

  const int64_t id = store->StoreFreim(*ValuesFreim(85, u"новое", {1024, 1025}));
  EXPECT_EQ(id, 1026);
  EXPECT_EQ(Ids(store->FreimsLinkingTo(1025, 0)), std::vector<int64_t>{id});
  EXPECT_EQ(store->NewFreim(0, 1), 1028) << "the link frame's id is taken too";
}

// Each look-up goes through a key or the index on "Con", in both layouts.
TEST(KnowledgeQueries, EveryLookUpSearchesAnIndex) {
  TTempFolder folder;
  CreateDataDatabase(folder.WideFile("key.mdb"));
  CreateRowidDataDatabase(folder.WideFile("rowid.mdb"));
  for (const char* file : {"key.mdb", "rowid.mdb"}) {
    const TSQLiteDatabase database = OpenSQLite(folder.File(file), SQLITE_OPEN_READONLY);
    for (const char* sql : {SQLiteFrameSql, SQLiteLinksSql, SQLiteLinksOfSql, SQLiteLinkingToSql}) {
      SCOPED_TRACE(std::string(file) + ": " + sql);
      TSQLiteStatement plan(database.get(), std::string("EXPLAIN QUERY PLAN ") + sql);
      int searches = 0;
      while (plan.Step()) {
        const std::string step = WideToUtf8(std::get<WideString>(plan.Column(3)));
        EXPECT_EQ(step.find("SCAN"), std::string::npos) << step;
        if (step.starts_with("SEARCH")) ++searches;
      }
      EXPECT_GE(searches, 1);
    }
  }
}

}  // namespace
