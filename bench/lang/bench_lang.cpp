// The language layer's costs, each on a row of its own: loading the
// dictionaries (time and resident memory), and reading one chat line
// (statements and questions of both languages, and a 10,000-character line
// that must cost nothing). CPU time, medians of repeated rounds.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PairedCpuRuns.h"
#include "unLineReader.h"

namespace {

const std::u16string_view Lines[] = {
    u"Кошка — это животное",     u"У белого медведя есть хвост",
    u"Пингвины не умеют летать", u"Является ли белый медведь хищником?",
    u"Что ты знаешь о кошках?",  u"Нет, кошка — не собака, а животное",
    u"A cat is an animal",       u"Cats don't have wings",
    u"Can polar bears swim?",    u"What do you know about cats?",
    u"SELECT * FROM Freims",     u"Привет!",
};

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void PrintRow(const char* APath, const std::string& AOurs, const char* ATarget) {
  std::printf("BENCH-ROW\t%s\t%s\t-\t-\t%s\n", APath, AOurs.c_str(), ATarget);
  std::fflush(stdout);
}

std::string Text(const char* AFormat, double AFirst, double ASecond = 0) {
  char text[128];
  std::snprintf(text, sizeof text, AFormat, AFirst, ASecond);
  return text;
}

void MeasureLoading() {
  const double before = ResidentMb();
  std::vector<double> costs;
  double grown = 0;
  for (int round = 0; round < 5; ++round) {
    const double start = ProcessCpuNs();
    auto reader = std::make_unique<TLineReader>();
    costs.push_back((ProcessCpuNs() - start) / 1e6);
    if (round == 0) grown = ResidentMb() - before;
  }
  PrintRow("language: dictionaries loaded (Hunspell ru_RU + en_US, Snowball), CPU; resident memory added",
           Text("%.1f ms; +%.1f MB", Median(costs), grown), "once, off the window thread");
}

void MeasureReading(const TLineReader& AReader) {
  std::vector<double> costs;
  for (int round = 0; round < 200; ++round) {
    const double start = ProcessCpuNs();
    for (std::u16string_view line : Lines) AReader.Read(line);
    costs.push_back((ProcessCpuNs() - start) / 1e3 / std::size(Lines));
  }
  PrintRow("language: one chat line read (words, lemmas, form), CPU per line, 12 lines ru/en",
           Text("%.1f us", Median(costs)), "-");

  const std::u16string huge(10000, u'я');
  std::vector<double> hugeCosts;
  for (int round = 0; round < 200; ++round) {
    const double start = ProcessCpuNs();
    AReader.Read(huge);
    hugeCosts.push_back((ProcessCpuNs() - start) / 1e3);
  }
  PrintRow("language: a 10,000-character line read (refused), CPU", Text("%.1f us", Median(hugeCosts)), "-");

  // The dearest line still read word by word: just under the length limit,
  // of forms that need the most dictionary look-ups.
  std::u16string longest;
  while (longest.size() < 990) longest += u"львами крыльями кошки ";
  std::vector<double> longestCosts;
  for (int round = 0; round < 50; ++round) {
    const double start = ProcessCpuNs();
    AReader.Read(longest);
    longestCosts.push_back((ProcessCpuNs() - start) / 1e3);
  }
  PrintRow("language: a 990-character line of words read, CPU", Text("%.1f us", Median(longestCosts)), "-");
}

}  // namespace

int main() {
  MeasureLoading();
  const TLineReader reader;
  MeasureReading(reader);
  return 0;
}
