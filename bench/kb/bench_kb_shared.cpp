// One knowledge base shared by 1, 2, 4 and 8 processes at once, each storing
// frames with identifiers taken by the database and loading each back: on a
// PostgreSQL server (started for the run, on a Unix socket in a temporary
// folder) against the same processes on one SQLite file. Prints frames per
// second (wall time of the busy phase, all processes released together; the
// median of the rounds, file and server interleaved) and checks that no
// frame was lost (reported stored, not found) or duplicated (one identifier
// handed to two processes).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "Vorn_AI_Source_Ado.h"
#include "db/AdoTestFiles.h"
#include "db/ServerDatabase.h"
#include "unKbFiles.h"
#include "unKbWorkgroup.h"

namespace {

constexpr int FramesPerProcess = 300;
constexpr int Rounds = 3;
constexpr int ProcessCounts[] = {1, 2, 4, 8};

struct TOutcome {
  double FramesPerSecond = 0;
  size_t Lost = 0, Duplicated = 0, Refused = 0;
  size_t Handed = 0;  // distinct identifiers handed out

  // AStored: the frames the base holds from this round.
  void Count(size_t AStored) { Lost = Handed > AStored ? Handed - AStored : 0; }
};

// The run's server, stopped when the benchmark ends.
class TBenchServer {
 public:
  TBenchServer() : FFolder(FTemp.File("server")) {
    if (std::system(("bash " VX_SOURCE_DIR "/scripts/test-postgres.sh start " + FFolder).c_str()) != 0)
      throw std::runtime_error("the PostgreSQL server did not start");
    // The tests' helpers find the server's address in the start's folder.
    setenv("VX_TEST_POSTGRES", FFolder.c_str(), 1);
  }
  ~TBenchServer() {
    if (std::system(("bash " VX_SOURCE_DIR "/scripts/test-postgres.sh stop " + FFolder).c_str()) != 0)
      std::fprintf(stderr, "the PostgreSQL server did not stop\n");
  }

