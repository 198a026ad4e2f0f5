// A chat line as a user types it: real key events through the X server
// (XTest), into the chat window's input line, Enter at the end, on an X
// screen with a window manager (a private Xvfb with openbox when DISPLAY is
// unset), with the log service on a private session bus as on a desktop
// where it is installed. Three processes run side by side: the program in a
// run layout with the agent's answers off (the reply's cost has a row of its
// own in bench_chat_reply), the same program after 10,000 lines of history,
// and chat_anchor, a bare Qt chat window that puts the line into its
// dialogue and sends the same NewText bus signal. Each round types a block
// of lines into each, in an order that alternates, and the cost of a line
// is the CPU time of the whole process (all its threads) over its block
// divided by the lines, from before the first key until the process is
// quiet again after the last line's signal.
// Usage: bench_chat_typed [rounds]
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "ChatBenchSteps.h"
#include "DeskInput.h"
#include "LogServiceHarness.h"
#include "PairedCpuRuns.h"
#include "InstalledDesk.h"
#include "e2e/RunLayout.h"

namespace {

using namespace std::chrono_literals;

constexpr int HistoryLines = 10000, BlockLines = 10;
constexpr auto KeyPause = 3ms;
constexpr char ChatTitle[] = "Vorn.AI.Form.Chat";

// The NewText signals heard on the session bus, from anyone.
class TNewTextHeard : public QObject {
  Q_OBJECT

 public:
  TNewTextHeard() {
    if (!QDBusConnection::sessionBus().connect({}, {}, QStringLiteral("Vorn.VX.IVXAgentChat"),
                                               QStringLiteral("NewText"), this, SLOT(Hear(QString))))
      throw std::runtime_error("cannot listen to the session bus");
  }

  // Waits until ALine has been heard.
  void WaitFor(const QString& ALine) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!FHeard.contains(ALine)) {
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("a typed line never reached the bus");
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(2ms);
    }
    FHeard.clear();
  }

 private Q_SLOTS:
  void Hear(const QString& AText) { FHeard.insert(AText); }

 private:
  QSet<QString> FHeard;
};

// One process typed into: its chat window, found once it is up.
struct TChatSide {
  std::unique_ptr<TChildProcess> Process;
  xcb_window_t Window = 0;

  pid_t Pid() const { return Process->Pid(); }
};

TChatSide Start(const fs::path& AProgram) {
  return {std::make_unique<TChildProcess>([&AProgram] {
    DiscardOutput();
    ::execl(AProgram.c_str(), AProgram.c_str(), static_cast<char*>(nullptr));
    return 127;
  })};
}

// Waits until APid has used under 30 us of CPU in each of three 10 ms in a row.
void WaitUntilQuiet(pid_t APid) {
  double last = ProcessCpuNs(APid);
  for (int quiet = 0, polls = 0; quiet < 3 && polls < 300; ++polls) {
    std::this_thread::sleep_for(10ms);
    const double now = ProcessCpuNs(APid);
    quiet = now - last < 30e3 ? quiet + 1 : 0;
    last = now;
  }
}

class TTypist {
 public:
  TTypist(TDeskInput& AInput, TNewTextHeard& AHeard) : FInput(AInput), FHeard(AHeard) {}

  void FindWindow(TChatSide& ASide) {
    for (int i = 0; i < 200 && !ASide.Window; ++i, std::this_thread::sleep_for(50ms))
      ASide.Window = FInput.WindowOf(ASide.Pid(), ChatTitle);
    if (!ASide.Window) throw std::runtime_error("no chat window");
  }

  // Types ALines lines without pausing, waiting for each hundredth on the
  // bus. They are short: the window manager follows every key (the window's
  // user time changes) and falls far behind a long fill.
  void Fill(TChatSide& ASide, int ALines) {
    Focus(ASide);
    for (int done = 0; done < ALines;) {
      const int chunk = std::min(100, ALines - done);
      for (int i = 1; i < chunk; ++i) FInput.TypeLine("x", 0us);
      FInput.TypeLine(NextLine(), 0us);
      FHeard.WaitFor(QString::fromStdString(FLastLine));
      done += chunk;
    }
    WaitUntilQuiet(ASide.Pid());
  }

