// The chat agent answering through its real window, with a real SQLite
// knowledge base: one reply per line, in order, shown and logged as a Say
// line; the answers switched off; and a knowledge base that is locked,
// lost or hung, which never holds the window and, once back, gets the lines
// it missed.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>

#include "LogRecorder.h"
#include "Vorn_AI_Agent_Chat.h"
#include "Vorn_AI_Source_Ado.h"
#include "db/LockHolder.h"
#include "kb/KnowledgeBaseFiles.h"
#include "windows/FormsTestApp.h"

namespace {

using namespace std::chrono_literals;

const WideString FrameTypeCheck = u"Проверка и регистрация необходимых типов фреймов";
const WideString MemoryBack = u"База знаний снова доступна";

// What the stand-in mind stored, in order; shared with the worker thread.
struct TStoredLines {
  std::mutex Mutex;
  std::vector<WideString> Lines;
  // Set: the memory is away, as if its server had gone.
  std::atomic<bool> Away = false;

  std::vector<WideString> Get() {
    const std::lock_guard lock(Mutex);
    return Lines;
  }
};

// Stands in for the mind: registering the types and answering a line each
// store a frame, so a knowledge base that takes nothing fails them; a line
// answered is kept in TStoredLines and answered with "heard: " and itself.
class TStoringAnswerer : public TChatAnswerer {
 public:
  TStoringAnswerer(TAISource& ASource, std::shared_ptr<TStoredLines> AStored)
      : FSource(ASource), FStored(std::move(AStored)) {}
  void RegisterTypes() override { StoreAFrame(); }
  WideString Answer(const TChatLine& ALine) override {
    StoreAFrame();
    const std::lock_guard lock(FStored->Mutex);
    FStored->Lines.push_back(ALine.Text);
    return u"heard: " + ALine.Text;
  }

 private:
  void StoreAFrame() {
    if (FStored->Away) throw Exception("the server went away");
    if (FSource.NewFreim(0, 1) == 0) throw Exception("the knowledge base took nothing");
  }
  TAISource& FSource;
  std::shared_ptr<TStoredLines> FStored;
};

// The longest pause between the ticks of a 10 ms timer: how long the event
// loop of the window thread was held while the test let it run.
class TLoopWatch {
 public:
  TLoopWatch() {
    FTimer.setInterval(10);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      const auto now = std::chrono::steady_clock::now();
      FLongest = std::max(FLongest, std::chrono::duration_cast<std::chrono::milliseconds>(now - FLast));
      FLast = now;
    });
    FTimer.start();
  }
  std::chrono::milliseconds Longest() const { return FLongest; }

 private:
  QTimer FTimer;
  std::chrono::steady_clock::time_point FLast = std::chrono::steady_clock::now();
  std::chrono::milliseconds FLongest{0};
};

// A PostgreSQL server that takes connections and never answers: a Unix
// socket in AFolder that listens and is never read.
class TSilentServer {
 public:
  explicit TSilentServer(const TTempFolder& AFolder) : FSocket(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = AFolder.File(".s.PGSQL.5432");
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    FListening = FSocket >= 0 && ::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(FSocket, 16) == 0;
  }
  ~TSilentServer() {
    if (FSocket >= 0) ::close(FSocket);
  }
  bool Listening() const { return FListening; }

 private:
  int FSocket;
  bool FListening = false;
};

class AgentAnswers : public ::testing::Test {
 protected:
  AgentAnswers() {
    MakeKnowledgeBase(Folder);
    Agent->OnAddToLog = Log.AddHandler();
    Agent->KnowledgeBase = Folder.WideFile("a.mdb");
    // The worker starts from the event loop, after Start has pointed the store at the test's files.
    Agent->OpenSourceLater = true;
    Agent->MemoryRetry = {50ms, 200ms};
    Agent->MakeAnswerer = [stored = Stored](TAISource& ASource) {
      return std::make_unique<TStoringAnswerer>(ASource, stored);
    };
    Agent->OnSaid = [this](const WideString& AText) { Said.push_back(AText); };
  }

