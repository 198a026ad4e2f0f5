// A chat line as the user sends it, in the whole program started in a run
// layout with its knowledge base and its main, chat and log windows shown,
// the agent's answers off (the window's path alone; the reply has its own
// benchmark, bench_chat_reply, and the typed line bench_chat_typed):
// the text in the chat window's input line, Enter, then the event loop run
// until it has nothing left to do, so the repaints the line causes count.
// 10,050 lines on an X screen with a window manager (a private Xvfb with
// openbox when DISPLAY is unset), then on the offscreen platform. Compared
// pair by pair with the lines around the 100th, on the user-interface
// thread's CPU time (steadier than real time on a shared machine): the
// lines just before the log window reaches its limit, and those around the
// 10,000th; and the lines at which the log window empties.
#include <QAbstractEventDispatcher>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "ChatBenchSteps.h"
#include "PrivateDesk.h"
#include "e2e/RunLayout.h"
#include "unLogDocumentForm.h"
#include "unRunProgram.h"

namespace {

constexpr char RoleVariable[] = "VX_CHATLINE_ROLE";
constexpr int LineCount = 10050;
// The lines compared: 100 around the 100th and 100 around the 10,000th.
constexpr size_t EarlyFirst = 50, LateFirst = 9950, Compared = 100;

struct TLineCost {
  double WallUs;
  double CpuUs;  // of the user-interface thread
  long LogLines;  // in the log window after the line
};

double ThreadCpuUs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

const TFormLog& LogWindowOf(TFormMain& AMainForm) {
  for (const auto& document : AMainForm.LogDocuments->Documents)
    if (auto* window = dynamic_cast<TLogForm*>(document.get())) return *window->Window;
  throw std::runtime_error("the program shows no log window");
}

std::vector<TLineCost> SendLines(TFormMain& AMainForm) {
  TFormChat* chat = AMainForm.AgentChat->AIAgentChat->Form.get();
  const TFormLog& log = LogWindowOf(AMainForm);
  std::vector<TLineCost> costs;
  costs.reserve(LineCount);
  for (int line = 1; line <= LineCount; ++line) {
    const WideString text = u"hello " + AnsiToWide(std::to_string(line));
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuUs();
    chat->EditIn->SetText(text);
    QTest::keyClick(chat->EditIn, Qt::Key_Return);
    DrainEvents();
    const double wallUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wall).count();
    costs.push_back({wallUs, ThreadCpuUs() - cpu, static_cast<long>(log.Lines.size())});
  }
  return costs;
}

// The child: the program as its entry runs it, the lines sent once its loop
// is first idle, one "line" row per line on stdout at the end.
int RunLines(int argc, char** argv) {
  std::vector<TLineCost> costs;
  const int code = RunProgram(argc, argv, [&costs](TFormMain& AMainForm) {
    WhenFirstIdle([&costs, &AMainForm] {
      costs = SendLines(AMainForm);
      AMainForm.Close();
    });
  });
  for (const TLineCost& cost : costs) std::printf("line %.1f %.1f %ld\n", cost.WallUs, cost.CpuUs, cost.LogLines);
  return code;
}

std::vector<TLineCost> RunChild(const std::filesystem::path& AProgram, QProcessEnvironment AEnvironment) {
  AEnvironment.insert(QString::fromLatin1(RoleVariable), QStringLiteral("lines"));
  QProcess child;
  child.setProcessEnvironment(AEnvironment);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QString::fromStdString(AProgram.string()), {});
  if (!child.waitForFinished(300000) || child.exitCode() != 0) throw std::runtime_error("the program run failed");
  std::vector<TLineCost> costs;
  for (const QByteArray& row : child.readAllStandardOutput().split('\n')) {
    TLineCost cost{};
    if (std::sscanf(row.constData(), "line %lf %lf %ld", &cost.WallUs, &cost.CpuUs, &cost.LogLines) == 3)
      costs.push_back(cost);
  }
  if (costs.size() != LineCount) throw std::runtime_error("the program sent too few lines");
  return costs;
}

double Median(std::vector<double> AValues) {
  std::nth_element(AValues.begin(), AValues.begin() + AValues.size() / 2, AValues.end());
  return AValues[AValues.size() / 2];
}

double Mean(const std::vector<double>& AValues) {
  return std::accumulate(AValues.begin(), AValues.end(), 0.0) / static_cast<double>(AValues.size());
}

