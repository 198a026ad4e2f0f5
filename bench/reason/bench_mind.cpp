// The mind's costs as its base grows: a question, a question answered three
// is-a steps up, and a statement of a new fact, each in a base of 1,000 and
// one of 1,000,000 frames (filler frames, and in both the same knowledge
// taught through the mind). The two bases run in turns, in batches of lines
// read by the real reader, and are judged on CPU time per line: the rows
// give the cost at 1M against 1k, medians of the pairs.
#include <array>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "KbBases.h"
#include "PairedCpuRuns.h"
#include "unChatMind.h"
#include "unDateTime.h"
#include "unKbWorkgroup.h"

namespace {

constexpr int Repetitions = 31;
constexpr int Batch = 20;

// The knowledge both bases are taught; "городской воробей" can fly only
// through three is-a steps up to "птица".
const char16_t* const Taught[] = {
    u"Животное — живое существо", u"Птица — животное",          u"Певчая птица — птица",
    u"Воробей — певчая птица",    u"Городской воробей — воробей", u"Птицы умеют летать",
    u"Животные умеют дышать",     u"У птицы есть крылья",        u"У животного есть сердце",
};

// A word of no language for the Nth new subject: syllables ending in a
// consonant, so that no two share a stem.
WideString FreshWord(int AIndex) {
  static const char16_t* const syllables[] = {u"зар", u"бек", u"мил", u"тош", u"рун", u"лаф", u"нир", u"вуд"};
  WideString word;
  for (int i = 0; i < 4; ++i, AIndex /= 8) word += syllables[AIndex % 8];
  return word;
}

// A base with the mind that talks over it.
class TMindBase {
 public:
  TMindBase(const TTempFolder& AFolder, int AFrames, const TLineReader& AReader)
      : FBase(AFolder, AFrames), FStore(OpenStore(AFolder, FBase.File)), FMind(*FStore, AReader) {
    for (const char16_t* line : Taught) Expect(line, u"Понял");
  }

  // Says ALine and raises unless the reply holds AExpected.
  void Expect(const WideString& ALine, std::u16string_view AExpected) {
    const WideString reply = FMind.Answer(TChatLine{ALine, u"Иван", FClock});
    FClock += 1.0 / (24 * 60);
    if (reply.find(AExpected) == WideString::npos)
      throw std::runtime_error(WideToUtf8(ALine) + " got " + WideToUtf8(reply));
  }

  int Statements = 0;

 private:
  TBase FBase;
  TOwnedFreim<TAISourceAdo> FStore;
  TChatMind FMind;
  TDateTime FClock = Now();
};

struct TLineKind {
  const char* Name;
  std::function<void(TMindBase&)> Say;
};

// CPU microseconds per line of Batch lines of AKind.
double CpuUsPerLine(const TLineKind& AKind, TMindBase& ABase) {
  const double start = ProcessCpuNs();
  for (int i = 0; i < Batch; ++i) AKind.Say(ABase);
  return (ProcessCpuNs() - start) / 1e3 / Batch;
}

}  // namespace

int main() {
  TTempFolder folder;
  CreateDescriptionDatabase(folder.WideFile("descr_db.mdb"));
  CreateWorkgroupFile(folder.WideFile("tuvek.mdw"), DataBasePasswordDefault);
  const TLineReader reader;
  const double building = ProcessCpuNs();
  TMindBase small(folder, 1000, reader), large(folder, 1000000, reader);
  std::printf("bases built and taught in %.1f s of CPU\n", (ProcessCpuNs() - building) / 1e9);
  const std::vector<TLineKind> kinds = {
      {"a question (what is a sparrow)", [](TMindBase& B) { B.Expect(u"Что такое воробей?", u"птица"); }},
      {"a question answered 3 is-a steps up (can a city sparrow fly)",
       [](TMindBase& B) { B.Expect(u"Умеет ли городской воробей летать?", u"Да"); }},
      {"a statement of a new fact (<new word> is an animal)",
       [](TMindBase& B) { B.Expect(FreshWord(B.Statements++) + u" — животное", u"Понял"); }},
  };
  std::array<TMindBase*, 2> bases = {&small, &large};
  std::vector<TPairedCosts> growth(kinds.size());
  for (int repetition = 0; repetition < Repetitions; ++repetition)
    for (size_t k = 0; k < kinds.size(); ++k) {
      std::array<double, 2> costs{};
      for (size_t turn = 0; turn < bases.size(); ++turn) {
        const size_t size = (turn + repetition) % 2;
        costs[size] = CpuUsPerLine(kinds[k], *bases[size]);
      }
      growth[k].Add(costs[1], costs[0]);
    }
  for (size_t k = 0; k < kinds.size(); ++k)
    PrintBenchRow(std::string("mind: ") + kinds[k].Name + ", 1,000,000 frames against 1,000, CPU per line",
                  growth[k], "us", "<= 1.5");
  return 0;
}
