// Reading and writing configuration-shaped documents: LoadXml against
// pugixml parsing the same text into its DOM, growth from 1 MB to 10 MB,
// and the speed of GetXml. A summary of the ratios follows the table.
//
// The machines this runs on are often shared, so each iteration's time is
// the CPU time of this thread for the measured step alone (creating and
// destroying the documents is left out for both readers, including the
// heap's tidying up after them), and the ratios of the summary come from
// rounds in which the two readers run back to back.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "unXml.h"

namespace {

constexpr size_t MB = 1024 * 1024;

// Elements with text, two to four levels deep, a few attributes; the lines
// already joined, as LoadFromFile hands them to the reader.
const std::string& ConfigText(size_t ASize) {
  static std::map<size_t, std::string> texts;
  std::string& text = texts[ASize];
  if (!text.empty()) return text;
  text = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?><Config>";
  for (int section = 0; text.size() < ASize; ++section) {
    const std::string n = std::to_string(section);
    text += "<Section name=\"Section" + n + "\" id=\"" + n + "\" enabled=\"True\">";
    text += "<Left>" + std::to_string(section % 1000) + "</Left><Top>120</Top><Caption>Window &lt;" + n +
            "&gt; caption</Caption>";
    for (int item = 0; item < 4; ++item) {
      const std::string m = std::to_string(item);
      text += "<Item key=\"k" + m + "\" type=\"string\"><Value>Value number " + m + " of " + n +
              "</Value><Options><Flag>False</Flag><Count>" + m + "</Count></Options></Item>";
    }
    text += "</Section>";
  }
  text += "</Config>";
  return text;
}

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Takes one large block and gives it back: the heap then gathers up the
// small blocks a destroyed document left, a cost of destroying it.
void TidyHeap() {
  void* block = std::malloc(64 * 1024);
  benchmark::DoNotOptimize(block);
  std::free(block);
}

// Runs AStep once per iteration on a fresh object from AMake and records
// the thread time of AStep alone.
template <class TMake, class TStep>
void TimeSteps(benchmark::State& AState, TMake&& AMake, TStep&& AStep) {
  for (auto _ : AState) {
    auto subject = AMake();
    const double start = ThreadSeconds();
    const bool done = AStep(*subject);
    AState.SetIterationTime(ThreadSeconds() - start);
    if (!done) AState.SkipWithError("reading failed");
    subject.reset();
    TidyHeap();
  }
}

const WideString& ConfigWideText(size_t ASize) {
  static std::map<size_t, WideString> texts;
  WideString& text = texts[ASize];
  if (text.empty()) text = AnsiToWide(ConfigText(ASize));
  return text;
}

void BM_LoadXml(benchmark::State& AState) {
  const WideString& text = ConfigWideText(static_cast<size_t>(AState.range(0)) * MB);
  TimeSteps(
      AState, [] { return std::make_unique<TVornXmlDocument1>(WideString(), nullptr); },
      [&](TVornXmlDocument1& ADocument) { return ADocument.LoadXml(text); });
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * text.size()));
}

void BM_PugiXml(benchmark::State& AState) {
  const std::string& text = ConfigText(static_cast<size_t>(AState.range(0)) * MB);
  TimeSteps(
      AState, [] { return std::make_unique<pugi::xml_document>(); },
      [&](pugi::xml_document& ADocument) { return bool(ADocument.load_buffer(text.data(), text.size())); });
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * text.size()));
}

void BM_GetXml(benchmark::State& AState) {
  TVornXmlDocument1 document(WideString(), nullptr);
  document.LoadXml(ConfigWideText(static_cast<size_t>(AState.range(0)) * MB));
  size_t written = 0;
  for (auto _ : AState) {
    const double start = ThreadSeconds();
    const WideString xml = document.GetXml();
    AState.SetIterationTime(ThreadSeconds() - start);
    written = xml.size();
  }
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * written));
}

// Shapes that once made reading quadratic: one tag of many distinct
// attributes, and many nested elements each of which meets a "<" without a
// ">" (a message from each). Four times the size should take about four
// times as long.
WideString ManyAttributesText(int ACount) {
  WideString text = u"<Config><Item";
  for (int i = 0; i < ACount; ++i) text += u" a" + IntToWide(i) + u"=\"" + IntToWide(i) + u"\"";
  return text + u"/></Config>";
}

WideString NestedErrorsText(int ACount) {
  WideString text = u"<Config>";
  for (int i = 0; i < ACount; ++i) text += u"<a><b>1</b>";
  for (int i = 0; i < ACount; ++i) text += u"x< ";
  return text;
}