std::vector<double> CpuOf(const std::vector<TLineCost>& ACosts, size_t AFirst) {
  std::vector<double> values;
  for (size_t i = AFirst; i < AFirst + Compared; ++i) values.push_back(ACosts[i].CpuUs);
  return values;
}

void Row(const std::string& APath, const std::string& AOurs, const std::string& AAnchor, const std::string& ARatio,
         const char* ATarget) {
  std::printf("BENCH-ROW\t%s\t%s\t%s\t%s\t%s\n", APath.c_str(), AOurs.c_str(), AAnchor.c_str(), ARatio.c_str(),
              ATarget);
}

std::string Ms(double AUs) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f ms", AUs / 1000);
  return text;
}

// The lines from AFirst against the lines around the 100th, pair by pair.
void RatioRow(const std::string& APath, const std::vector<TLineCost>& ACosts, size_t AFirst, const std::string& AName) {
  const std::vector<double> early = CpuOf(ACosts, EarlyFirst), late = CpuOf(ACosts, AFirst);
  std::vector<double> ratios;
  for (size_t i = 0; i < Compared; ++i) ratios.push_back(late[i] / early[i]);
  char ratio[48];
  std::snprintf(ratio, sizeof ratio, "%.2f (min %.2f)", Median(ratios), *std::min_element(ratios.begin(), ratios.end()));
  Row(APath, AName + " " + Ms(Median(late)), "100th " + Ms(Median(early)), ratio, "<= 1.2");
}

// The lines at which the log window emptied, by index.
std::vector<size_t> EmptyingLines(const std::vector<TLineCost>& ACosts) {
  std::vector<size_t> lines;
  for (size_t i = 1; i < ACosts.size(); ++i)
    if (ACosts[i].LogLines < ACosts[i - 1].LogLines) lines.push_back(i);
  return lines;
}

void Report(const std::string& APlatform, const std::vector<TLineCost>& ACosts) {
  const std::vector<size_t> emptying = EmptyingLines(ACosts);
  if (emptying.empty() || emptying.front() < EarlyFirst + 2 * Compared) throw std::runtime_error("the log window never filled");
  const std::string path = "chat line with the event loop (" + APlatform + "), answers off, UI thread CPU";
  RatioRow(path + ": log window full against line 100", ACosts, emptying.front() - Compared, "full log window");
  RatioRow(path + ": line 10,000 against line 100", ACosts, LateFirst, "10,000th");
  std::vector<double> wall, cpu;
  for (const TLineCost& cost : ACosts) {
    wall.push_back(cost.WallUs);
    cpu.push_back(cost.CpuUs);
  }
  // The mean as well: a shown log window takes its lines once a frame, so
  // its layout and drawing fall on a few lines, which the median leaves out.
  Row("chat line with the event loop (" + APlatform + "), answers off: per line, median of 10,050",
      Ms(Median(wall)) + " (CPU " + Ms(Median(cpu)) + "; mean " + Ms(Mean(wall)) + ", CPU " + Ms(Mean(cpu)) + ")", "-",
      "-", "<= 1 ms");
  TLineCost longest{};
  for (size_t line : emptying)
    if (ACosts[line].WallUs > longest.WallUs) longest = ACosts[line];
  Row("chat line with the event loop (" + APlatform + "), answers off: line at which the log window empties",
      Ms(longest.WallUs) + " (CPU " + Ms(longest.CpuUs) + ")", "-", "-", "<= 5 ms");
  std::printf("%s: longest line %s, longest CPU %s, log window emptied at lines", APlatform.c_str(),
              Ms(*std::max_element(wall.begin(), wall.end())).c_str(), Ms(*std::max_element(cpu.begin(), cpu.end())).c_str());
  for (size_t line : emptying) std::printf(" %zu", line + 1);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv(RoleVariable) == "lines") return RunLines(argc, argv);
  try {
    const TRunLayout layout;
    WriteBytes(layout.ConfigFile(), AnswersOffConfig);
    {
      const TPrivateDesk desk;
      Report("X + WM", RunChild(layout.Program(), OnScreen(desk)));
    }
    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Report("offscreen", RunChild(layout.Program(), offscreen));
  } catch (const std::exception& AError) {
    std::fprintf(stderr, "bench_chat_line: %s\n", AError.what());
    return 1;
  }
  return 0;
}
