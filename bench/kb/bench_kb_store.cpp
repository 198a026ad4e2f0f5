// The frame store against the SQLite C API doing the same work: NewFreim
// against a prepared insert, LoadFreim against a prepared point look-up, on
// stores of 100,000 frames in the same journal mode, in the same run. The
// ratios (store speed / C API speed) are printed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

#include "TempFolder.h"
#include "Vorn_AI_Source_Ado.h"
#include "unKbFiles.h"
#include "unKbWorkgroup.h"
#include "unPaths.h"

namespace {

constexpr int StoredFrames = 100000;
constexpr int FirstStoredId = 2000;

void Check(int ACode, sqlite3* ADatabase) {
  if (ACode != SQLITE_OK && ACode != SQLITE_DONE && ACode != SQLITE_ROW)
    throw std::runtime_error(sqlite3_errmsg(ADatabase));
}

// A folder with a knowledge base of StoredFrames frames ("store.mdb") and an
// identical copy for the C API ("raw.mdb").
class TBenchFiles {
 public:
  TBenchFiles() {
    CreateDataDatabase(FFolder.WideFile("store.mdb"));
    CreateDescriptionDatabase(FFolder.WideFile("descr_db.mdb"));
    CreateWorkgroupFile(FFolder.WideFile("tuvek.mdw"), DataBasePasswordDefault);
    Fill(File("store.mdb"));
    std::filesystem::copy_file(File("store.mdb"), File("raw.mdb"));
  }
  std::string File(const char* AName) const { return FFolder.File(AName); }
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

TOwnedFreim<TAISourceAdo>& Store() {
  static TOwnedFreim<TAISourceAdo> store = [] {
    auto result = TAIFreim::CreateOwned<TAISourceAdo>(Utf8ToWide(Files().File("store.mdb")), nullptr);
    result->Module->DataBasePath = Files().Folder();
    result->Module->DllPath = ExecutableFolder() + u"../Modules/";
    result->Initialize();
    if (!result->FreimsTable || !result->FreimsTable->Active()) throw std::runtime_error("store not ready");
    return result;
  }();
  return store;
}

// The C API side: the same file layout, journal mode and synchronous level.
struct TRaw {
  TRaw() {
    Check(sqlite3_open_v2(Files().File("raw.mdb").c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr), Db);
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

TRaw& Raw() {
  static TRaw raw;
  return raw;
}

void BM_NewFreim(benchmark::State& AState) {
  auto& store = Store();
  for (auto _ : AState) {
    if (store->NewFreim(0, 1) == 0) AState.SkipWithError("NewFreim failed");
  }
  AState.SetItemsProcessed(AState.iterations());
}

void BM_SQLiteInsert(benchmark::State& AState) {
  TRaw& raw = Raw();
  for (auto _ : AState) {
    sqlite3_bind_int64(raw.Insert, 1, raw.NextId++);
    sqlite3_bind_int64(raw.Insert, 2, 1);
    sqlite3_bind_int64(raw.Insert, 3, 0);
    sqlite3_bind_int64(raw.Insert, 4, 0);
    sqlite3_bind_double(raw.Insert, 5, Now());
    if (sqlite3_step(raw.Insert) != SQLITE_DONE) AState.SkipWithError("insert failed");
    sqlite3_reset(raw.Insert);
  }
  AState.SetItemsProcessed(AState.iterations());
}

void BM_LoadFreim(benchmark::State& AState) {
  auto& store = Store();
  std::mt19937 random(1);
  std::uniform_int_distribution<int64_t> ids(FirstStoredId, FirstStoredId + StoredFrames - 1);
  for (auto _ : AState) {
    TComPtr<IAIFreim> freim = store->LoadFreim(ids(random));
    if (!freim) AState.SkipWithError("LoadFreim found nothing");
    benchmark::DoNotOptimize(freim.Get());
  }
  AState.SetItemsProcessed(AState.iterations());
}

void BM_SQLiteLookup(benchmark::State& AState) {
  TRaw& raw = Raw();
  std::mt19937 random(1);
  std::uniform_int_distribution<int64_t> ids(FirstStoredId, FirstStoredId + StoredFrames - 1);
  for (auto _ : AState) {
    sqlite3_bind_int64(raw.Select, 1, ids(random));
    if (sqlite3_step(raw.Select) != SQLITE_ROW) AState.SkipWithError("look-up found nothing");
    int64_t sum = 0;
    for (int i = 0; i < 4; ++i) sum += sqlite3_column_int64(raw.Select, i);
    benchmark::DoNotOptimize(sum + sqlite3_column_double(raw.Select, 4));
    sqlite3_reset(raw.Select);
  }
  AState.SetItemsProcessed(AState.iterations());
}

BENCHMARK(BM_NewFreim)->MinTime(1.0);
BENCHMARK(BM_SQLiteInsert)->MinTime(1.0);
BENCHMARK(BM_LoadFreim)->MinTime(1.0);
BENCHMARK(BM_SQLiteLookup)->MinTime(1.0);

// Keeps the processor time per item of every run to print the ratios: on a
// shared machine the wall-clock time mostly measures the neighbours.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& AReports) override {
    for (const Run& run : AReports)
      if (run.iterations > 0) FSecondsPerItem[run.benchmark_name()] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(AReports);
  }
  void PrintRatio(const char* AStore, const char* ARaw) {
    if (!FSecondsPerItem.count(AStore) || !FSecondsPerItem.count(ARaw)) return;
    std::printf("%s / %s speed ratio (processor time): %.2f\n", AStore, ARaw, FSecondsPerItem[ARaw] / FSecondsPerItem[AStore]);
  }

 private:
  std::map<std::string, double> FSecondsPerItem;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("BM_NewFreim/min_time:1.000", "BM_SQLiteInsert/min_time:1.000");
  reporter.PrintRatio("BM_LoadFreim/min_time:1.000", "BM_SQLiteLookup/min_time:1.000");
  Store().reset();
  benchmark::Shutdown();
  return 0;
}
