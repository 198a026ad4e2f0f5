// Lines per second of the log file writer against the bare cost of the same
// file work done directly: open for append, size look-up, one write, close.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "unLogFile.h"
#include "TempFolder.h"
#include "unPaths.h"

namespace {

const AnsiString LineText = "Gen: Добавлено новое сообщение \"hello\""_ansi;

TTempFolder& Folder() {
  static TTempFolder folder;
  return folder;
}

void BM_WriteLogFile(benchmark::State& AState) {
  const WideString fileName = FromSysPath((Folder() / "writer.log").string());
  for (auto _ : AState)
    if (!WriteLogFile(ltInformation, LineText, fileName, WideString(), WideString())) AState.SkipWithError("write failed");
  AState.SetItemsProcessed(AState.iterations());
}

void BM_BarePosix(benchmark::State& AState) {
  const std::string fileName = (Folder() / "bare.log").string();
  // The line as the writer would write it: stamp, type word, text, CR LF.
  const std::string line = "2026.01.01 00:00:00:000 INFO    " + LineText + "\r\n";
  for (auto _ : AState) {
    const int file = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    struct stat st {};
    ::fstat(file, &st);
    benchmark::DoNotOptimize(st.st_size);
    if (::write(file, line.data(), line.size()) != static_cast<ssize_t>(line.size())) AState.SkipWithError("write failed");
    ::close(file);
  }
  AState.SetItemsProcessed(AState.iterations());
}

void BM_LogFileTextAddToLog(benchmark::State& AState) {
  TLogFileText output(FromSysPath((Folder() / "output.log").string()));
  for (auto _ : AState) output.AddToLog(lgGeneral, ltInformation, "Добавлено новое сообщение \"%s\""_ansi, {"hello"});
  AState.SetItemsProcessed(AState.iterations());
}

// File work waits on the disk: real time is what a caller feels. Repeated
// and interleaved, so that a busy moment of the machine hits both alike.
BENCHMARK(BM_WriteLogFile)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_BarePosix)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_LogFileTextAddToLog)->UseRealTime()->Repetitions(5);

// Keeps each benchmark's rate so that the ratio can be printed at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& ARuns) override {
    ConsoleReporter::ReportRuns(ARuns);
    for (const Run& run : ARuns) {
      const auto items = run.counters.find("items_per_second");
      if (items != run.counters.end() && run.aggregate_name == "median")
        Rates[run.run_name.function_name] = items->second;
    }
  }
  std::map<std::string, double> Rates;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double writer = reporter.Rates["BM_WriteLogFile"], bare = reporter.Rates["BM_BarePosix"];
  if (writer > 0 && bare > 0)
      std::printf("median: WriteLogFile %.0f lines/s, bare POSIX %.0f lines/s, ratio %.2f (target at least 0.80)\n", writer,
                bare, writer / bare);
  benchmark::Shutdown();
  return 0;
}
