// The chat agent module on a private session bus, reached by other
// processes: the client program of this folder, gdbus and the core.
#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "LogServiceHarness.h"
#include "PrivateBusEnvironment.h"
#include "ProgramLogCapture.h"
#include "Vorn_VX_Agent_Chat_Bus.h"
#include "unQtStrings.h"
#include "unSdBus.h"

namespace {

using TModuleBusEnvironment = TPrivateBusEnvironment<QApplication>;

// The variable exists only so that the environment is registered during static initialization;
// gtest takes ownership of it and runs its SetUp before the first test.
[[maybe_unused]] testing::Environment* const Environment =
    testing::AddGlobalTestEnvironment(new TModuleBusEnvironment);

// Programs are found two levels above the log service program: for /b/bin/logsvc, parent_path
// twice gives /b, so "tests/bin/vx_bus_client" becomes /b/tests/bin/vx_bus_client.
QString BuildProgram(const char* ARelative) {
  return QString::fromStdString((LogServiceProgram().parent_path().parent_path() / ARelative).string());
}
const QString Client = BuildProgram("tests/bin/vx_bus_client");
const QString Core = BuildProgram("bin/vxcore");
const QString WorkName = QStringLiteral("Vorn.VX.AgentChat.Work");

using namespace std::chrono_literals;

// Keeps the event loop running (the module answers on this thread) until
// ACondition holds or ATimeout passes.
bool WaitUntil(const std::function<bool()>& ACondition, std::chrono::milliseconds ATimeout = 20s) {
  const QDeadlineTimer deadline(ATimeout);
  while (!ACondition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // The condition is checked once more after the loop, so one that became true in the last round
  // still counts as met.
  return ACondition();
}

// Runs a program to its end while the module answers; its standard output.
QString RunToEnd(const QString& AProgram, const QStringList& AArguments) {
  QProcess process;
  // Waiting is done through WaitUntil instead of waitForFinished, which would block this thread
  // while the module has to answer on it.
  process.start(AProgram, AArguments);
  EXPECT_TRUE(process.waitForStarted(10000)) << AProgram.toStdString();
  EXPECT_TRUE(WaitUntil([&] { return process.state() == QProcess::NotRunning; })) << AProgram.toStdString();
  // Only standard output is returned, read after the process has ended; the failures above are
  // EXPECTs, so whatever output exists is still returned.
  return QString::fromUtf8(process.readAllStandardOutput());
}

// gdbus calling AMethod of the module's object under the name "...Work".
QStringList GdbusCall(const QStringList& AMethodAndArguments) {
  // The method is given as Interface.Method and followed by its arguments, e.g.
  // {"Vorn.VX.IVXAgentChat.Say", "hi"} ends the list with --method Vorn.VX.IVXAgentChat.Say hi.
  return QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), WorkName,
                     QStringLiteral("--object-path"), QStringLiteral("/"), QStringLiteral("--method")} +
         AMethodAndArguments;
}

QDBusMessage CallOf(const QString& ABusName, const char* AInterface, const char* AMethod, const QVariantList& AArgs = {}) {
  QDBusMessage call = QDBusMessage::createMethodCall(ABusName, QStringLiteral("/"), QLatin1String(AInterface),
                                                     QLatin1String(AMethod));
  call.setArguments(AArgs);
  return call;
}

// Whether GetId through ABusName is answered within ATimeout, as another
// program would call it (the module answers on this thread).
bool AnswersGetId(const QString& ABusName, std::chrono::milliseconds ATimeout = 5s) {
  // The D-Bus timeout is ATimeout and the loop waits 5 s longer, so a late answer ends as a
  // timeout error reply rather than as an unfinished call.
  const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(
      CallOf(ABusName, "Vorn.VX.IVXObject", "GetId"), static_cast<int>(ATimeout.count()));
  WaitUntil([&] { return call.isFinished(); }, ATimeout + 5s);
  return call.isFinished() && !call.isError();
}

