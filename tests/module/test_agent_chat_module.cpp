// The chat agent module: start, show, stop of the chat agent, its reports
// through the program object, and the chat agent's reports to the log root.
#include <gtest/gtest.h>

#include <QTest>

#include "ProgramLogCapture.h"
#include "Vorn_VX_Agent_Chat.h"
#include "unXml.h"
#include "windows/FormsTestApp.h"

#include <cstdlib>

// ProgramLog is declared first, so the program object exists before Module is built and is
// destroyed after it. Module gets LogRoot as its log root, while its own reports go through the
// program object.
class AgentChatModule : public ::testing::Test {
 protected:
  TProgramLogCapture ProgramLog;
  TLogPtr<TRecordingDocument> LogRoot = MakeLog<TRecordingDocument>();
  TComPtr<TVXAgentChat> Module = CreateAutoObject<TVXAgentChat>(nullptr, nullptr, LogRoot.get());

  // The chat agent reports through the root's AddToLog.
  AgentChatModule() { LogRoot->OnAddToLog = LogRoot->Log.AddHandler(); }
  // Each test ends with the agent stopped. Calling Stop on a module that has no agent logs
  // nothing, as StopWithoutAgentDoesNothing shows.
  void TearDown() override { Module->Stop(); }
  std::vector<WideString> RootTexts() const { return LogRoot->Log.Texts(); }
  // Lets the event loop run until a report of the root holds APart.
  bool WaitForRootText(const WideString& APart) {
    return QTest::qWaitFor(
        [&] {
          const auto texts = RootTexts();
          return std::any_of(texts.begin(), texts.end(),
                             [&](const WideString& AText) { return AText.find(APart) != WideString::npos; });
        },
        20000);
  }
};

// A second Start keeps the same agent, and EventNewText still has one handler, so the form's event
// is not connected twice.
TEST_F(AgentChatModule, StartCreatesTheChatAgentOnce) {
  EXPECT_EQ(Module->ClientType, 0);
  Module->Start();
  ASSERT_TRUE(Module->AIAgentChat);
  TAIAgentChat* agent = Module->AIAgentChat.get();
  EXPECT_EQ(agent->Form->EventNewText->HandlerCount(), 1);
  Module->Start();
  EXPECT_EQ(Module->AIAgentChat.get(), agent);
  EXPECT_EQ(agent->Form->EventNewText->HandlerCount(), 1);
}

TEST_F(AgentChatModule, TheChatAgentReportsToTheLogRoot) {
  Module->Start();
  // The wait matches this text, with its trailing space, as part of any root report. The next
  // check then requires a report exactly equal to the text without the space.
  EXPECT_TRUE(WaitForRootText(u"Проверка и регистрация необходимых типов фреймов "));
  const auto texts = RootTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"Проверка и регистрация необходимых типов фреймов"), texts.end());
  Module->AIAgentChat->Form->EditIn->SetText(u"hello");
  Module->AIAgentChat->Form->ButtonOk->Click();
  // Clicking Ok adds the line before Click returns, so the last root report is checked without
  // waiting.
  EXPECT_EQ(RootTexts().back(), u"Добавлено новое сообщение \"hello\"");
}

// Closing the window hides the form but keeps it. The second ShowChat shows the same form object
// with the dialogue it held before closing.
TEST_F(AgentChatModule, ShowChatBringsTheClosedWindowBackWithItsDialogue) {
  Module->Start();
  Module->ShowChat();
  ProcessEvents();
  TFormChat* form = Module->AIAgentChat->Form.get();
  ASSERT_TRUE(form->Visible());
  form->EditIn->SetText(u"hello");
  form->ButtonOk->Click();
  // The reply line follows the user's line asynchronously. The dialogue is captured only once it
  // begins with both lines.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->MemoDialog->Text().starts_with(u"You: hello\nChat: "); }, 20000));
  const WideString dialogue = form->MemoDialog->Text();
  form->Close();
  ProcessEvents();
  EXPECT_FALSE(form->Visible());

  Module->ShowChat();
  ProcessEvents();
  EXPECT_EQ(Module->AIAgentChat->Form.get(), form);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->MemoDialog->Text(), dialogue);
}

