// Messages through the log root with the window (offscreen) and file
// outputs, and the window output on its own.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <filesystem>

#include "unLogDocumentForm.h"
#include "unLogDocumentsAll.h"
#include "TempFolder.h"
#include "unPaths.h"

namespace {

// Times 20,000 messages through a log root that feeds a window and a file output, and through a
// lone window output, under the offscreen Qt platform unless another is set. Each iteration builds
// and shows a fresh output with timing paused, then times the sends and one event drain.
constexpr int MessageCount = 20000;

void SendMessages(TLogDocument& ADocument) {
  for (int i = 0; i < MessageCount; ++i)
    ADocument.AddToLog(lgGeneral, i % 7 ? ltInformation : ltWarning, "Сообщение номер %d от %s"_ansi, {i, "VX_Chat"});
}

void BM_LogRootWindowAndFile(benchmark::State& AState) {
  for (auto _ : AState) {
    AState.PauseTiming();
    // The folder and root end with the loop body while timing runs, so their teardown is counted
    // too.
    TTempFolder folder;
    auto root = MakeLog<TLogDocumentsAll>(nullptr, TLogTypeSet{lWindow, lFile}, folder.WideFolder(), 3, "VX_Chat");
    root->Show();
    QCoreApplication::processEvents();
    AState.ResumeTiming();
    SendMessages(*root);
    // This drain is inside the timed span, so window work that the sends queued counts as well.
    QCoreApplication::processEvents();
  }
  AState.SetItemsProcessed(AState.iterations() * MessageCount);
}
BENCHMARK(BM_LogRootWindowAndFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LogWindowOutput(benchmark::State& AState) {
  for (auto _ : AState) {
    AState.PauseTiming();
    auto window = MakeLog<TLogForm>(nullptr);
    window->Show();
    QCoreApplication::processEvents();
    AState.ResumeTiming();
    for (int i = 0; i < MessageCount; ++i)
      window->WriteToLog(lgGeneral, i % 7 ? ltInformation : ltWarning, u"Message number %d from %s", {i, "VX_Chat"});
    QCoreApplication::processEvents();
  }
  AState.SetItemsProcessed(AState.iterations() * MessageCount);
}
BENCHMARK(BM_LogWindowOutput)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