// A module with a value in every property, and a reader that fails.
class TValuesModule : public TVXModule {
 public:
  HRESULT GetText1(WideString& AValue) noexcept override { return Set(AValue, WideString(u"eins")); }
  HRESULT GetText6(WideString& AValue) noexcept override { return Set(AValue, WideString(u"Ж6")); }
  HRESULT GetNumber2(int32_t& AValue) noexcept override { return Set(AValue, -2); }
  // Returns an error without writing, which the client's read prints as the error name and message
  // instead of a value.
  HRESULT GetNumber4(int32_t&) noexcept override { return E_UNEXPECTED; }
  HRESULT GetReal1(double& AValue) noexcept override { return Set(AValue, 1.5); }
  HRESULT GetModuleFlag1(WordBool& AValue) noexcept override { return Set(AValue, WordTrue); }

 private:
  // T is deduced from both arguments, so they must agree; this is why the callers wrap string
  // literals in WideString.
  template <class T>
  static HRESULT Set(T& AValue, T AGiven) {
    AValue = AGiven;
    return S_OK;
  }
};

}  // namespace

class ModuleOnTheBus : public testing::Test {
 protected:
  void SetUp() override {
    LogRoot->OnAddToLog = LogRoot->Log.AddHandler();
    Module->Start();
    // The bus is made after Start and, in TearDown, destroyed before Stop.
    Bus = std::make_unique<TVXAgentChatBus>(*Module);
    // Index 2 is the object behind the "Work" name, which the tests below use through Object(2).
    ASSERT_EQ(Bus->Objects().size(), 3u);
    // A module of the test before may still hold the names for a moment.
    for (const auto& object : Bus->Objects())
      ASSERT_TRUE(WaitUntil([&] {
        // A name counts as ready only once its owner is this bus object's own connection, not one
        // left from an earlier test.
        return QDBusConnection::sessionBus().interface()->serviceOwner(object->BusName()).value() == object->UniqueName();
      }));
  }
  void TearDown() override {
    Bus.reset();
    Module->Stop();
  }
  TVXAgentChatBusObject& Object(size_t AIndex) { return *Bus->Objects()[AIndex]; }
  // In the module's reports (without the identity prefix).
  bool Logged(const WideString& AText) const {
    const auto texts = Log.Texts();
    return std::find(texts.begin(), texts.end(), AText) != texts.end();
  }
  // The dialogue as the chat window's memo shows it.
  QString Dialogue() const { return ToQString(Module->AIAgentChat->Form->MemoDialog->Text()); }

  TProgramLogCapture Log;
  // Where the chat agent and its window report.
  TLogPtr<TRecordingDocument> LogRoot = MakeLog<TRecordingDocument>();
  TComPtr<TVXAgentChat> Module = CreateAutoObject<TVXAgentChat>(nullptr, nullptr, LogRoot.get());
  std::unique_ptr<TVXAgentChatBus> Bus;
};

