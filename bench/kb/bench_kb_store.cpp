// The frame store and the SQLite C API doing the same work (NewFreim against
// a prepared insert, LoadFreim against a prepared point look-up) on stores of
// 100,000 frames, in the two layouts of the data files: frames keyed by "Id"
// alone (files made by vxkb now) and frames under SQLite's row key with "Id"
// as a second B-tree (files made before). Every benchmark is repeated and
// the repetitions of all of them are interleaved, so that a busy moment of
// the shared machine hits both layouts alike. At the end the processor time
// per operation is printed as min and median over the repetitions, with the
// ratio of the layouts and of the store to the C API.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "Vorn_AI_Source_Ado.h"
#include "db/RowidLayout.h"
#include "unKbFiles.h"
#include "unKbWorkgroup.h"
#include "unPaths.h"

namespace {

constexpr int StoredFrames = 100000;
constexpr int FirstStoredId = 2000;
constexpr int Repetitions = 10;

enum TLayout { KeyOnly, RowKey };
constexpr std::array<TLayout, 2> Layouts = {KeyOnly, RowKey};
constexpr std::array<const char*, 2> LayoutNames = {"key-only", "row-key"};

void Check(int ACode, sqlite3* ADatabase) {
  if (ACode != SQLITE_OK && ACode != SQLITE_DONE && ACode != SQLITE_ROW)
    throw std::runtime_error(sqlite3_errmsg(ADatabase));
}

// A folder with the description database, the workgroup file and, per
// layout, a store of StoredFrames frames and an identical copy for the C API.
class TBenchFiles {
 public:
  TBenchFiles() {
    CreateDescriptionDatabase(FFolder.WideFile("descr_db.mdb"));
    CreateWorkgroupFile(FFolder.WideFile("tuvek.mdw"), DataBasePasswordDefault);
    for (TLayout layout : Layouts) {
      const WideString store = Utf8ToWide(Store(layout));
      layout == KeyOnly ? CreateDataDatabase(store) : CreateRowidDataDatabase(store);
      Fill(Store(layout));
      std::filesystem::copy_file(Store(layout), Raw(layout));
    }
  }
  std::string Store(TLayout ALayout) const { return FFolder.File(std::string("store-") + LayoutNames[ALayout] + ".mdb"); }
  std::string Raw(TLayout ALayout) const { return FFolder.File(std::string("raw-") + LayoutNames[ALayout] + ".mdb"); }
  WideString Folder() const { return FFolder.WideFolder(); }

 private:
  static void Fill(const std::string& AFile) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(AFile.c_str(), &db), db);
    const std::string sql = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                            std::to_string(StoredFrames - 1) +
                            ") INSERT INTO Freims (Id, Typ, DTCreate, DataSize, ConnectCount) SELECT i + " +
                            std::to_string(FirstStoredId) + ", 1, 45000.5, 0, 0 FROM n";
    Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
  }
  TTempFolder FFolder;
};

TBenchFiles& Files() {
  static TBenchFiles files;
  return files;
}

TOwnedFreim<TAISourceAdo> OpenStore(TLayout ALayout) {
  auto store = TAIFreim::CreateOwned<TAISourceAdo>(Utf8ToWide(Files().Store(ALayout)), nullptr);
  store->Module->DataBasePath = Files().Folder();
  store->Module->DllPath = ExecutableFolder() + u"../Modules/";
  store->Initialize();
  if (!store->FreimsTable || !store->FreimsTable->Active()) throw std::runtime_error("store not ready");
  return store;
}

std::array<TOwnedFreim<TAISourceAdo>, 2>& Stores() {
  static std::array<TOwnedFreim<TAISourceAdo>, 2> stores = {OpenStore(KeyOnly), OpenStore(RowKey)};
  return stores;
}

// The C API side: the same file layout, journal mode and synchronous level.
struct TRaw {
  explicit TRaw(TLayout ALayout) {
    Check(sqlite3_open_v2(Files().Raw(ALayout).c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr), Db);
    Check(sqlite3_exec(Db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr), Db);
    Check(sqlite3_prepare_v2(Db,
                             "INSERT INTO Freims (Id, Typ, ConnectCount, DataSize, DTCreate) VALUES (?, ?, ?, ?, ?)",
                             -1, &Insert, nullptr),
          Db);
    Check(sqlite3_prepare_v2(Db, "SELECT Id, Typ, DataSize, ConnectCount, DTCreate FROM Freims WHERE Id = ?", -1,
                             &Select, nullptr),
          Db);
  }
  sqlite3* Db = nullptr;
  sqlite3_stmt* Insert = nullptr;
  sqlite3_stmt* Select = nullptr;
  int64_t NextId = FirstStoredId + StoredFrames;
};

TRaw& Raw(TLayout ALayout) {
  static std::array<TRaw, 2> raw = {TRaw(KeyOnly), TRaw(RowKey)};
  return raw[ALayout];
}

std::uniform_int_distribution<int64_t> StoredIds() {
  return std::uniform_int_distribution<int64_t>(FirstStoredId, FirstStoredId + StoredFrames - 1);
}