TEST_F(AgentChatModule, AfterStopThereIsNoAgentToShow) {
  Module->Start();
  Module->Stop();
  EXPECT_FALSE(Module->AIAgentChat);
  Module->ShowChat();
  // ShowChat without an agent reports through the program object as information, not as an error.
  EXPECT_EQ(ProgramLog.Texts().back(), u"AIAgentChat не задан");
  EXPECT_EQ(ProgramLog.Log->Messages.back().Type, ltInformation);
  EXPECT_FALSE(Module->CheckAgent());
}

TEST_F(AgentChatModule, StartAfterStopMakesANewAgentWithAnEmptyWindow) {
  Module->Start();
  Module->AIAgentChat->Form->EditIn->SetText(u"hello");
  Module->AIAgentChat->Form->ButtonOk->Click();
  Module->Stop();
  Module->Start();
  ASSERT_TRUE(Module->AIAgentChat);
  // A Start after Stop builds a new agent whose dialogue is empty, even though the previous agent
  // had a line.
  EXPECT_TRUE(Module->AIAgentChat->Form->MemoDialog->Text().empty());
}

TEST_F(AgentChatModule, StopWithoutAgentDoesNothing) {
  Module->Stop();
  EXPECT_FALSE(Module->AIAgentChat);
  // Stop with no agent leaves the program object's log untouched.
  EXPECT_TRUE(ProgramLog.Log->Messages.empty());
}

TEST_F(AgentChatModule, RegistrationIsIndependentOfTheAgent) {
  Module->Start();
  Module->Unregistrate();
  // Unregistrate reports the id and the not-registered text while an agent runs. A later "Ok"
  // answer sets Registered, which Stop does not clear.
  EXPECT_EQ(ProgramLog.Texts(), (std::vector<WideString>{u"Unregistrate агента Id=0", u"Не зарегистрировано"}));
  Module->RegistrateAnswer("Ok");
  Module->Stop();
  EXPECT_TRUE(Module->Registered);
}

TEST_F(AgentChatModule, VisibilityOperationsAreThoseOfTheAgentClient) {
  EXPECT_FALSE(Module->Show());
  // TVXAgentChat does not override Show, so the report names TVXAgentChat.Show.
  EXPECT_EQ(ProgramLog.Texts().back(), u"Функция не переопределена \"TVXAgentChat.Show\"");
}

