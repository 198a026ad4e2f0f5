// The whole program from start to exit in a fresh run layout: this test
// program copies itself in as bin/VXAgentChat and runs the child test there,
// which starts the main window as the program entry does and talks to it as
// a user would; the parent then reads the log file and the configuration.
#include <QTest>
#include <QTimer>

#include <memory>

#include "RunLayout.h"
#include "unMain.h"
#include "unProgram.h"
#include "windows/FormsTestApp.h"

namespace {

bool InChild() { return std::getenv("VX_E2E_CHILD") != nullptr; }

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
  if (InChild()) GTEST_SKIP() << "parent side only";
  TRunLayout layout(ToSysPath(ExecutablePath()));
  ASSERT_EQ(layout.Run({QStringLiteral("--gtest_filter=ProgramChild.*")}, {QStringLiteral("VX_E2E_CHILD=1")}), 0);

  const std::string log = ReadBytes(layout.LogFile());
  ExpectInOrder(log, {"Проверка БД"_ansi, "Инициализировано"_ansi,
                      "Проверка и регистрация необходимых типов фреймов"_ansi,
                      "Произошло событие Form.EventNewText Params=\"<Text>hello</Text>\""_ansi,
                      "Добавлено новое сообщение \"hello\""_ansi, "Unregistrate агента Id=0"_ansi,
                      "Не зарегистрировано"_ansi});
  EXPECT_EQ(log.find("Ошибка при присоединении"_ansi), std::string::npos) << "the knowledge base opens";

  const std::string config = ReadBytes(layout.ConfigFile());
  ExpectInOrder(config, {"<Config>", "<FormMain>", "<Logs>", "<LogForm>", "</FormMain>", "<AgentChat>"});
}

// Runs inside the copied program.
TEST(ProgramChild, TypeShowUnregistAndClose) {
  if (!InChild()) GTEST_SKIP() << "runs inside a copied program";
  TApplication* app = TApplication::Instance();
  const auto program = std::make_unique<TProgram>();
  TFormPtr<TFormMain> form(new TFormMain);
  app->SetMainForm(form.get());
  form->Show();
  ProcessEvents();

  ASSERT_TRUE(form->AgentChat);
  ASSERT_TRUE(form->AgentChat->AIAgentChat);
  TAIAgentChat* agent = form->AgentChat->AIAgentChat.get();
  TFormChat* chat = agent->Form.get();
  ASSERT_NE(chat, nullptr);
  EXPECT_TRUE(chat->Visible());

  QTest::keyClicks(chat->EditIn, QStringLiteral("hello"));
  QTest::keyClick(chat->EditIn, Qt::Key_Return);
  EXPECT_EQ(chat->MemoDialog->Text(), u"You: hello");
  EXPECT_EQ(agent->LastText, u"hello");
  EXPECT_TRUE(chat->EditIn->Text().empty());

  chat->Close();
  ProcessEvents();
  EXPECT_FALSE(chat->Visible());
  form->ButtonShow->Click();
  ProcessEvents();
  EXPECT_TRUE(chat->Visible());
  EXPECT_EQ(form->AgentChat->AIAgentChat->Form.get(), chat);
  EXPECT_EQ(chat->MemoDialog->Text(), u"You: hello");

  form->ButtonUnRegist->Click();

  QTimer::singleShot(0, form.get(), [&form] { form->Close(); });
  app->Run();
  app->SetMainForm(nullptr);
  form.reset();
  EXPECT_EQ(program->Log, nullptr) << "the link to the log root is cut before the root closes";
}

}  // namespace
