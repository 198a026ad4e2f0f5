// The general agent and the chat agent: window, event subscription, own
// frame store, and the handling of the lines the user sends.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>

#include "LogRecorder.h"
#include "Vorn_AI_Agent_Chat.h"
#include "Vorn_AI_Source_Ado.h"
#include "unPaths.h"
#include "windows/FormsTestApp.h"
#include "windows/ProcessEvents.h"

namespace {

const WideString FrameTypeCheck = u"Проверка и регистрация необходимых типов фреймов";

// Each test gets a new chat agent with no owner and id 0, whose log goes into Log.
class AgentChat : public ::testing::Test {
 protected:
  AgentChat() { Agent->OnAddToLog = Log.AddHandler(); }
  // Reaches the database-backed store through the agent's source interface. It yields null when
  // there is no source or the source is another kind.
  TAISourceAdo* Store() const { return dynamic_cast<TAISourceAdo*>(static_cast<IAISource*>(Agent->Source.Get())); }
  // The worker's frame-type check, which ends with one more word or two.
  bool FrameTypesChecked() const {
    // The check's log line is the fixed phrase followed by a space and a result word, so a prefix
    // match catches success and failure alike.
    return std::any_of(Log.Messages.begin(), Log.Messages.end(),
                       [](const TLoggedMessage& AMessage) { return AMessage.Text.starts_with(FrameTypeCheck + u" "); });
  }
  // Waits up to 20 s while letting Qt process events, so the worker's message can arrive.
  bool WaitForFrameTypeCheck() { return QTest::qWaitFor([this] { return FrameTypesChecked(); }, 20000); }
  // Types ALine into the window and presses Enter, as the user would.
  void Send(const WideString& ALine) {
    TFormChat* form = Agent->Form.get();
    // Filling the edit box and pressing Return takes the window's own submit path.
    form->EditIn->SetText(ALine);
    QTest::keyClick(form->EditIn, Qt::Key_Return);
  }

  TLogRecorder Log;
  TOwnedFreim<TAIAgentChat> Agent = TAIFreim::CreateOwned<TAIAgentChat>(nullptr, 0);
};

}  // namespace

// A new agent has its names and zero id and state, and has neither a window nor a store until
// Initialize.
TEST_F(AgentChat, ConstructionSetsTheNames) {
  EXPECT_EQ(Agent->ShortName, u"Chat");
  EXPECT_EQ(Agent->FullName, u"AgentChat");
  EXPECT_EQ(Agent->Id, 0);
  EXPECT_EQ(Agent->State, 0);
  EXPECT_FALSE(Agent->Form);
  EXPECT_FALSE(Agent->Source);
}

// Initialize subscribes exactly once to the window's new-text event. The store's file is
// DB/VXAgentChat.mdb under the executable's folder.
TEST_F(AgentChat, InitializeCreatesTheSubscribedWindowAndItsFrameStore) {
  EXPECT_TRUE(Agent->Initialize());
  ASSERT_TRUE(Agent->Form);
  EXPECT_TRUE(Agent->OwnsForm);
  EXPECT_EQ(Agent->Form->EventNewText->HandlerCount(), 1);
  ASSERT_NE(Store(), nullptr);
  EXPECT_EQ(Store()->DataBaseFile, ExecutableFolder() + u"DB/VXAgentChat.mdb");
  EXPECT_TRUE(WaitForFrameTypeCheck());
  EXPECT_TRUE(Log.Contains(FrameTypeCheck));
}

TEST_F(AgentChat, WithoutKnowledgeBaseFilesTheAgentStillStartsAndSaysWhy) {
  // The absent file is a precondition: the errors expected below come from it.
  ASSERT_FALSE(std::filesystem::exists(ToSysPath(ExecutableFolder() + u"DB/VXAgentChat.mdb")));
  // Initialize still succeeds; the missing base shows only as logged errors and the check's
  // outcome line.
  EXPECT_TRUE(Agent->Initialize());
  EXPECT_TRUE(Agent->Form);
  ASSERT_TRUE(WaitForFrameTypeCheck());
  EXPECT_GT(Log.CountOf(ltError), 0u);
  EXPECT_TRUE(Log.Contains(FrameTypeCheck));
}