  // The agent with its window shown; its store finds the description
  // database and workgroup file in the test folder and this build's check
  // library.
  void Start() {
    Agent->Initialize();
    auto* store = dynamic_cast<TAISourceAdo*>(static_cast<IAISource*>(Agent->Source.Get()));
    ASSERT_NE(store, nullptr);
    store->Module->DataBasePath = Folder.WideFolder();
    store->Module->DllPath = BuildModulesFolder();
    Agent->Show();
  }
  // Until the frame-type check has ended, one way or the other.
  bool WaitForCheck() {
    return QTest::qWaitFor(
        [&] {
          for (const TLoggedMessage& message : Log.Messages)
            if (message.Text.starts_with(FrameTypeCheck + u" ")) return true;
          return false;
        },
        20000);
  }
  // Types ALine into the window and presses Enter, as the user would.
  void Send(const WideString& ALine) {
    Agent->Form->EditIn->SetText(ALine);
    QTest::keyClick(Agent->Form->EditIn, Qt::Key_Return);
  }
  bool WaitForSaid(size_t ACount) { return QTest::qWaitFor([&] { return Said.size() >= ACount; }, 20000); }
  // Sends ALine and waits for the agent's next line.
  void Converse(const WideString& ALine) {
    const size_t before = Said.size();
    Send(ALine);
    ASSERT_TRUE(WaitForSaid(before + 1)) << WideToUtf8(ALine);
  }
  std::vector<WideString> Dialogue() const {
    std::vector<WideString> lines;
    for (const QString& line : ToQString(Agent->Form->MemoDialog->Text()).split(QLatin1Char('\n')))
      lines.push_back(FromQString(line));
    return lines;
  }
  size_t CountOf(const WideString& AText) const {
    const auto texts = Log.Texts();
    return static_cast<size_t>(std::count(texts.begin(), texts.end(), AText));
  }

  TTempFolder Folder;
  TLogRecorder Log;
  std::shared_ptr<TStoredLines> Stored = std::make_shared<TStoredLines>();
  std::vector<WideString> Said;
  TOwnedFreim<TAIAgentChat> Agent = TAIFreim::CreateOwned<TAIAgentChat>(nullptr, 0);
};

bool MemoryAwayReply(const WideString& AReply, bool AEnglish) {
  return AEnglish ? AReply.starts_with(u"I cannot reach my memory now: ") &&
                        AReply.ends_with(u"; I will remember this when it is back.")
                  : AReply.starts_with(u"Не могу сейчас обратиться к памяти: ") &&
                        AReply.ends_with(u"; запомню, когда она вернётся.");
}

}  // namespace

TEST_F(AgentAnswers, EveryLineGetsOneReplyInOrderShownAndLoggedAsASayLine) {
  Start();
  ASSERT_TRUE(WaitForCheck());
  EXPECT_TRUE(Log.Contains(FrameTypeCheck + u" выполнена"));
  const std::vector<WideString> lines = {u"привет", u"hello", u"a<b", u"Кошка — животное", u"ещё"};
  // Typed faster than they are answered.
  for (const WideString& line : lines) Send(line);
  ASSERT_TRUE(WaitForSaid(lines.size()));
  QTest::qWait(100);
  ASSERT_EQ(Said.size(), lines.size()) << "one reply per line";
  EXPECT_EQ(Stored->Get(), lines);
  std::vector<WideString> chatLines;
  for (const WideString& line : Dialogue())
    if (line.starts_with(u"Chat: ")) chatLines.push_back(line);
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(WideToUtf8(lines[i]));
    EXPECT_EQ(Said[i], u"heard: " + lines[i]);
    EXPECT_EQ(chatLines[i], u"Chat: heard: " + lines[i]);
    const int asked = Log.IndexOf(u"Добавлено новое сообщение \"" + lines[i] + u"\"");
    const int answered = Log.IndexOf(u"Добавлено новое сообщение \"Chat: heard: " + lines[i] + u"\"");
    ASSERT_GE(asked, 0);
    EXPECT_GT(answered, asked);
    EXPECT_EQ(Log.Messages[static_cast<size_t>(answered)].Type, ltInformation);
  }
}

TEST_F(AgentAnswers, TheMindAnswersByDefault) {
  Agent->MakeAnswerer = MakeMindAnswerer;
  Start();
  ASSERT_TRUE(WaitForCheck());
  EXPECT_TRUE(Log.Contains(FrameTypeCheck + u" выполнена"));
  Converse(u"hello");
  ASSERT_FALSE(Said[0].empty());
  EXPECT_EQ(Dialogue(), (std::vector<WideString>{u"You: hello", u"Chat: " + Said[0]}));
}

TEST_F(AgentAnswers, WithAnswersOffTheLinesAreOnlyPassedOn) {
  Agent->Answers = false;
  std::vector<WideString> passedOn;
  Agent->OnNewText = [&](const WideString& AText) { passedOn.push_back(AText); };
  Start();
  ASSERT_TRUE(WaitForCheck());
  EXPECT_TRUE(Log.Contains(FrameTypeCheck + u" выполнена"));
  Send(u"hello");
  QTest::qWait(300);
  EXPECT_EQ(passedOn, std::vector<WideString>{u"hello"});
  EXPECT_TRUE(Said.empty());
  EXPECT_TRUE(Stored->Get().empty()) << "no answerer is made";
  EXPECT_EQ(Dialogue(), std::vector<WideString>{u"You: hello"});
  EXPECT_TRUE(Agent->Say(u"from elsewhere"));
  EXPECT_EQ(Said, std::vector<WideString>{u"from elsewhere"});
}