TEST_F(ModuleOnTheBus, EveryReaderAndWriterThroughEachNameReachesTheRunningModule) {
  // The running module forwards to this inner module, whose values the client must read back
  // through every name.
  Module->Inner = TComPtr<TVXObject>(new TValuesModule);
  Module->Inner->Id = 42;
  // One line per call of the client's read, in its order; writers reply with no value, so their
  // lines end at "=".
  const QString expected = ToQString(
      u"GetId=42\nGetText1=eins\nGetText2=\nGetText3=\nGetText4=\nGetText5=\nGetText6=Ж6\n"
      u"GetNumber1=0\nGetNumber2=-2\nGetNumber3=0\n"
      u"GetNumber4=Vorn.VX.Error.E_UNEXPECTED Ошибка OLE 8000FFFF\n"
      u"GetReal1=1.5\nGetReal2=0\nSetModuleFlag1=\nSetModuleFlag2=\n"
      u"GetModuleFlag1=true\nGetModuleFlag2=false\nGetModuleNumber=0\n");
  const struct {
    const char* Name;
    const char16_t* Kind;
  } cases[] = {{"Vorn.VX.AgentChat.Info", u"Информация"},
               {"Vorn.VX.AgentChat.Config", u"Конфигурирования"},
               {"Vorn.VX.AgentChat.Work", u"Рабочий"}};
  AnsiString user, domain, error;
  // The account name the connection log line shows; a domain equal to SystemAccountDomain is
  // replaced by the upper-cased host name.
  ASSERT_TRUE(LookupLocalAccount(static_cast<uint32_t>(::getuid()), user, domain, error));
  if (AnsiUpperCase(domain) == SystemAccountDomain) domain = AnsiUpperCase(GetLocalHostName());
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    EXPECT_EQ(RunToEnd(Client, {QStringLiteral("read"), QLatin1String(test.Name)}), expected);
    EXPECT_TRUE(Logged(u"Подключение клиента \"" + AnsiToWide(domain + "\\" + user) + u"\" к интерфейсу \"" +
                       test.Kind + u"\"."));
  }
  // The E_UNEXPECTED from GetNumber4 is logged as an error naming the class TVXAgentChat_Work.
  EXPECT_TRUE(Logged(u"ОШИБКА: msg - \"Ошибка OLE 8000FFFF\", code - \"$8000FFFF\", class - \"TVXAgentChat_Work\", "
                     u"exception - \"EOleException\"."));
}

TEST_F(ModuleOnTheBus, AClientsObjectGoesWhenTheClientLeavesTheBus) {
  QProcess echo;
  echo.start(Client, {QStringLiteral("echo"), WorkName});
  // The echo client prints "ready" only after it has subscribed to NewText.
  ASSERT_TRUE(WaitUntil([&] { return echo.canReadLine(); }));
  RunToEnd(QStringLiteral("gdbus"), GdbusCall({QStringLiteral("Vorn.VX.IVXAgentChat.Say"), QStringLiteral("from gdbus")}));
  // gdbus has left: its object is gone; the listening client made none.
  EXPECT_TRUE(WaitUntil([&] { return Object(2).ClientCount() == 0; }));
  RunToEnd(Client, {QStringLiteral("read"), WorkName});
  EXPECT_TRUE(WaitUntil([&] { return Object(2).ClientCount() == 0; }));
  echo.kill();
  echo.waitForFinished(10000);
}

// With the agent's own answers off, another program answers.
TEST_F(ModuleOnTheBus, AProgramOnTheBusHoldsTheConversation) {
  // The module is stopped and started again around the change of Answers.
  Module->Stop();
  Module->Answers = false;
  Module->Start();
  QProcess echo;
  echo.start(Client, {QStringLiteral("echo"), WorkName});
  ASSERT_TRUE(WaitUntil([&] { return echo.canReadLine(); }));
  TFormChat& form = *Module->AIAgentChat->Form;
  form.EditIn->SetText(u"hello");
  QTest::keyClick(form.EditIn, Qt::Key_Return);
  EXPECT_TRUE(WaitUntil([&] { return Dialogue().contains(QStringLiteral("Chat: echo: hello")); }));
  // The exact text shows that only the echo client answered, with no reply of the agent's own.
  EXPECT_EQ(Dialogue(), QStringLiteral("You: hello\nChat: echo: hello"));
  EXPECT_TRUE(LogRoot->Log.Contains(u"Добавлено новое сообщение \"Chat: echo: hello\""));
  echo.kill();
  echo.waitForFinished(10000);
}

