// The end of the user's session ends the program as closing its main window
// does: the signals a logout, a service manager or a terminal sends, and the
// session manager's request to save. And without a display the program says
// what it needs instead of dumping core.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMetaMethod>
#include <QProcess>
#include <QSessionManager>
#include <QTimer>

#include <signal.h>

#include <cstring>
#include <string>

#include "ChildProcess.h"
#include "RunLayout.h"
#include "unRunProgram.h"

namespace {

// What closing the main window leaves: the configuration written, the
// knowledge base closed (no write-ahead files beside it).
void ExpectClosedAsByItsWindow(const TRunLayout& ALayout) {
  const std::string config = ReadBytes(ALayout.ConfigFile());
  EXPECT_NE(config.find("<FormMain>"), std::string::npos) << config;
  EXPECT_NE(config.find("<AgentChat>"), std::string::npos) << config;
  for (const auto& entry : fs::recursive_directory_iterator(ALayout.Bin().parent_path())) {
    const std::string name = entry.path().filename();
    EXPECT_FALSE(name.ends_with("-wal") || name.ends_with("-shm")) << entry.path();
  }
}

TEST(SessionEnd, EachSignalClosesTheProgramAsClosingItsWindowDoes) {
  if (InChildSuite()) GTEST_SKIP() << "parent side only";
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(::strsignal(signal));
    TRunLayout layout(TLaidOutProgram::BuiltProgram);
    TProgramCall call(layout.Program().string(), {}, {"QT_QPA_PLATFORM=offscreen"});
    TChildProcess program([&] { return call.Exec(); });
    ASSERT_TRUE(WaitForStart(layout));
    ASSERT_EQ(::kill(program.Pid(), signal), 0);
    EXPECT_EQ(program.Wait(), 0);
    ExpectClosedAsByItsWindow(layout);
  }
}

TEST(SessionEnd, SessionManagersRequestClosesTheProgram) {
  if (InChildSuite()) GTEST_SKIP() << "parent side only";
  TRunLayout layout;
  ASSERT_EQ(RunChildSuite(layout.Program(), "SessionManagerChild"), 0);
  ExpectClosedAsByItsWindow(layout);
}

// Runs inside the copied program: the request comes as the platform's
// session manager sends it, once the program is up.
TEST(SessionManagerChild, AsksToSaveBeforeTheSessionEnds) {
  if (!InChildSuite()) GTEST_SKIP() << "runs inside a copied program";
  std::string path = ToSysPath(ExecutablePath());
  char* argv[] = {path.data(), nullptr};
  const int exitCode = RunProgram(1, argv, [](TFormMain& AMainForm) {
    QTimer::singleShot(0, &AMainForm, [] {
      // The program never looks at the manager: a stand-in fills its place.
      alignas(QSessionManager) std::byte manager[sizeof(QSessionManager)] = {};
      void* arguments[] = {nullptr, manager};
      const QMetaMethod request = QMetaMethod::fromSignal(&QGuiApplication::commitDataRequest);
      QMetaObject::activate(qGuiApp, &QGuiApplication::staticMetaObject,
                            request.methodIndex() - QGuiApplication::staticMetaObject.methodOffset(), arguments);
    });
  });
  EXPECT_EQ(exitCode, 0);
}

TEST(NoDisplay, TheProgramSaysItNeedsAGraphicalSession) {
  if (InChildSuite()) GTEST_SKIP() << "parent side only";
  TRunLayout layout(TLaidOutProgram::BuiltProgram);
  const fs::path errors = layout.Bin() / "stderr.txt";
  // A display number nothing listens on.
  TProgramCall call(layout.Program().string(), {}, {"QT_QPA_PLATFORM=xcb", "DISPLAY=:4711"}, {"WAYLAND_DISPLAY"},
                    errors.string());
  EXPECT_EQ(TChildProcess([&] { return call.Exec(); }).Wait(), 1);
  const std::string said = ReadBytes(errors);
  EXPECT_NE(said.find(AnsiToUtf8("VXAgentChat: для работы нужен графический сеанс"_ansi)), std::string::npos) << said;
}

// Answered before any window is made, so no display is needed; the
// program ends with 0 at once.
TEST(NoDisplay, VersionAndHelpPrintAndExit) {
  if (InChildSuite()) GTEST_SKIP() << "parent side only";
  const struct {
    const char* Switch;
    std::string Start;
  } cases[] = {{"--version", "VXAgentChat " VX_VERSION "\n"}, {"--help", "Usage: VXAgentChat [--help | --version]\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Switch);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    program.setProcessEnvironment(environment);
    program.start(QString::fromStdString((BuildDir() / "bin" / "VXAgentChat").string()), {QLatin1String(c.Switch)});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const std::string said = program.readAllStandardOutput().toStdString();
    EXPECT_TRUE(said.starts_with(c.Start)) << said;
    EXPECT_TRUE(program.readAllStandardError().isEmpty());
  }
}

// An argument neither the program nor Qt takes is refused before any window
// is made, as the other tools refuse one; Qt's own options go on to Qt (and
// here on to the missing display).
TEST(NoDisplay, AnUnknownArgumentIsRefusedWithTheUsage) {
  if (InChildSuite()) GTEST_SKIP() << "parent side only";
  const struct {
    QStringList Arguments;
    int ExitCode;
  } cases[] = {
      {{"--bogus"}, 2},
      {{"chat.txt"}, 2},
      {{"-style"}, 2},
      {{"-style", "fusion", "--bogus"}, 2},
      {{"-style", "fusion", "-session", "1234", "--reverse", "-qwindowtitle=Chat"}, 1},
      {{"-Embedding"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments.join(' ').toStdString());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    program.setProcessEnvironment(environment);
    program.start(QString::fromStdString((BuildDir() / "bin" / "VXAgentChat").string()), c.Arguments);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), c.ExitCode);
    const std::string said = program.readAllStandardError().toStdString();
    const bool refused = said.find("Usage: VXAgentChat") != std::string::npos;
    EXPECT_EQ(refused, c.ExitCode == 2) << said;
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
  }
}

}  // namespace
