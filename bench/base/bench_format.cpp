// Number texts on the hot paths: Format of a log line with numbers, and the
// general form that WriteFloat and FloatToStr write, for values with and
// without exact ties.
#include <benchmark/benchmark.h>

#include "unFormat.h"

namespace {

const double Values[] = {3.14159, 0.125, 1234567890123.125, 38692.5847, 0.1, 2.5, 1e20, 1.5e-7};

void BM_FormatLogLine(benchmark::State& AState) {
  const TFormatSettings settings;
  size_t i = 0;
  for (auto _ : AState) {
    const double value = Values[i++ % std::size(Values)];
    benchmark::DoNotOptimize(
        Format("Frame Id=%d size=%.2f ratio=%g of %s", {42, value, value, "store"}, settings));
  }
}

void BM_FloatToStr(benchmark::State& AState) {
  const TFormatSettings settings;
  size_t i = 0;
  for (auto _ : AState) benchmark::DoNotOptimize(FloatToStr(Values[i++ % std::size(Values)], settings));
}

void BM_FormatFixed(benchmark::State& AState) {
  const TFormatSettings settings;
  size_t i = 0;
  for (auto _ : AState) benchmark::DoNotOptimize(Format("%.2f", {Values[i++ % std::size(Values)]}, settings));
}

BENCHMARK(BM_FormatLogLine);
BENCHMARK(BM_FloatToStr);
BENCHMARK(BM_FormatFixed);

}  // namespace

BENCHMARK_MAIN();