// A program following the dialogue hears both sides: the user's lines as
// NewText, the agent's replies (its own and those given through Say) as
// NewReply.
TEST_F(ModuleOnTheBus, AFollowerHearsBothSidesOfTheDialogue) {
  QProcess monitor;
  monitor.start(QStringLiteral("gdbus"), {QStringLiteral("monitor"), QStringLiteral("--session"),
                                          QStringLiteral("--dest"), WorkName, QStringLiteral("--object-path"),
                                          QStringLiteral("/")});
  QString heard;
  // Output read so far is appended to heard, so a text once heard stays there until heard is
  // cleared.
  const auto hears = [&](const QString& AText) {
    return WaitUntil([&] {
      heard += QString::fromUtf8(monitor.readAllStandardOutput());
      return heard.contains(AText);
    });
  };
  ASSERT_TRUE(hears(WorkName));
  // The monitor subscribes only once it has found the name's owner: a line
  // said through the bus and heard back shows that it listens.
  RunToEnd(QStringLiteral("gdbus"), GdbusCall({QStringLiteral("Vorn.VX.IVXAgentChat.Say"), QStringLiteral("probe")}));
  ASSERT_TRUE(hears(QStringLiteral("Vorn.VX.IVXAgentChat.NewReply ('probe',)"))) << heard.toStdString();
  heard.clear();
  TFormChat& form = *Module->AIAgentChat->Form;
  form.EditIn->SetText(u"hello");
  QTest::keyClick(form.EditIn, Qt::Key_Return);
  // Two "Chat: " lines means that the agent's own reply has followed the "probe" line.
  ASSERT_TRUE(WaitUntil([&] { return Dialogue().count(QStringLiteral("Chat: ")) == 2; }));
  // With "Chat: probe\nYou: hello\nChat: R" the sections split by "Chat: " are "", "probe\nYou:
  // hello\n" and "R", so the section from index 2 on is the reply R.
  const QString reply = Dialogue().section(QStringLiteral("Chat: "), 2);
  EXPECT_TRUE(hears(QStringLiteral("Vorn.VX.IVXAgentChat.NewText ('hello',)"))) << heard.toStdString();
  EXPECT_TRUE(hears(QStringLiteral("Vorn.VX.IVXAgentChat.NewReply (")) && heard.contains(reply.left(20)))
      << heard.toStdString();
  RunToEnd(QStringLiteral("gdbus"), GdbusCall({QStringLiteral("Vorn.VX.IVXAgentChat.Say"), QStringLiteral("from gdbus")}));
  EXPECT_TRUE(hears(QStringLiteral("Vorn.VX.IVXAgentChat.NewReply ('from gdbus',)"))) << heard.toStdString();
  // heard was cleared after the probe, so the first NewReply here is the reply to "hello", and it
  // must come after NewText.
  EXPECT_LT(heard.indexOf(QStringLiteral("NewText")), heard.indexOf(QStringLiteral("NewReply")));
  monitor.kill();
  monitor.waitForFinished(10000);
}

TEST_F(ModuleOnTheBus, AReplyToAHiddenWindowShowsWhenItIsShownAgain) {
  Module->AIAgentChat->Hide();
  // Say to a hidden window still returns an empty reply, "()", and does not show the window.
  EXPECT_EQ(RunToEnd(QStringLiteral("gdbus"), GdbusCall({QStringLiteral("Vorn.VX.IVXAgentChat.Say"), QStringLiteral("hi")})),
            QStringLiteral("()\n"));
  EXPECT_FALSE(Module->AIAgentChat->Form->isVisible());
  Module->ShowChat();
  // The line said while hidden is in the dialogue once the window is shown.
  EXPECT_EQ(Dialogue(), QStringLiteral("Chat: hi"));
}