  // The process's CPU time per line of a block, in ms.
  double Block(TChatSide& ASide) {
    Focus(ASide);
    const pid_t pid = ASide.Pid();
    const double before = ProcessCpuNs(pid);
    for (int i = 0; i < BlockLines; ++i) FInput.TypeLine(NextLine(), KeyPause);
    FHeard.WaitFor(QString::fromStdString(FLastLine));
    WaitUntilQuiet(pid);
    return (ProcessCpuNs(pid) - before) / 1e6 / BlockLines;
  }

 private:
  // The window raised and its input line clicked, and what that costs over.
  // The window manager may lag behind after a fill.
  void Focus(TChatSide& ASide) {
    FInput.ActivateAndClick(ASide.Window, 100, 11);
    if (!FInput.WaitForFocus(ASide.Window, 300s)) throw std::runtime_error("a chat window never got the focus");
    std::this_thread::sleep_for(100ms);
    WaitUntilQuiet(ASide.Pid());
  }

  const std::string& NextLine() { return FLastLine = "hello " + std::to_string(++FLines); }

  TDeskInput& FInput;
  TNewTextHeard& FHeard;
  int FLines = 0;
  std::string FLastLine;
};

// A run layout whose program leaves the answering to others.
struct TSilentLayout : TRunLayout {
  TSilentLayout() : TRunLayout(TLaidOutProgram::BuiltProgram) {
    WriteBytes(ConfigFile(), AnswersOffConfig);
  }
};

TChatSide StartProgram(const TSilentLayout& ALayout, TTypist& ATypist) {
  TChatSide side = Start(ALayout.Program());
  if (!WaitForStart(ALayout)) throw std::runtime_error("the program did not start");
  ATypist.FindWindow(side);
  WaitUntilQuiet(side.Pid());
  return side;
}

void Stop(TChatSide& ASide) {
  ::kill(ASide.Pid(), SIGTERM);
  ASide.Process->Wait(std::chrono::seconds(20));
}

void RunRounds(int ARounds, TTypist& ATypist, TChatSide& AFresh, TChatSide& AHistory, TChatSide& AAnchor) {
  TPairedCosts typed, history;
  for (int round = 0; round < ARounds; ++round) {
    // Fresh, anchor, history in even rounds, the other way round in odd ones.
    double fresh, anchor, late;
    if (round % 2 == 0) {
      fresh = ATypist.Block(AFresh);
      anchor = ATypist.Block(AAnchor);
      late = ATypist.Block(AHistory);
    } else {
      late = ATypist.Block(AHistory);
      anchor = ATypist.Block(AAnchor);
      fresh = ATypist.Block(AFresh);
    }
    typed.Add(fresh, anchor);
    history.Add(late, fresh);
    std::printf("round %2d: program %.3f ms, after 10,000 lines %.3f ms, anchor %.3f ms per line\n", round + 1, fresh,
                late, anchor);
    std::fflush(stdout);
  }
  PrintBenchRow("typed chat line, agent's answers off, against a bare Qt chat window (X + WM, keys through the X "
                "server), process CPU per line",
                typed, "ms", "<= 1.1");
  PrintBenchRow("typed chat line, agent's answers off: after 10,000 lines against the first lines (X + WM, keys "
                "through the X server), process CPU per line",
                history, "ms", "<= 1.2");
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 40;
  try {
    const QCoreApplication application(argc, argv);
    const TInstalledDesk desk;
    TNewTextHeard heard;
    TDeskInput input(desk.Desk.Display());
    TTypist typist(input, heard);
    const TSilentLayout freshLayout, historyLayout;
    TChatSide fresh = StartProgram(freshLayout, typist);
    TChatSide history = StartProgram(historyLayout, typist);
    TChatSide anchor = Start(fs::path(ToSysPath(ExecutablePath())).parent_path() / "chat_anchor");
    typist.FindWindow(anchor);
    WaitUntilQuiet(anchor.Pid());
    const auto filling = std::chrono::steady_clock::now();
    typist.Fill(history, HistoryLines);
    std::printf("%d lines of history typed in %.0f s\n", HistoryLines,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - filling).count());
    RunRounds(rounds, typist, fresh, history, anchor);
    for (TChatSide* side : {&fresh, &history, &anchor}) Stop(*side);
    KillBusNameOwner(ServiceNames[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_chat_typed: %s\n", error.what());
    return 1;
  }
  return 0;
}

#include "bench_chat_typed.moc"