 private:
  TTempFolder FTemp;
  std::string FFolder;
};

// The two pipes of a round: children say they are ready, the parent says go.
struct TRoundPipes {
  TRoundPipes() {
    if (pipe(Ready) != 0 || pipe(Start) != 0) throw std::runtime_error("pipe failed");
  }
  ~TRoundPipes() {
    for (int fd : {Ready[0], Ready[1], Start[0], Start[1]}) close(fd);
  }
  int Ready[2];
  int Start[2];
};

// In a child: initializes its store, says so, waits for the start, stores
// and loads its frames, writes the identifiers it was given to AOut, one a
// line; 0 for "refused" (not stored).
int StoreAndLoad(const WideString& ABase, const TTempFolder& AFolder, const TRoundPipes& APipes,
                 const std::string& AOut) {
  TOwnedFreim<TAISourceAdo> store = TAIFreim::CreateOwned<TAISourceAdo>(ABase, TAddToLog());
  store->Module->DataBasePath = AFolder.WideFolder();
  store->Module->DllPath = ExecutableFolder() + u"../Modules/";
  store->Initialize();
  char go = 'r';
  if (write(APipes.Ready[1], &go, 1) != 1 || read(APipes.Start[0], &go, 1) != 1) return 2;
  std::ofstream out(AOut);
  for (int i = 0; i < FramesPerProcess; ++i) {
    const int64_t id = store->NewFreim(0, 4000 + getpid() % 1000);
    out << (id != 0 && store->LoadFreim(id) ? id : 0) << '\n';
  }
  return 0;
}

TOutcome Run(const WideString& ABase, const TTempFolder& AFolder, int AProcesses) {
  const TRoundPipes pipes;
  std::vector<std::unique_ptr<TChildProcess>> children;
  for (int i = 0; i < AProcesses; ++i) {
    const std::string out = AFolder.File("ids-" + std::to_string(i));
    children.push_back(std::make_unique<TChildProcess>([&, out] { return StoreAndLoad(ABase, AFolder, pipes, out); }));
  }
  std::string signals(static_cast<size_t>(AProcesses), ' ');
  for (size_t got = 0; got < signals.size();) {
    const ssize_t n = read(pipes.Ready[0], signals.data() + got, signals.size() - got);
    if (n <= 0) throw std::runtime_error("a process did not start");
    got += static_cast<size_t>(n);
  }
  const auto begin = std::chrono::steady_clock::now();
  if (write(pipes.Start[1], signals.data(), signals.size()) != static_cast<ssize_t>(signals.size()))
    throw std::runtime_error("write failed");
  for (auto& child : children)
    if (child->Wait(std::chrono::minutes(2)) != 0) throw std::runtime_error("a process failed");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  TOutcome outcome;
  std::multiset<int64_t> handed;
  for (int i = 0; i < AProcesses; ++i) {
    std::ifstream in(AFolder.File("ids-" + std::to_string(i)));
    for (int64_t id = 0; in >> id;) {
      if (id == 0)
        ++outcome.Refused;
      else
        handed.insert(id);
    }
  }
  for (auto it = handed.begin(); it != handed.end(); it = handed.upper_bound(*it)) {
    outcome.Duplicated += handed.count(*it) - 1;
    ++outcome.Handed;
  }
  outcome.FramesPerSecond = static_cast<double>(handed.size()) / seconds;
  return outcome;
}

// A fresh base: a file, or a database on the server.
TOutcome RunOnFile(int AProcesses) {
  TTempFolder folder;
  CreateDescriptionDatabase(folder.WideFile("descr_db.mdb"));
  CreateWorkgroupFile(folder.WideFile("tuvek.mdw"), DataBasePasswordDefault);
  CreateDataDatabase(folder.WideFile("kb.mdb"));
  TOutcome outcome = Run(folder.WideFile("kb.mdb"), folder, AProcesses);
  const size_t stored =
      std::stoul(QueryText(folder.File("kb.mdb"), "SELECT count(*) FROM \"Freims\" WHERE \"Id\" >= 1024"));
  outcome.Count(stored);
  return outcome;
}

TOutcome RunOnServer(int AProcesses) {
  TTempFolder folder;
  CreateDescriptionDatabase(folder.WideFile("descr_db.mdb"));
  CreateWorkgroupFile(folder.WideFile("tuvek.mdw"), DataBasePasswordDefault);
  const TServerDatabase base;
  TOutcome outcome = Run(base.Uri(), folder, AProcesses);
  const size_t stored = std::stoul(base.Query("SELECT count(*) FROM \"Freims\" WHERE \"Id\" >= 1024"));
  outcome.Count(stored);
  return outcome;
}

double Median(std::vector<double> AValues) {
  std::sort(AValues.begin(), AValues.end());
  return AValues[AValues.size() / 2];
}

}  // namespace

int main() try {
  const TBenchServer server;
  std::printf(
      "processes\tfile frames/s\tserver frames/s\tratio (min)\tfile lost/dup/refused\tserver lost/dup/refused\n");
  for (const int processes : ProcessCounts) {
    std::vector<double> file, onServer, ratios;
    TOutcome fileSum, serverSum;
    for (int round = 0; round < Rounds; ++round) {
      const TOutcome f = RunOnFile(processes), s = RunOnServer(processes);
      file.push_back(f.FramesPerSecond);
      onServer.push_back(s.FramesPerSecond);
      ratios.push_back(s.FramesPerSecond / f.FramesPerSecond);
      for (auto [sum, one] : {std::pair{&fileSum, &f}, std::pair{&serverSum, &s}}) {
        sum->Lost += one->Lost;
        sum->Duplicated += one->Duplicated;
        sum->Refused += one->Refused;
      }
    }
    std::printf("%d\t%.0f\t%.0f\t%.2f (%.2f)\t%zu/%zu/%zu\t%zu/%zu/%zu\n", processes, Median(file), Median(onServer),
                Median(ratios), *std::min_element(ratios.begin(), ratios.end()), fileSum.Lost, fileSum.Duplicated,
                fileSum.Refused, serverSum.Lost, serverSum.Duplicated, serverSum.Refused);
    std::printf(
        "BENCH-ROW\tkb shared by %d process(es): frames stored+loaded/s, server vs file\t%.0f /s\t%.0f /s\t"
        "%.2f (min %.2f)\tlost = duplicated = 0 (%zu, %zu)\n",
        processes, Median(onServer), Median(file), Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
        serverSum.Lost + fileSum.Lost, serverSum.Duplicated + fileSum.Duplicated);
  }
  return 0;
} catch (const std::exception& AError) {
  // Caught so that the server is stopped on the way out.
  std::fprintf(stderr, "%s\n", AError.what());
  return 1;
}