// Locked by another program at start, the base is tried again by itself:
// once it is free, the lines it missed reach it in order.
TEST_F(AgentAnswers, ABaseLockedAtStartIsUsedOnceItIsFree) {
  TLockHolder holder(Folder.File("a.mdb"));
  ASSERT_TRUE(holder.Holding());
  Start();
  ASSERT_TRUE(WaitForCheck());
  EXPECT_FALSE(Log.Contains(FrameTypeCheck + u" выполнена"));
  Converse(u"первая");
  Converse(u"second line");
  EXPECT_TRUE(MemoryAwayReply(Said[0], false)) << WideToUtf8(Said[0]);
  EXPECT_TRUE(MemoryAwayReply(Said[1], true)) << WideToUtf8(Said[1]);
  EXPECT_NE(Said[0].find(u"заблокирован другой программой"), WideString::npos) << "the reason";
  EXPECT_EQ(Said[0].find(u"<TVornDataModule"), WideString::npos) << "without the program's own whereabouts";
  EXPECT_TRUE(Stored->Get().empty());

  holder.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Stored->Get().size() == 2; }, 20000));
  EXPECT_EQ(Stored->Get(), (std::vector<WideString>{u"первая", u"second line"}));
  ASSERT_TRUE(WaitForSaid(3));
  Converse(u"третья");
  EXPECT_EQ(Dialogue(), (std::vector<WideString>{u"You: первая", u"Chat: " + Said[0], u"You: second line",
                                                 u"Chat: " + Said[1], u"Chat: My memory is back.", u"You: третья",
                                                 u"Chat: heard: третья"}));
  EXPECT_EQ(CountOf(MemoryBack), 1u);
}

// Lost while answering, the memory is found again by itself; the lines
// kept meanwhile are stored in order and not answered a second time.
TEST_F(AgentAnswers, AMemoryLostWhileAnsweringIsFoundAgainAndGetsTheKeptLines) {
  Start();
  ASSERT_TRUE(WaitForCheck());
  Converse(u"one");
  Stored->Away = true;
  Converse(u"two");
  Converse(u"три");
  EXPECT_TRUE(MemoryAwayReply(Said[1], true)) << WideToUtf8(Said[1]);
  EXPECT_NE(Said[1].find(u"the server went away"), WideString::npos);
  EXPECT_TRUE(MemoryAwayReply(Said[2], false)) << WideToUtf8(Said[2]);
  // Tried a few times while away, and said once when back.
  QTest::qWait(400);
  Stored->Away = false;
  ASSERT_TRUE(QTest::qWaitFor([&] { return Stored->Get().size() == 3; }, 20000));
  EXPECT_EQ(Stored->Get(), (std::vector<WideString>{u"one", u"two", u"три"}));
  ASSERT_TRUE(WaitForSaid(4));
  Converse(u"four");
  EXPECT_EQ(Said, (std::vector<WideString>{u"heard: one", Said[1], Said[2], u"Память снова доступна.", u"heard: four"}));
  EXPECT_EQ(CountOf(MemoryBack), 1u);
}

// A server that takes the connection and never answers holds the worker,
// never the window: the lines are taken at once and the replies say the
// memory cannot be reached.
TEST_F(AgentAnswers, AServerThatNeverAnswersNeverHoldsTheWindow) {
  const TSilentServer server(Folder);
  ASSERT_TRUE(server.Listening());
  Agent->KnowledgeBase = u"postgresql:///kb?host=" + Utf8ToWide(Folder.Path().string());
  Start();
  const TLoopWatch watch;
  QTest::qWait(100);
  Send(u"hello");
  Send(u"привет");
  EXPECT_EQ(Dialogue(), (std::vector<WideString>{u"You: hello", u"You: привет"}));
  ASSERT_TRUE(WaitForSaid(2));
  EXPECT_TRUE(MemoryAwayReply(Said[0], true)) << WideToUtf8(Said[0]);
  EXPECT_TRUE(MemoryAwayReply(Said[1], false)) << WideToUtf8(Said[1]);
  EXPECT_LT(watch.Longest(), 1000ms) << "the server's time-out is 2 s";
}
