// Messages per second through the log service output to the real service,
// against the log file output, in the same run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <fstream>
#include <memory>
#include <thread>

#include <unistd.h>

#include "LogServiceHarness.h"
#include "unLogFile.h"
#include "unLogSystem.h"

namespace {

std::unique_ptr<TTempFolder> Folder;
qint64 ServicePid = 0, DaemonPid = 0;

// User and system time of a process, in clock ticks.
double CpuTicks(qint64 APid) {
  std::ifstream in("/proc/" + std::to_string(APid) + "/stat");
  std::string field;
  double ticks = 0;
  for (int i = 1; i <= 15 && in >> field; ++i)
    if (i >= 14) ticks += std::stod(field);
  return ticks;
}

// True once the file ends with the line of AText.
bool LogEndsWith(const std::filesystem::path& AFile, const std::string& AText) {
  std::ifstream in(AFile, std::ios::binary | std::ios::ate);
  const std::streamoff size = in.tellg();
  const std::streamoff tail = std::min<std::streamoff>(size, 256);
  std::string end(static_cast<size_t>(tail), '\0');
  in.seekg(size - tail);
  in.read(end.data(), tail);
  return end.size() > AText.size() && end.compare(end.size() - AText.size() - 1, AText.size(), AText) == 0;
}

// Sends a marker and waits until the service has written it, so that the
// service has caught up with everything sent before.
void WaitForService(TLogSystem& AOutput, int64_t& ABatch) {
  const std::filesystem::path log = *Folder / "service.log";
  const std::string last = "end of batch " + std::to_string(++ABatch);
  // A full queue refuses the marker too: try again once answers came back.
  while (AOutput.WriteToLog(lgGeneral, ltInformation, AnsiToWide(last), {}) != 1)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  while (!LogEndsWith(log, last)) std::this_thread::sleep_for(std::chrono::microseconds(50));
}

int64_t SendBatch(TLogSystem& AOutput) {
  int64_t dropped = 0;
  for (int i = 0; i < 500; ++i)
    if (AOutput.WriteToLog(lgGeneral, ltInformation, u"message %d of the benchmark", {i}) != 1) ++dropped;
  return dropped;
}

// What the caller pays per message: batches of 500 (less than the queue
// holds), timed in the caller only; the service catches up between batches,
// untimed, so a fixed number of batches keeps the run short.
void BM_ServiceOutput_Call(benchmark::State& AState) {
  auto output = MakeLog<TLogSystem>(3, "VX_Chat");
  int64_t batch = 0, dropped = 0;
  for (auto _ : AState) {
    dropped += SendBatch(*output);
    AState.PauseTiming();
    WaitForService(*output, batch);
    AState.ResumeTiming();
  }
  AState.counters["dropped"] = static_cast<double>(dropped);
  AState.SetItemsProcessed(AState.iterations() * 500);
}

// Until the service has written the messages: batches of 500, each timed
// until its last line is in the service's file. The CPU time that the
// service, the bus and this program (all threads) spent per message is
// shown in microseconds (at clock-tick resolution).
void BM_ServiceOutput_Delivered(benchmark::State& AState) {
  auto output = MakeLog<TLogSystem>(3, "VX_Chat");
  int64_t batch = 0, dropped = 0;
  const double service0 = CpuTicks(ServicePid), daemon0 = CpuTicks(DaemonPid), self0 = CpuTicks(::getpid());
  for (auto _ : AState) {
    dropped += SendBatch(*output);
    WaitForService(*output, batch);
  }
  AState.counters["dropped"] = static_cast<double>(dropped);
  const double messages = static_cast<double>(AState.iterations() * 501), usPerTick = 1e6 / ::sysconf(_SC_CLK_TCK);
  AState.counters["service_us"] = (CpuTicks(ServicePid) - service0) * usPerTick / messages;
  AState.counters["bus_us"] = (CpuTicks(DaemonPid) - daemon0) * usPerTick / messages;
  AState.counters["program_us"] = (CpuTicks(::getpid()) - self0) * usPerTick / messages;
  AState.SetItemsProcessed(AState.iterations() * 501);
}

void BM_FileOutput(benchmark::State& AState) {
  auto output = MakeLog<TLogFileText>(AnsiToWide((*Folder / "Logs" / "bench.log").string()));
  int64_t i = 0;
  for (auto _ : AState) output->WriteToLog(lgGeneral, ltInformation, u"message %d of the benchmark", {i++});
  AState.SetItemsProcessed(AState.iterations());
}

BENCHMARK(BM_ServiceOutput_Call)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServiceOutput_Delivered)->UseRealTime()->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileOutput)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Folder = std::make_unique<TTempFolder>();
  TPrivateSessionBus bus;
  QCoreApplication app(argc, argv);
  TLogServiceProcess service(*Folder / "service.log");
  ServicePid = service.Pid();
  DaemonPid = bus.DaemonPid();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Folder.reset();
  return 0;
}
