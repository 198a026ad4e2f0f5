// One chat line from Enter to the handlers done, with the log going to the
// log window and the log file, as in the program.
#include <benchmark/benchmark.h>

#include <QTest>

#include <cstdlib>
#include <filesystem>

#include "Vorn_VX_Agent_Chat.h"
#include "unLogDocumentsAll.h"
#include "unPaths.h"

namespace {

void ChatLine(benchmark::State& AState) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vxbench-chat-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    auto root = MakeLog<TLogDocumentsAll>(nullptr, TLogTypeSet{lFile, lWindow}, FromSysPath(folder.string() + "/Logs/"),
                                          3, "VX_Chat");
    root->Show();
    const auto module = CreateAutoObject<TVXAgentChat>(nullptr, nullptr, root.get());
    module->Start();
    module->ShowChat();
    QCoreApplication::processEvents();
    TFormChat* chat = module->AIAgentChat->Form.get();
    for (auto _ : AState) {
      chat->EditIn->SetText(u"hello");
      QTest::keyClick(chat->EditIn, Qt::Key_Return);
    }
    AState.counters["lines/s"] = benchmark::Counter(static_cast<double>(AState.iterations()), benchmark::Counter::kIsRate);
    module->Stop();
    root->Close();
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(ChatLine)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