TEST_F(ModuleOnTheBus, RefusedCallsReachNobody) {
  const size_t before = Log.Log->Texts().size();
  // One character over AgentTextLimit.
  const QString longText(AgentTextLimit + 1, QLatin1Char('x'));
  const struct {
    QStringList Call;
  } cases[] = {
      {{QStringLiteral("Vorn.VX.IVXObject.GetId"), QStringLiteral("7")}},
      {{QStringLiteral("Vorn.VX.IVXObject.GetNothing")}},
      {{QStringLiteral("Vorn.VX.IVXModule.SetModuleFlag1"), QStringLiteral("'yes'")}},
      {{QStringLiteral("Vorn.VX.IVXAgentChat.Say"), QLatin1Char('\'') + longText + QLatin1Char('\'')}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Call.join(' ').toStdString());
    QProcess gdbus;
    gdbus.start(QStringLiteral("gdbus"), GdbusCall(test.Call));
    ASSERT_TRUE(WaitUntil([&] { return gdbus.state() == QProcess::NotRunning; }));
    EXPECT_NE(gdbus.exitCode(), 0);
  }
  // A refused call adds no log line and, below, leaves no client object.
  EXPECT_EQ(Log.Log->Texts().size(), before);
  EXPECT_EQ(Object(2).ClientCount(), 0);
}

TEST_F(ModuleOnTheBus, AFloodOfCallsIsAnsweredAndLeavesNothingBehind) {
  const QString answered = RunToEnd(Client, {QStringLiteral("flood"), WorkName, QStringLiteral("10000")});
  // The client prints "answered microseconds"; the first field must show that all 10000 calls were
  // answered without an error.
  EXPECT_EQ(answered.section(QLatin1Char(' '), 0, 0), QStringLiteral("10000"));
  EXPECT_TRUE(WaitUntil([&] { return Object(2).ClientCount() == 0; }));
  // The window still takes a line.
  TFormChat& form = *Module->AIAgentChat->Form;
  form.EditIn->SetText(u"after");
  QTest::keyClick(form.EditIn, Qt::Key_Return);
  EXPECT_EQ(Dialogue(), QStringLiteral("You: after"));
}

TEST_F(ModuleOnTheBus, TheCoreRegistersTheRunningModule) {
  QProcess core;
  core.start(Core, {});
  ASSERT_TRUE(core.waitForStarted(10000));
  EXPECT_TRUE(WaitUntil([&] { return Logged(u"Агент зарегистрирован в ядре"); }));
  EXPECT_TRUE(Module->Registered);
  // The output of "list" is one line before one line per module, and simplified() collapses column
  // padding.
  const QStringList lines = RunToEnd(Core, {QStringLiteral("list")}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[1].simplified(), QStringLiteral("Vorn.VX.AgentChat.Work 0 Ok"));

  const size_t before = Log.Log->Texts().size();
  Module->Unregistrate();
  const std::vector<WideString> texts = Log.Texts();
  // Unregistrate must add exactly this one log line.
  EXPECT_EQ(std::vector<WideString>(texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end()),
            std::vector<WideString>{u"Unregistrate агента Id=0"});

  EXPECT_EQ(RunToEnd(Core, {QStringLiteral("answer"), WorkName, QStringLiteral("ok")}), QStringLiteral("true\n"));
  EXPECT_TRUE(Logged(u"Агент не зарегистрирован в ядре"));
  core.kill();
  core.waitForFinished(10000);
}

// A call larger than the 63 MiB up to which libdbus reads on before the
// handler has released what it read (a standard session bus takes 1 GB).
TEST_F(ModuleOnTheBus, AHugeCallLeavesEveryNameHeard) {
  // Kept to check afterwards that the Work name is still served by the same connection.
  const QString work = Object(2).UniqueName();
  const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(
      CallOf(WorkName, "Vorn.VX.IVXAgentChat", "Say", {QString(64 << 20, QLatin1Char('h'))}), 120000);
  ASSERT_TRUE(WaitUntil([&] { return call.isFinished(); }, 150s));
  EXPECT_EQ(call.error().name().toStdString(), "Vorn.VX.Error.TooLong") << call.error().message().toStdString();
  for (const char* name : TVXAgentChatBus::BusNames) EXPECT_TRUE(AnswersGetId(QLatin1String(name))) << name;
  EXPECT_EQ(Object(2).UniqueName(), work) << "heard on the same connection";
}

