// Reading a configuration file the whole way a user waits for it (read the
// file, convert its code page, join its lines, build the tree, destroy the
// tree) against pugixml's load_file and destroying its document, on the same
// file in the same run, interleaved; growth from 1 MB to 10 MB; the speed of
// GetXml; a frame's content, read and written, against pugixml doing the same;
// and shapes that once made reading quadratic.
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
  root.SetNodeName(u"Config");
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

void PrintRowMicro(const char* APath, const TPairs& APairs, const char* ATarget) {
  std::printf("BENCH-ROW\t%s\t%.2f us\t%.2f us\t%.2f (min %.2f)\t%s\n", APath, Median(APairs.Ours) * 1e6,
              Median(APairs.Anchor) * 1e6, Median(APairs.Ratios),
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

// A frame's content as the knowledge base keeps it: a few hundred bytes.
constexpr char16_t FrameText[] =
    u"<Freim><Id>-12345</Id><DateTimeCreate>46000.5</DateTimeCreate><Type>81</Type><Connects><Connect>"
    u"<IdFreim>-7</IdFreim></Connect><Connect><IdFreim>-8</IdFreim></Connect></Connects><Description>"
    u"</Description><Name>кошка</Name><Title></Title><Values><Key>c:ru:кошка</Key><Lang>ru</Lang>"
    u"</Values></Freim>";

// What a frame takes from its content, so that neither side can skip work.
struct TFrameValues {
  int64_t Id = 0;
  double Created = 0;
  int32_t Type = 0;
  int64_t Links = 0;
  size_t TextSize = 0;
};

// Parse, read every value as a frame does, destroy.
void ReadFrameOurs(std::u16string_view AText, TFrameValues& AValues) {
  TVornXmlNode1 element(nullptr);
  element.ParseElement(AText);
  element.ReadInt64(u"Id", AValues.Id);
  element.ReadFloat(u"DateTimeCreate", AValues.Created);
  element.ReadInteger(u"Type", AValues.Type);
  if (TVornXmlNode1* links = element.FindChild(u"Connects"))
    for (int32_t i = 0; i < links->ChildCount(); ++i) {
      int64_t id = 0;
      if (links->Children.GetItem(i)->ReadInt64(u"IdFreim", id)) AValues.Links += id;
    }
  WideString text;
  for (const char16_t* name : {u"Description", u"Name", u"Title"})
    if (element.ReadString(name, text)) AValues.TextSize += text.size();
  if (TVornXmlNode1* values = element.FindChild(u"Values"))
    for (int32_t i = 0; i < values->ChildCount(); ++i) {
      WideString name;
      values->Children.GetItem(i)->GetNodeName(&name);
      if (values->ReadString(name, text)) AValues.TextSize += name.size() + text.size();
    }
}

void ReadFramePugi(const std::string& AText, TFrameValues& AValues) {
  pugi::xml_document document;
  document.load_buffer(AText.data(), AText.size(), pugi::parse_default, pugi::encoding_utf8);
  const pugi::xml_node element = document.child("Freim");
  AValues.Id += element.child("Id").text().as_llong();
  AValues.Created += element.child("DateTimeCreate").text().as_double();
  AValues.Type += element.child("Type").text().as_int();
  for (const pugi::xml_node link : element.child("Connects").children("Connect"))
    AValues.Links += link.child("IdFreim").text().as_llong();
  for (const char* name : {"Description", "Name", "Title"})
    AValues.TextSize += std::string(element.child(name).text().get()).size();
  for (const pugi::xml_node value : element.child("Values").children())
    AValues.TextSize += std::string(value.name()).size() + std::string(value.text().get()).size();
}

// Build the same content from values and write it compactly.
size_t WriteFrameOurs() {
  TVornXmlNode1 element(nullptr);
  element.SetNodeName(u"Freim");
  element.WriteInt64(u"Id", -12345);
  element.WriteDateTime(u"DateTimeCreate", 46000.5);
  element.WriteInteger(u"Type", 81);
  TVornXmlNode1* links = element.GetChild(u"Connects");
  for (int64_t id : {-7, -8}) links->AddChild(u"Connect")->WriteLargeInt(u"IdFreim", id);
  element.WriteString(u"Description", u"");
  element.WriteString(u"Name", u"кошка");
  element.WriteString(u"Title", u"");
  TVornXmlNode1* values = element.GetChild(u"Values");
  values->WriteString(u"Key", u"c:ru:кошка");
  values->WriteString(u"Lang", u"ru");
  return element.GetXml().size();
}

struct TStringWriter : pugi::xml_writer {
  std::string Text;
  void write(const void* AData, size_t ASize) override { Text.append(static_cast<const char*>(AData), ASize); }
};

size_t WriteFramePugi() {
  pugi::xml_document document;
  pugi::xml_node element = document.append_child("Freim");
  element.append_child("Id").text().set(-12345LL);
  element.append_child("DateTimeCreate").text().set(46000.5);
  element.append_child("Type").text().set(81);
  pugi::xml_node links = element.append_child("Connects");
  for (long long id : {-7LL, -8LL}) links.append_child("Connect").append_child("IdFreim").text().set(id);
  element.append_child("Description").text().set("");
  element.append_child("Name").text().set(reinterpret_cast<const char*>(u8"кошка"));
  element.append_child("Title").text().set("");
  pugi::xml_node values = element.append_child("Values");
  values.append_child("Key").text().set(reinterpret_cast<const char*>(u8"c:ru:кошка"));
  values.append_child("Lang").text().set("ru");
  TStringWriter writer;
  document.save(writer, "", pugi::format_raw | pugi::format_no_declaration);
  return writer.Text.size();
}

// A frame takes microseconds: each sample is a batch, timed as a whole.
template <class F>
double BatchSeconds(F&& AOnce) {
  constexpr int Batch = 2000;
  const double start = ThreadSeconds();
  for (int i = 0; i < Batch; ++i) AOnce();
  return (ThreadSeconds() - start) / Batch;
}

void CompareFrames() {
  const std::u16string_view text = FrameText;
  const std::string utf8 = WideToUtf8(text);
  TFrameValues ours, pugi;
  ReadFrameOurs(text, ours);
  ReadFramePugi(utf8, pugi);
  if (ours.Id != pugi.Id || ours.Type != pugi.Type || ours.Links != pugi.Links)
    throw std::runtime_error("the frame readers disagree");
  size_t written = 0;
  TPairs reads, writes;
  for (int round = 0; round < 20; ++round) {
    reads.Take(1, [&] { return BatchSeconds([&] { ReadFrameOurs(text, ours); }); },
               [&] { return BatchSeconds([&] { ReadFramePugi(utf8, pugi); }); });
    writes.Take(1, [&] { return BatchSeconds([&] { written += WriteFrameOurs(); }); },
                [&] { return BatchSeconds([&] { written += WriteFramePugi(); }); });
  }
  PrintRowMicro("XML: a frame's content (300 bytes): parse + read its values + destroy, against pugixml", reads,
                "<= 2");
  PrintRowMicro("XML: a frame's content: build from values + write, against pugixml", writes, "<= 2");
  std::printf("(%zu characters written, %lld checked)\n", written, static_cast<long long>(ours.Links + pugi.Links));
}

void BM_GetXml(benchmark::State& AState) {
  TVornXmlNode1 root(nullptr);
  root.SetNodeName(u"Config");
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
  CompareFrames();
  return 0;
}
