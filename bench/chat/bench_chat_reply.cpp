// A chat line answered by the agent against a chat line with the agent's
// answers switched off, on the user's path: the whole program started in a
// run layout with its knowledge base, its windows shown on an X screen with
// a window manager (a private Xvfb with openbox when DISPLAY is unset). A
// line is typed into the chat window's input line and sent with Enter; the
// event loop then runs until the reply is in the dialogue (when the agent
// answers) and until it has nothing left to do. The two kinds of line
// alternate in pairs (ABBA), and each is measured in the CPU time of the
// whole process, so the worker thread's work counts.
#include <QAbstractEventDispatcher>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "ChatBenchSteps.h"
#include "PairedCpuRuns.h"
#include "PrivateDesk.h"
#include "e2e/RunLayout.h"
#include "unRunProgram.h"

namespace {

constexpr char RoleVariable[] = "VX_CHATREPLY_ROLE";
constexpr int PairCount = 500;

// Sends one line; with AAnswered, waits for the agent's reply. The process
// CPU time it took, in ms.
double SendLine(TFormMain& AMainForm, const int& ASaid, int ALine, bool AAnswered) {
  TVXAgentChat& module = *AMainForm.AgentChat;
  TFormChat* chat = module.AIAgentChat->Form.get();
  module.AIAgentChat->Answers = AAnswered;
  const int before = ASaid;
  const double cpu = ProcessCpuNs();
  chat->EditIn->SetText(u"hello " + AnsiToWide(std::to_string(ALine)));
  QTest::keyClick(chat->EditIn, Qt::Key_Return);
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  while (AAnswered && ASaid == before) dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
  DrainEvents();
  return (ProcessCpuNs() - cpu) / 1e6;
}

// The child: the program as its entry runs it; once the agent's knowledge
// base is checked, the pairs, one "pair" row each on stdout.
int RunPairs(int argc, char** argv) {
  TPairedCosts costs;
  int said = 0;
  const int code = RunProgram(argc, argv, [&](TFormMain& AMainForm) {
    TVXAgentChat& module = *AMainForm.AgentChat;
    module.OnSaid = [&said, forward = module.OnSaid](const WideString& AText) {
      ++said;
      if (forward) forward(AText);
    };
    WhenFirstIdle([&] {
      // The first line waits for the worker's start, the dictionaries included.
      SendLine(AMainForm, said, 0, true);
      for (int pair = 1; pair <= PairCount; ++pair) {
        const bool answeredFirst = pair % 2 == 0;
        const double first = SendLine(AMainForm, said, 2 * pair, answeredFirst);
        const double second = SendLine(AMainForm, said, 2 * pair + 1, !answeredFirst);
        costs.Add(answeredFirst ? first : second, answeredFirst ? second : first);
      }
      AMainForm.Close();
    });
  });
  for (size_t i = 0; i < costs.Ours.size(); ++i) std::printf("pair %.4f %.4f\n", costs.Ours[i], costs.Anchor[i]);
  return code;
}

TPairedCosts RunChild(const std::filesystem::path& AProgram, QProcessEnvironment AEnvironment) {
  AEnvironment.insert(QString::fromLatin1(RoleVariable), QStringLiteral("pairs"));
  QProcess child;
  child.setProcessEnvironment(AEnvironment);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QString::fromStdString(AProgram.string()), {});
  if (!child.waitForFinished(300000) || child.exitCode() != 0) throw std::runtime_error("the program run failed");
  TPairedCosts costs;
  for (const QByteArray& row : child.readAllStandardOutput().split('\n')) {
    double answered = 0, silent = 0;
    if (std::sscanf(row.constData(), "pair %lf %lf", &answered, &silent) == 2) costs.Add(answered, silent);
  }
  if (costs.Ours.size() != PairCount) throw std::runtime_error("the program sent too few lines");
  return costs;
}

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv(RoleVariable) == "pairs") return RunPairs(argc, argv);
  try {
    const TRunLayout layout;
    const TPrivateDesk desk;
    PrintBenchRow("chat line with the agent's reply against answers off (X + WM), process CPU per line",
                  RunChild(layout.Program(), OnScreen(desk)), "ms", "<= 5");
  } catch (const std::exception& AError) {
    std::fprintf(stderr, "bench_chat_reply: %s\n", AError.what());
    return 1;
  }
  return 0;
}