// The second line: a connection made deaf as above by a read limit lowered
// for the test.
TEST_F(ModuleOnTheBus, AConnectionThatStopsReadingIsReplacedAndReportedOnce) {
  Bus.reset();
  // A new bus replaces the fixture's one, with 1s passed as its second argument.
  Bus = std::make_unique<TVXAgentChatBus>(*Module, 1s);
  ASSERT_TRUE(WaitUntil([&] {
    return QDBusConnection::sessionBus().interface()->serviceOwner(WorkName).value() == Object(2).UniqueName();
  }));
  const QString deafened = Object(2).UniqueName();
  // Known from now on, this caller needs no more calls to the bus.
  ASSERT_TRUE(AnswersGetId(WorkName));
  // The Qt connection's internal pointer is used as the libdbus connection, and its read limit is
  // lowered to one byte.
  dbus_connection_set_max_received_size(static_cast<DBusConnection*>(Object(2).Connection().internalPointer()), 1);
  // What it reads next is released on this thread: its reading stays off.
  QDBusConnection::sessionBus().asyncCall(CallOf(WorkName, "Vorn.VX.IVXObject", "GetId"));
  // A new connection with a different unique name must come to own the Work name.
  EXPECT_TRUE(WaitUntil([&] {
    return QDBusConnection::sessionBus().interface()->serviceOwner(WorkName).value() == Object(2).UniqueName() &&
           Object(2).UniqueName() != deafened;
  })) << "a new connection owns the name";
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(AnswersGetId(WorkName));
  const std::vector<WideString> texts = Log.Texts();
  // The reopening is reported exactly once.
  EXPECT_EQ(std::count(texts.begin(), texts.end(),
                       u"Соединение имени \"Vorn.VX.AgentChat.Work\" с шиной перестало принимать вызовы: оно открыто заново"),
            1);
}

// Each caller sends one call and leaves at once.
TEST_F(ModuleOnTheBus, CallersThatLeaveBeforeTheyAreIdentifiedAreCountedNotLoggedAsErrors) {
  constexpr int callers = 200;
  for (int i = 0; i < callers; ++i) {
    // The caller goes out of scope at the end of each pass, right after its call has been queued.
    const TSdBus caller = ConnectToSessionBus();
    // No callback and no arguments are given; a negative return would mean the call could not be
    // queued.
    ASSERT_GE(sd_bus_call_method_async(caller.get(), nullptr, "Vorn.VX.AgentChat.Work", "/", "Vorn.VX.IVXObject",
                                       "GetId", nullptr, nullptr, ""),
              0);
  }
  const auto count = [&](const WideString& APrefix) {
    const std::vector<WideString> texts = Log.Texts();
    return std::count_if(texts.begin(), texts.end(), [&](const WideString& AText) { return AText.starts_with(APrefix); });
  };
  // Waits until the start of each of the 200 connections has been logged.
  ASSERT_TRUE(WaitUntil([&] { return count(u"--> Инициализация подключения клиента.") == callers; }));
  const auto identified = count(u"Подключение клиента");
  const WideString leftReport = u"Клиенты, покинувшие шину до опознания: ";
  EXPECT_LE(count(leftReport), 1) << "at most one report a minute";
  for (const TLoggedMessage& message : Log.Log->Messages) EXPECT_NE(message.Type, ltError) << message;

  // The reports summed below must total the callers left unidentified, e.g. 200 callers with 150
  // identified give 50, perhaps as "…: 30" and then "…: 20"; std::stol reads the number right
  // after the prefix.
  Bus.reset();  // reports what is left
  long reported = 0;
  for (const WideString& text : Log.Texts())
    if (text.starts_with(leftReport)) reported += std::stol(WideToUtf8(text.substr(leftReport.size())));
  EXPECT_EQ(reported, callers - identified);
  EXPECT_GT(reported, 0) << "callers left before they were identified";
}