void BM_LoadShape(benchmark::State& AState, WideString (*AText)(int)) {
  const WideString text = AText(static_cast<int>(AState.range(0)));
  size_t messages = 0;
  TimeSteps(
      AState,
      [&] {
        return std::make_unique<TVornXmlDocument1>(
            WideString(), [&](TLogGroupMessage, TLogTypeMessage, const AnsiString&, const TVarRecs&) {
              ++messages;
              return true;
            });
      },
      [&](TVornXmlDocument1& ADocument) {
        ADocument.LoadXml(text);
        return true;
      });
  AState.counters["messages"] = static_cast<double>(messages) / static_cast<double>(AState.iterations());
}

BENCHMARK_CAPTURE(BM_LoadShape, ManyAttributes, ManyAttributesText)
    ->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_LoadShape, NestedErrors, NestedErrorsText)
    ->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LoadXml)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(5);
BENCHMARK(BM_PugiXml)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(5);
BENCHMARK(BM_GetXml)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(5);

// Keeps the time per iteration of every run for the summary.
class TSummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& ARuns) override {
    for (const Run& run : ARuns) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const std::string name = run.run_name.function_name + "/" + run.run_name.args;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      if (!Seconds.count(name) || seconds < Seconds[name]) Seconds[name] = seconds;
    }
    ConsoleReporter::ReportRuns(ARuns);
  }
  std::map<std::string, double> Seconds;  // best time per iteration of each benchmark
};

// The best times of both readers at both sizes over rounds in which all
// four run back to back, so that every ratio compares times taken under the
// same load of a shared machine. The first rounds are taken up by the heap
// growing (page faults are dear in a virtual machine): enough rounds are run
// for it to settle.
struct TBestTimes {
  double Ours[2] = {1e9, 1e9};  // 1 MB, 10 MB
  double Pugi[2] = {1e9, 1e9};
};

// Thread time of one read into a fresh document; the document is destroyed
// and the heap tidied afterwards, outside the time.
template <class TDocument, class TRead>
double TimeOneRead(TRead&& ARead) {
  auto document = std::make_unique<TDocument>();
  const double start = ThreadSeconds();
  ARead(*document);
  const double seconds = ThreadSeconds() - start;
  document.reset();
  TidyHeap();
  return seconds;
}

struct TOurDocument : TVornXmlDocument1 {
  TOurDocument() : TVornXmlDocument1(WideString(), nullptr) {}
};

TBestTimes BackToBackLoadTimes(int ARounds) {
  const size_t sizes[2] = {MB, 10 * MB};
  TBestTimes best;
  for (int round = 0; round < ARounds; ++round) {
    for (int i = 0; i < 2; ++i) {
      const std::string& narrow = ConfigText(sizes[i]);
      const WideString& wide = ConfigWideText(sizes[i]);
      best.Pugi[i] = std::min(best.Pugi[i], TimeOneRead<pugi::xml_document>([&](pugi::xml_document& ADocument) {
        ADocument.load_buffer(narrow.data(), narrow.size());
      }));
      best.Ours[i] = std::min(best.Ours[i],
                              TimeOneRead<TOurDocument>([&](TOurDocument& ADocument) { ADocument.LoadXml(wide); }));
    }
  }
  return best;
}

void PrintSummary(const TSummaryReporter& AReporter) {
  const auto time = [&](const std::string& AName) {
    const auto it = AReporter.Seconds.find(AName);
    return it == AReporter.Seconds.end() ? 0.0 : it->second;
  };
  if (time("BM_LoadXml/1") > 0 && time("BM_PugiXml/1") > 0) {
    const TBestTimes best = BackToBackLoadTimes(20);
    std::printf("Best of back-to-back rounds: LoadXml %.2f ms, pugixml %.2f ms (1 MB); %.1f ms, %.1f ms (10 MB)\n",
                best.Ours[0] * 1e3, best.Pugi[0] * 1e3, best.Ours[1] * 1e3, best.Pugi[1] * 1e3);
    std::printf("LoadXml / pugixml, 1 MB:   %.2f (target at most 3)\n", best.Ours[0] / best.Pugi[0]);
    std::printf("LoadXml / pugixml, 10 MB:  %.2f\n", best.Ours[1] / best.Pugi[1]);
    std::printf("LoadXml 10 MB / 1 MB:      %.2f (target at most 12)\n", best.Ours[1] / best.Ours[0]);
  }
  const double write1 = time("BM_GetXml/1");
  if (write1 > 0) {
    TVornXmlDocument1 document(WideString(), nullptr);
    document.LoadXml(ConfigWideText(MB));
    const double written = static_cast<double>(document.GetXml().size());
    std::printf("GetXml, 1 MB document:     %.1f MB/s of characters written\n", written / MB / write1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TSummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
