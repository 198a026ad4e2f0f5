// Reading a configuration file the whole way a user waits for it (read the
// file, convert its code page, join its lines, build the tree, destroy the
// tree) against pugixml's load_file and destroying its document, on the same
// file in the same run, interleaved; growth from 1 MB to 10 MB; the speed of
// GetXml; and shapes that once made reading quadratic.
//
// The machines this runs on are shared, so every figure is this thread's CPU
// time, and the ratios are medians (and minima) of pairs taken back to back.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "unXml.h"

namespace {

constexpr size_t MB = 1024 * 1024;

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One section of settings: elements with text two to four levels deep, a
// few attributes, Cyrillic and escaped texts, as the program's own files.
void AddSection(TVornXmlNode1& ARoot, int ASection) {
  const WideString n = IntToWide(ASection);
  TVornXmlNode1& section = *ARoot.AddChild(u"Section");
  section.SetAttribute(u"name", u"Section" + n);
  section.SetAttribute(u"id", n);
  section.SetAttribute(u"enabled", u"True");
  section.WriteInteger(u"Left", ASection % 1000);
  section.WriteInteger(u"Top", 120);
  section.WriteString(u"Caption", u"Окно <" + n + u"> настройки");
  for (int item = 0; item < 4; ++item) {
    const WideString m = IntToWide(item);
    TVornXmlNode1& entry = *section.AddChild(u"Item");
    entry.SetAttribute(u"key", u"k" + m);
    entry.SetAttribute(u"type", u"string");
    entry.WriteString(u"Value", u"Значение " + m + u" of " + n);
    TVornXmlNode1& options = *entry.AddChild(u"Options");
    options.WriteBool(u"Flag", false);
    options.WriteInteger(u"Count", item);
  }
}

// A file of about ASize bytes laid out as SaveToFile lays it out (indented,
// CR LF), under the standard declaration, which both readers take.
std::string ConfigFile(const TTempFolder& AFolder, size_t ASize) {
  TVornXmlNode1 root(nullptr);
  root.Name = u"Config";
  WideString body;
  for (int section = 0; body.size() < ASize; section += 64) {
    for (int i = 0; i < 64; ++i) AddSection(root, section + i);
    body = root.GetXmlIndented(u"");
  }
  const std::string path = AFolder.File("Config" + std::to_string(ASize / MB) + "MB.config");
  WriteBytes(path, "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n" + WideToAnsi(body));
  return path;
}

// The whole path, from nothing to nothing again, in this thread's CPU time.
double OursSeconds(const std::string& APath) {
  const WideString name = Utf8ToWide(APath);
  const double start = ThreadSeconds();
  auto document = std::make_unique<TVornXmlDocument1>(WideString(), nullptr);
  const bool read = document->LoadFromFile(name);
  document.reset();
  const double seconds = ThreadSeconds() - start;
  if (!read) throw std::runtime_error("LoadFromFile failed on " + APath);
  return seconds;
}

double PugiSeconds(const std::string& APath) {
  const double start = ThreadSeconds();
  auto document = std::make_unique<pugi::xml_document>();
  const bool read = document->load_file(APath.c_str());
  document.reset();
  const double seconds = ThreadSeconds() - start;
  if (!read) throw std::runtime_error("pugixml failed on " + APath);
  return seconds;
}

double Median(std::vector<double> AValues) {
  std::sort(AValues.begin(), AValues.end());
  const size_t half = AValues.size() / 2;
  return AValues.size() % 2 ? AValues[half] : (AValues[half - 1] + AValues[half]) / 2;
}

// Times of two sides taken in pairs, the order swapped every pair.
struct TPairs {
  std::vector<double> Ours, Anchor, Ratios;

  template <class TOurs, class TAnchor>
  void Take(int ACount, TOurs&& AOurs, TAnchor&& AAnchor) {
    for (int i = 0; i < ACount; ++i) {
      double ours = 0, anchor = 0;
      if (i % 2) {
        ours = AOurs();
        anchor = AAnchor();
      } else {
        anchor = AAnchor();
        ours = AOurs();
      }
      Ours.push_back(ours);
      Anchor.push_back(anchor);
      Ratios.push_back(ours / anchor);
    }
  }
};

void PrintRow(const char* APath, const TPairs& APairs, const char* ATarget) {
  std::printf("BENCH-ROW\t%s\t%.2f ms\t%.2f ms\t%.2f (min %.2f)\t%s\n", APath, Median(APairs.Ours) * 1e3,
              Median(APairs.Anchor) * 1e3, Median(APairs.Ratios),
              *std::min_element(APairs.Ratios.begin(), APairs.Ratios.end()), ATarget);
}

// The first rounds are taken up by the heap growing (page faults are dear
// in a virtual machine); they are run and not counted.
void CompareWholeReads() {
  const TTempFolder folder;
  const std::string small = ConfigFile(folder, MB);
  const std::string large = ConfigFile(folder, 10 * MB);
  for (int i = 0; i < 3; ++i) {
    OursSeconds(large);
    PugiSeconds(large);
  }
  TPairs againstPugi, growth, againstPugiLarge;
  for (int round = 0; round < 5; ++round) {
    againstPugi.Take(8, [&] { return OursSeconds(small); }, [&] { return PugiSeconds(small); });
    growth.Take(2, [&] { return OursSeconds(large); }, [&] { return OursSeconds(small); });
    againstPugiLarge.Take(2, [&] { return OursSeconds(large); }, [&] { return PugiSeconds(large); });
  }
  PrintRow("XML: whole reading path of a 1 MB configuration file, against pugixml load_file + destroy", againstPugi,
           "<= 2");
  PrintRow("XML: whole reading path, 10 MB against 1 MB", growth, "<= 11");
  std::printf("Not targets: 10 MB against pugixml %.2f (min %.2f); pugixml's own 10 MB against 1 MB %.2f\n",
              Median(againstPugiLarge.Ratios),
              *std::min_element(againstPugiLarge.Ratios.begin(), againstPugiLarge.Ratios.end()),
              Median(againstPugiLarge.Anchor) / Median(againstPugi.Anchor));
}

void BM_GetXml(benchmark::State& AState) {
  TVornXmlNode1 root(nullptr);
  root.Name = u"Config";
  for (int section = 0; section < 1700; ++section) AddSection(root, section);
  size_t written = 0;
  for (auto _ : AState) {
    const double start = ThreadSeconds();
    const WideString xml = root.GetXmlIndented(u"");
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
  const auto count = [&](TLogGroupMessage, TLogTypeMessage, const AnsiString&, const TVarRecs&) {
    ++messages;
    return true;
  };
  for (auto _ : AState) {
    const double start = ThreadSeconds();
    auto document = std::make_unique<TVornXmlDocument1>(WideString(), count);
    document->LoadXml(text);
    document.reset();
    AState.SetIterationTime(ThreadSeconds() - start);
  }
  AState.counters["messages"] = static_cast<double>(messages) / static_cast<double>(AState.iterations());
}

BENCHMARK_CAPTURE(BM_LoadShape, ManyAttributes, ManyAttributesText)
    ->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_LoadShape, NestedErrors, NestedErrorsText)
    ->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_GetXml)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CompareWholeReads();
  return 0;
}