// Asked to open its store later, the agent has its window at once and
// checks its knowledge base (here missing) once the event loop runs.
TEST_F(AgentChat, AStoreOpenedLaterIsOpenedByTheEventLoop) {
  // With OpenSourceLater, Initialize builds the store but leaves opening it to the event loop. No
  // error or check appears until ProcessEvents.
  Agent->OpenSourceLater = true;
  EXPECT_TRUE(Agent->Initialize());
  ASSERT_TRUE(Agent->Form);
  ASSERT_NE(Store(), nullptr);
  EXPECT_EQ(Log.CountOf(ltError), 0u);
  EXPECT_FALSE(Log.Contains(FrameTypeCheck));
  ProcessEvents();
  ASSERT_TRUE(WaitForFrameTypeCheck());
  EXPECT_GT(Log.CountOf(ltError), 0u);
  EXPECT_TRUE(Log.Contains(FrameTypeCheck));
}

// When Finalize runs before the queued opening, that opening does nothing: no errors and no check
// follow.
TEST_F(AgentChat, FinalizedBeforeTheLaterOpeningTheStoreIsLeftUnopened) {
  Agent->OpenSourceLater = true;
  Agent->Initialize();
  Agent->Finalize();
  ProcessEvents();
  EXPECT_EQ(Log.CountOf(ltError), 0u);
  EXPECT_FALSE(Log.Contains(FrameTypeCheck));
}

// A repeated Initialize returns true and keeps the same window, the same store and a single
// subscription, so handlers never double.
TEST_F(AgentChat, SecondInitializeCreatesNothingNew) {
  Agent->Initialize();
  TFormChat* form = Agent->Form.get();
  IAISource* source = Agent->Source.Get();
  EXPECT_TRUE(Agent->Initialize());
  EXPECT_EQ(Agent->Form.get(), form);
  EXPECT_EQ(Agent->Source.Get(), source);
  EXPECT_EQ(form->EventNewText->HandlerCount(), 1);
}

// DoNewText logs the raw message and sets LastText to the Text element with entities decoded. A
// message without that element gives an empty text. LastText is reset to "stale" each round so a
// leftover value cannot pass.
TEST_F(AgentChat, TheTextElementIsExtractedFromEachMessage) {
  const struct {
    const char16_t* Message;
    const char16_t* Text;
  } cases[] = {
      {u"<Text>hello</Text>", u"hello"},
      {u"<Text></Text>", u""},
      {u"<Other>hello</Other>", u""},
      {u"<Text>a &lt; b &gt; c</Text>", u"a < b > c"},
      {u"<Text>Привет</Text>", u"Привет"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Message));
    Agent->LastText = u"stale";
    Agent->DoNewText(nullptr, c.Message);
    EXPECT_EQ(Agent->LastText, c.Text);
    EXPECT_EQ(Log.Messages.back().Text,
              u"Произошло событие Form.EventNewText Params=\"" + WideString(c.Message) + u"\"");
    EXPECT_EQ(Log.Messages.back().Type, ltInformation);
  }
}

// The typed line is echoed as "You: ..." and the edit box is emptied. The event is logged before
// the message is added.
TEST_F(AgentChat, ALineTypedIntoTheWindowReachesTheAgent) {
  Agent->Initialize();
  Agent->Show();
  ProcessEvents();
  Send(u"hello");
  EXPECT_EQ(Agent->Form->MemoDialog->Text(), u"You: hello");
  EXPECT_EQ(Agent->LastText, u"hello");
  EXPECT_TRUE(Agent->Form->EditIn->Text().empty());
  const int event = Log.IndexOf(u"Произошло событие Form.EventNewText Params=\"<Text>hello</Text>\"");
  const int added = Log.IndexOf(u"Добавлено новое сообщение \"hello\"");
  ASSERT_GE(event, 0);
  EXPECT_GT(added, event);
}

// The window wraps each line in a Text element with < and > escaped. Markup in a line, even a
// closing tag, therefore reaches the agent unchanged, and the logged event for a<b shows the
// escaping.
TEST_F(AgentChat, LinesWithMarkupReachTheAgentExactlyAsTyped) {
  Agent->Initialize();
  const char16_t* lines[] = {u"a<b", u"x > y", u"</Text>", u"<Text>inner</Text>", u"1 < 2 </Text> 3 > 0", u"<"};
  for (const char16_t* line : lines) {
    SCOPED_TRACE(WideToUtf8(line));
    Send(line);
    EXPECT_EQ(Agent->LastText, line);
    EXPECT_TRUE(Log.Contains(u"Добавлено новое сообщение \"" + WideString(line) + u"\""));
  }
  EXPECT_TRUE(Log.Contains(u"Произошло событие Form.EventNewText Params=\"<Text>a&lt;b</Text>\""));
}

