// What a login and the database checks cost: the password hash of every
// connection, and the checks a frame store runs at each initialization.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "TempFolder.h"
#include "Vorn_AI_Source_Ado_Struct.h"
#include "unKbFiles.h"
#include "unKbWorkgroup.h"
#include "unPaths.h"

namespace {

class TScratch {
 public:
  TScratch() {
    CreateDataDatabase(File("data.mdb"));
    CreateDescriptionDatabase(File("descr_db.mdb"));
  }
  WideString File(const char* AName) const { return FFolder.WideFile(AName); }

 private:
  TTempFolder FFolder;
};

WideString Modules() { return ExecutableFolder() + u"../Modules/"; }

void BM_WorkgroupHash(benchmark::State& AState) {
  for (auto _ : AState) benchmark::DoNotOptimize(Pbkdf2Sha256("mabrutel", "0123456789abcdef", WorkgroupIterations));
}
BENCHMARK(BM_WorkgroupHash)->Unit(benchmark::kMillisecond);

void BM_CheckData(benchmark::State& AState) {
  const TScratch scratch;
  for (auto _ : AState)
    benchmark::DoNotOptimize(MSAccess_CheckData(Modules(), scratch.File("data.mdb"), SourceAdoStruct, {}));
}
BENCHMARK(BM_CheckData)->Unit(benchmark::kMillisecond);

// The five checks of the database module, in its order.
void BM_CheckDBAll(benchmark::State& AState) {
  const TScratch scratch;
  const WideString data = scratch.File("data.mdb");
  const WideString descr = scratch.File("descr_db.mdb");
  for (auto _ : AState) {
    bool passed = MSAccess_CheckUser(Modules(), descr, {});
    passed = MSAccess_CheckData(Modules(), descr, DescMainStruct, {}) && passed;
    passed = MSAccess_CheckUser(Modules(), data, {}) && passed;
    passed = MSAccess_CheckData(Modules(), data, SourceAdoStruct, {}) && passed;
    passed = MSAccess_CheckDescr(Modules(), descr, SourceAdoStruct, {}) && passed;
    if (!passed) AState.SkipWithError("a check failed");
  }
}
BENCHMARK(BM_CheckDBAll)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