void NewFreim(benchmark::State& AState, TLayout ALayout) {
  auto& store = Stores()[ALayout];
  for (auto _ : AState) {
    if (store->NewFreim(0, 1) == 0) AState.SkipWithError("NewFreim failed");
  }
}

void SQLiteInsert(benchmark::State& AState, TLayout ALayout) {
  TRaw& raw = Raw(ALayout);
  for (auto _ : AState) {
    sqlite3_bind_int64(raw.Insert, 1, raw.NextId++);
    sqlite3_bind_int64(raw.Insert, 2, 1);
    sqlite3_bind_int64(raw.Insert, 3, 0);
    sqlite3_bind_int64(raw.Insert, 4, 0);
    sqlite3_bind_double(raw.Insert, 5, Now());
    if (sqlite3_step(raw.Insert) != SQLITE_DONE) AState.SkipWithError("insert failed");
    sqlite3_reset(raw.Insert);
  }
}

void LoadFreim(benchmark::State& AState, TLayout ALayout) {
  auto& store = Stores()[ALayout];
  std::mt19937 random(1);
  auto ids = StoredIds();
  for (auto _ : AState) {
    TComPtr<IAIFreim> freim = store->LoadFreim(ids(random));
    if (!freim) AState.SkipWithError("LoadFreim found nothing");
    benchmark::DoNotOptimize(freim.Get());
  }
}

void SQLiteLookup(benchmark::State& AState, TLayout ALayout) {
  TRaw& raw = Raw(ALayout);
  std::mt19937 random(1);
  auto ids = StoredIds();
  for (auto _ : AState) {
    sqlite3_bind_int64(raw.Select, 1, ids(random));
    if (sqlite3_step(raw.Select) != SQLITE_ROW) AState.SkipWithError("look-up found nothing");
    int64_t sum = 0;
    for (int i = 0; i < 4; ++i) sum += sqlite3_column_int64(raw.Select, i);
    benchmark::DoNotOptimize(sum + sqlite3_column_double(raw.Select, 4));
    sqlite3_reset(raw.Select);
  }
}

const std::vector<std::pair<const char*, void (*)(benchmark::State&, TLayout)>> Operations = {
    {"NewFreim", NewFreim}, {"SQLiteInsert", SQLiteInsert}, {"LoadFreim", LoadFreim}, {"SQLiteLookup", SQLiteLookup}};

std::string BenchmarkName(const char* AOperation, TLayout ALayout) {
  return std::string(AOperation) + "/" + LayoutNames[ALayout];
}

void RegisterAll() {
  for (const auto& [name, operation] : Operations)
    for (TLayout layout : Layouts)
      benchmark::RegisterBenchmark(BenchmarkName(name, layout).c_str(), operation, layout)
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(0.2)
          ->Repetitions(Repetitions)
          ->ComputeStatistics("min", [](const std::vector<double>& AValues) {
            return *std::min_element(AValues.begin(), AValues.end());
          })
          ->ReportAggregatesOnly(true);
}

// Keeps the min and median of the processor time per operation (microseconds);
// on a shared machine the wall-clock time mostly measures the neighbours.
class TLayoutReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& AReports) override {
    for (const Run& run : AReports)
      if (run.run_type == Run::RT_Aggregate && (run.aggregate_name == "min" || run.aggregate_name == "median"))
        FCpuTime[run.run_name.function_name][run.aggregate_name] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(AReports);
  }

  void PrintSummary() {
    std::printf("\nprocessor time per operation in microseconds, min / median of %d repetitions:\n", Repetitions);
    std::printf("%-14s %21s %21s %24s\n", "", "key-only", "row-key", "row-key / key-only");
    for (const auto& [name, operation] : Operations) {
      auto& keyOnly = FCpuTime[BenchmarkName(name, KeyOnly)];
      auto& rowKey = FCpuTime[BenchmarkName(name, RowKey)];
      if (keyOnly["median"] <= 0 || rowKey["median"] <= 0) continue;
      std::printf("%-14s %10.2f / %8.2f %10.2f / %8.2f %11.2f / %10.2f\n", name, keyOnly["min"],
                  keyOnly["median"], rowKey["min"], rowKey["median"], rowKey["min"] / keyOnly["min"],
                  rowKey["median"] / keyOnly["median"]);
    }
    for (TLayout layout : Layouts) {
      const double insert = Ratio("SQLiteInsert", "NewFreim", layout);
      const double lookup = Ratio("SQLiteLookup", "LoadFreim", layout);
      if (insert > 0 && lookup > 0)
        std::printf("%s: store / C API speed (medians): NewFreim %.2f, LoadFreim %.2f\n", LayoutNames[layout], insert,
                    lookup);
    }
  }

 private:
  double Ratio(const char* ANumerator, const char* ADenominator, TLayout ALayout) {
    const double denominator = FCpuTime[BenchmarkName(ADenominator, ALayout)]["median"];
    return denominator > 0 ? FCpuTime[BenchmarkName(ANumerator, ALayout)]["median"] / denominator : 0;
  }
  std::map<std::string, std::map<std::string, double>> FCpuTime;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  RegisterAll();
  TLayoutReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  for (auto& store : Stores()) store.reset();
  benchmark::Shutdown();
  return 0;
}