// Show without Initialize makes and shows a window but returns false. Nothing is subscribed and
// the agent does not own the window, so Finalize leaves it in place.
TEST_F(AgentChat, ShowWithoutInitializeMakesAWindowThatReachesNoHandler) {
  EXPECT_FALSE(Agent->Show());
  ASSERT_TRUE(Agent->Form);
  ProcessEvents();
  EXPECT_TRUE(Agent->Form->Visible());
  EXPECT_EQ(Agent->Form->EventNewText->HandlerCount(), 0);
  EXPECT_FALSE(Agent->OwnsForm);
  TFormChat* form = Agent->Form.get();
  Agent->Finalize();
  EXPECT_EQ(Agent->Form.get(), form) << "a window the agent did not subscribe to stays";
}

// Hide with no window logs an error naming the class.
TEST_F(AgentChat, HideNeedsTheWindow) {
  EXPECT_FALSE(Agent->Hide());
  EXPECT_EQ(Log.Messages.back().Text, u"\"TAIAgentChat\" Форма не задана");
  EXPECT_EQ(Log.Messages.back().Type, ltError);
  Agent->Show();
  ProcessEvents();
  EXPECT_TRUE(Agent->Hide());
  EXPECT_FALSE(Agent->Form->Visible());
}

// Finalize drops the window, ownership, store and Initialized flag. The test releases its own copy
// of the first source, then Initialize builds a new, empty, once-subscribed window and a new
// store.
TEST_F(AgentChat, FinalizeReleasesWindowAndStoreAndInitializeStartsAgain) {
  Agent->Initialize();
  TComPtr<IAISource> firstSource = Agent->Source;
  Agent->Finalize();
  EXPECT_FALSE(Agent->Form);
  EXPECT_FALSE(Agent->OwnsForm);
  EXPECT_FALSE(Agent->Source);
  EXPECT_FALSE(Agent->Initialized);
  firstSource.Reset();

  EXPECT_TRUE(Agent->Initialize());
  ASSERT_TRUE(Agent->Form);
  EXPECT_TRUE(Agent->Form->MemoDialog->Text().empty());
  EXPECT_EQ(Agent->Form->EventNewText->HandlerCount(), 1);
  EXPECT_TRUE(Agent->Source);
}

TEST_F(AgentChat, StateOperations) {
  EXPECT_TRUE(Agent->SetState1());
  EXPECT_EQ(Agent->State, 1);
  EXPECT_TRUE(Agent->SetState2());
  EXPECT_EQ(Agent->State, 2);
  EXPECT_TRUE(Agent->ResetState());
  EXPECT_EQ(Agent->State, 0);
}

// The base agent's Show fails without logging, while Hide logs an error saying it is not
// overridden.
TEST(Agent, GeneralAgentShowsNothing) {
  TLogRecorder log;
  auto agent = TAIFreim::CreateOwned<TAIAgent>(nullptr, 5);
  agent->OnAddToLog = log.AddHandler();
  EXPECT_FALSE(agent->Show());
  EXPECT_TRUE(log.Messages.empty());
  EXPECT_FALSE(agent->Hide());
  ASSERT_EQ(log.Messages.size(), 1u);
  EXPECT_EQ(log.Messages[0].Text, u"Функция не переопределена \"TAIAgent.Hide\"");
  EXPECT_EQ(log.Messages[0].Type, ltError);
}

// The base agent's store takes the DataBaseFile set before Initialize, even a path that does not
// exist, and Finalize drops it.
TEST(Agent, GeneralAgentCreatesAStoreForItsDataBaseFile) {
  auto agent = TAIFreim::CreateOwned<TAIAgent>(nullptr, 0);
  agent->DataBaseFile = u"/nowhere/kb.mdb";
  EXPECT_TRUE(agent->Initialize());
  auto* store = dynamic_cast<TAISourceAdo*>(static_cast<IAISource*>(agent->Source.Get()));
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->DataBaseFile, u"/nowhere/kb.mdb");
  agent->Finalize();
  EXPECT_FALSE(agent->Source);
}