// The environment variable wins over the configuration; neither means the
// file beside the program.
TEST(AgentChatKnowledgeBase, TheVariableOverridesTheConfiguration) {
  // Each case sets or omits the configuration element and sets or unsets the variable. The result
  // is checked both through KnowledgeBaseOf and through a module built from the same
  // configuration. The "empty variable" case shows that an empty variable counts as unset.
  const struct {
    const char* Name;
    const char16_t* Configured;  // nullptr: no element
    const char* Variable;        // nullptr: unset
    const char16_t* Expected;
  } cases[] = {
      {"neither", nullptr, nullptr, u""},
      {"configured", u"postgresql://kb.example/agents", nullptr, u"postgresql://kb.example/agents"},
      {"both", u"postgresql://kb.example/agents", "postgresql:///mine", u"postgresql:///mine"},
      {"empty variable", u"postgresql://kb.example/agents", "", u"postgresql://kb.example/agents"},
      {"variable only", nullptr, "postgresql:///mine", u"postgresql:///mine"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The node is built without a parent, and DestroyTree at the end of each pass frees what
    // WriteString added.
    TVornXmlNode1 config(nullptr);
    if (c.Configured) config.WriteString(u"KnowledgeBase", c.Configured);
    if (c.Variable)
      setenv(KnowledgeBaseVariable, c.Variable, 1);
    else
      unsetenv(KnowledgeBaseVariable);
    EXPECT_EQ(KnowledgeBaseOf(&config), c.Expected);
    EXPECT_EQ(CreateAutoObject<TVXAgentChat>(nullptr, &config, nullptr)->KnowledgeBase, c.Expected);
    config.DestroyTree();
  }
  // Unsetting the variable keeps it from reaching later tests. A null configuration with no
  // variable gives an empty result.
  unsetenv(KnowledgeBaseVariable);
  EXPECT_EQ(KnowledgeBaseOf(nullptr), u"");
}

// The chat goes on without its knowledge base when the server cannot be
// reached, and the log says why.
TEST_F(AgentChatModule, AServerThatCannotBeReachedLeavesTheChatWorking) {
  // The address is set after construction but before Start. Its host parameter names a socket
  // folder that does not exist, so the connection fails while the chat starts.
  Module->KnowledgeBase = u"postgresql:///agents?host=/nonexistent-vx-folder";
  Module->Start();
  EXPECT_TRUE(WaitForRootText(u"Сервер БЗ \"postgresql:///agents?host=/nonexistent-vx-folder\" недоступен"))
      << LogRoot->Log.All();
  Module->AIAgentChat->Form->EditIn->SetText(u"hello");
  Module->AIAgentChat->Form->ButtonOk->Click();
  EXPECT_EQ(RootTexts().back(), u"Добавлено новое сообщение \"hello\"");
}

TEST(AgentChatInfo, DescribesTheModule) {
  EXPECT_EQ(AgentChatInfo.Name, u"AgentChat");
  EXPECT_EQ(AgentChatInfo.Title, u"Агент чат-бот");
  EXPECT_EQ(AgentChatInfo.Description, u"Агент для разговора в режиме чата");
  // Reserved is empty.
  EXPECT_TRUE(AgentChatInfo.Reserved.empty());
}

TEST_F(AgentChatModule, SayAddsAReplyLineOnlyWhileRunning) {
  // Before Start, Say returns false and reports the same no-agent text as ShowChat.
  EXPECT_FALSE(Module->Say(u"early"));
  EXPECT_EQ(ProgramLog.Texts().back(), u"AIAgentChat не задан");
  Module->Start();
  EXPECT_TRUE(Module->Say(u"hi"));
  // Say prefixes "Chat: " to the text and produces the same new-message report at the root as a
  // line the user sends.
  EXPECT_EQ(Module->AIAgentChat->Form->MemoDialog->Text(), u"Chat: hi");
  EXPECT_EQ(RootTexts().back(), u"Добавлено новое сообщение \"Chat: hi\"");
}

TEST_F(AgentChatModule, EveryLineSentIsHandedOnAsItsText) {
  std::vector<WideString> texts;
  // The handler is set before Start and receives each sent line unchanged and in order, including
  // characters such as < and &.
  Module->OnNewText = [&](const WideString& AText) { texts.push_back(AText); };
  Module->Start();
  for (const char16_t* line : {u"hello", u"a <b> & c"}) {
    Module->AIAgentChat->Form->EditIn->SetText(line);
    Module->AIAgentChat->Form->ButtonOk->Click();
  }
  EXPECT_EQ(texts, (std::vector<WideString>{u"hello", u"a <b> & c"}));
}

// "Answers" under "AgentChat": on when missing, off when "False", handed to
// the chat agent and written back when the module stops.
TEST(AgentChatAnswers, TheSettingIsReadHandedOnAndWrittenBack) {
  // A missing element reads as true. On Stop the value is written back as "True" or "False", so a
  // missing element becomes "True".
  const struct {
    const char16_t* Configured;  // nullptr: no element
    bool Expected;
    const char16_t* Written;
  } cases[] = {{nullptr, true, u"True"}, {u"True", true, u"True"}, {u"False", false, u"False"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Configured ? WideToUtf8(c.Configured) : "missing");
    TVornXmlNode1 config(nullptr);
    if (c.Configured) config.WriteString(u"Answers", c.Configured);
    TComPtr<TVXAgentChat> module = CreateAutoObject<TVXAgentChat>(nullptr, &config, nullptr);
    EXPECT_EQ(module->Answers, c.Expected);
    module->Start();
    EXPECT_EQ(module->AIAgentChat->Answers, c.Expected);
    module->Stop();
    WideString written;
    EXPECT_TRUE(config.ReadString(u"Answers", written));
    EXPECT_EQ(written, c.Written);
    config.DestroyTree();
  }
}
