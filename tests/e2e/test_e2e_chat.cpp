// The whole program from start to exit in a fresh run layout: this test
// program copies itself in as bin/VXAgentChat and runs the child test there,
// which runs the program as its entry point does and talks to it as a user
// would; the parent then reads the log file and the configuration.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <initializer_list>
#include <string>

#include "ChildProcess.h"
#include "RunLayout.h"
#include "ScopedVariable.h"
#include "unProgram.h"
#include "unRunProgram.h"
#include "windows/ProcessEvents.h"

namespace {

// Position of each text in ABytes, in the order given; npos where one is
// missing or comes too early.
std::vector<size_t> PositionsInOrder(const std::string& ABytes, const std::vector<std::string>& ATexts) {
  std::vector<size_t> positions;
  size_t from = 0;
  for (const auto& text : ATexts) {
    const size_t at = from == std::string::npos ? std::string::npos : ABytes.find(text, from);
    positions.push_back(at);
    from = at == std::string::npos ? std::string::npos : at + text.size();
  }
  return positions;
}

void ExpectInOrder(const std::string& ABytes, const std::vector<std::string>& ATexts) {
  const auto positions = PositionsInOrder(ABytes, ATexts);
  for (size_t i = 0; i < ATexts.size(); ++i)
    EXPECT_NE(positions[i], std::string::npos) << AnsiToUtf8(ATexts[i]) << " is missing or out of order";
}

TEST(ProgramRun, OneChatLineFromStartToExit) {
  if (InChildSuite()) GTEST_SKIP() << "parent side only";
  TRunLayout layout;
  ASSERT_EQ(RunChildSuite(layout.Program(), "ProgramChild"), 0);

  const std::string log = ReadBytes(layout.LogFile());
  ExpectInOrder(log, {"Проверка БД"_ansi, "Инициализировано"_ansi,
                      "Проверка и регистрация необходимых типов фреймов выполнена"_ansi,
                      "Произошло событие Form.EventNewText Params=\"<Text>hello</Text>\""_ansi,
                      "Добавлено новое сообщение \"hello\""_ansi, "Добавлено новое сообщение \"Chat: "_ansi,
                      "Unregistrate агента Id=0"_ansi, "Не зарегистрировано"_ansi});
  EXPECT_EQ(log.find("Ошибка при присоединении"_ansi), std::string::npos) << "the knowledge base opens";

  const std::string config = ReadBytes(layout.ConfigFile());
  ExpectInOrder(config, {"<Config>", "<FormMain>", "<Logs>", "<LogForm>", "</FormMain>", "<AgentChat>",
                         "<Answers>True</Answers>"});
}

// With "Answers" off the agent leaves the answering to others, and the
// setting stays off.
TEST(ProgramRun, WithAnswersOffTheAgentAnswersNothing) {
  if (InChildSuite()) GTEST_SKIP() << "parent side only";
  TRunLayout layout;
  WriteBytes(layout.ConfigFile(), "<Config><AgentChat><Answers>False</Answers></AgentChat></Config>");
  ASSERT_EQ(RunChildSuite(layout.Program(), "ProgramChild"), 0);

  const std::string log = ReadBytes(layout.LogFile());
  ExpectInOrder(log, {"Добавлено новое сообщение \"hello\""_ansi});
  EXPECT_EQ(log.find("Добавлено новое сообщение \"Chat: "_ansi), std::string::npos) << AnsiToUtf8(log);
  ExpectInOrder(ReadBytes(layout.ConfigFile()), {"<AgentChat>", "<Answers>False</Answers>"});
}

// Paths stay wide inside the program: from a folder whose name Windows-1251
// cannot spell, the knowledge base is still found, checked and opened.
TEST(ProgramRun, FromAFolderOutsideWindows1251) {
  if (InChildSuite()) GTEST_SKIP() << "parent side only";
  TRunLayout layout(TLaidOutProgram::ThisTestProgram, WideToUtf8(u"Données 日本"));
  ASSERT_EQ(RunChildSuite(layout.Program(), "ProgramChild"), 0);

  const std::string log = ReadBytes(layout.LogFile());
  ExpectInOrder(log, {"Соединено"_ansi, "Проверка БД"_ansi, "Таблица Freims открыта"_ansi,
                      "Проверка базовых фреймов в БЗ"_ansi, "Инициализировано"_ansi});
  for (const char* failure : {"ERROR", "WARNING"}) EXPECT_EQ(log.find(failure), std::string::npos) << AnsiToUtf8(log);
}

// Laid out as installed (bin/ in lib/vxagentchat/), the program writes each
// user's files into the user's XDG folders, made on first start, and
// nothing beside itself.
TEST(ProgramRun, InstalledKeepsTheUsersFilesInTheirXdgFolders) {
  if (InChildSuite()) GTEST_SKIP() << "parent side only";
  TRunLayout layout(TLaidOutProgram::ThisTestProgram, "usr/lib/vxagentchat");
  const TTempFolder home;
  const TScopedVariable configHome("XDG_CONFIG_HOME", home.File("config").c_str());
  const TScopedVariable stateHome("XDG_STATE_HOME", home.File("state").c_str());
  const TScopedVariable dataHome("XDG_DATA_HOME", home.File("data").c_str());
  ASSERT_EQ(RunChildSuite(layout.Program(), "ProgramChild"), 0);

  const std::string config = ReadBytes(home / "config/VXAgentChat/VXAgentChat.config");
  ExpectInOrder(config, {"<Config>", "<FormMain>", "<AgentChat>"});
  const std::string log = ReadBytes(home / "state/VXAgentChat/VXAgentChat.log");
  ExpectInOrder(log, {"Инициализировано"_ansi, "Добавлено новое сообщение \"hello\""_ansi});
  for (const char* failure : {"ERROR", "WARNING"}) EXPECT_EQ(log.find(failure), std::string::npos) << AnsiToUtf8(log);
  EXPECT_TRUE(fs::is_regular_file(home / "data/VXAgentChat/DB/VXAgentChat.mdb"));
  EXPECT_FALSE(fs::exists(layout.Bin() / "Logs"));
  EXPECT_TRUE(fs::is_empty(layout.Bin() / "Configs"));
}

// What the user does once the windows are up: a line typed into the chat,
// the closed chat window brought back, the agent unregistered.
void TypeShowAndUnregist(TFormMain& AMainForm) {
  // The windows are up before the knowledge base is checked, which the
  // agent's worker does once the event loop runs.
  const std::string logFile = ToSysPath(LogFileNameFor(ExecutablePath(), AMainForm.LogFilePath));
  EXPECT_EQ(ReadBytes(logFile).find("Проверка БД"_ansi), std::string::npos);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return ReadBytes(logFile).find("Проверка и регистрация необходимых типов фреймов "_ansi) != std::string::npos; },
      20000));
  EXPECT_NE(ReadBytes(logFile).find("Проверка БД"_ansi), std::string::npos);
  ASSERT_TRUE(AMainForm.AgentChat);
  ASSERT_TRUE(AMainForm.AgentChat->AIAgentChat);
  TAIAgentChat* agent = AMainForm.AgentChat->AIAgentChat.get();
  TFormChat* chat = agent->Form.get();
  ASSERT_NE(chat, nullptr);
  EXPECT_TRUE(chat->Visible());

  QTest::keyClicks(chat->EditIn, QStringLiteral("hello"));
  QTest::keyClick(chat->EditIn, Qt::Key_Return);
  EXPECT_EQ(chat->MemoDialog->Text(), u"You: hello");
  EXPECT_EQ(agent->LastText, u"hello");
  EXPECT_TRUE(chat->EditIn->Text().empty());
  // The agent's reply, when it answers.
  const bool answers = AMainForm.AgentChat->Answers;
  const bool answered = QTest::qWaitFor(
      [&] { return chat->MemoDialog->Text().starts_with(u"You: hello\nChat: "); }, answers ? 20000 : 500);
  EXPECT_EQ(answered, answers);
  const WideString dialogue = chat->MemoDialog->Text();

  chat->Close();
  ProcessEvents();
  EXPECT_FALSE(chat->Visible());
  AMainForm.ButtonShow->Click();
  ProcessEvents();
  EXPECT_TRUE(chat->Visible());
  EXPECT_EQ(AMainForm.AgentChat->AIAgentChat->Form.get(), chat);
  EXPECT_EQ(chat->MemoDialog->Text(), dialogue);

  AMainForm.ButtonUnRegist->Click();
  for (const QWidget* window : std::initializer_list<const QWidget*>{&AMainForm, chat})
    EXPECT_FALSE(window->windowIcon().pixmap(32).isNull())
        << "the program's icon on " << window->objectName().toStdString();
}

// Runs inside the copied program.
TEST(ProgramChild, TypeShowUnregistAndClose) {
  if (!InChildSuite()) GTEST_SKIP() << "runs inside a copied program";
  std::string path = ToSysPath(ExecutablePath());
  char* argv[] = {path.data(), nullptr};
  const int exitCode = RunProgram(1, argv, [](TFormMain& AMainForm) {
    // The program object outlives the main window.
    QObject::connect(&AMainForm, &QObject::destroyed, [] {
      EXPECT_EQ(GetProgram()->Log, nullptr) << "the link to the log root is cut before the root closes";
    });
    TypeShowAndUnregist(AMainForm);
    QTimer::singleShot(0, &AMainForm, [&AMainForm] { AMainForm.Close(); });
  });
  EXPECT_EQ(exitCode, 0);
}

}  // namespace
