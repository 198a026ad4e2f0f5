// The log service output and its client against the real service program on
// a private session bus.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "ChildProcess.h"

#include "LogServiceHarness.h"
#include "PrivateBusEnvironment.h"
#include "ProgramLogCapture.h"
#include "RecordingDocument.h"
#include "unLogDocumentForm.h"
#include "unLogDocumentsAll.h"
#include "unLogSystem.h"
#include "unForms.h"
#include "unMain.h"
#include "unProgram.h"

namespace {

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using TLogBusEnvironment = TPrivateBusEnvironment<TApplication>;

// A copy running a child suite uses the bus of the test that started it.
[[maybe_unused]] testing::Environment* const Environment =
    testing::AddGlobalTestEnvironment(new TLogBusEnvironment(!InChildSuite()));

// A root of a recording output and the service output. The recorder takes
// every message with the answer 0, so the root answers 1 exactly when the
// service output took the message too.
struct TServiceRoot {
  // The raw pointers are taken before each handle is moved into Root, so that tests can still
  // reach the recorder's messages and the service output directly afterwards. The recorder is
  // added first and the service output second.
  TServiceRoot() {
    auto recorder = MakeLog<TRecordingDocument>(0);
    Recorder = recorder.get();
    Root.AddDocument(std::move(recorder));
    // The 3 and "VX_Chat" come back as the first two fields of every line the service writes, as
    // the expected strings below show.
    auto service = MakeLog<TLogSystem>(3, "VX_Chat");
    Service = service.get();
    Root.AddDocument(std::move(service));
  }
  // Goes through Root, so both the recorder and the service output see the message; the answer is
  // 1 or 0 as the struct comment explains.
  int32_t Log(const WideString& APattern, const TVarRecs& AParams) {
    return Root.WriteToLog(lgGeneral, ltInformation, APattern, AParams);
  }

  TLogDocuments Root;
  TRecordingDocument* Recorder;
  TLogSystem* Service;
};

// Sends one message to the service output; answers how long that took.
std::chrono::microseconds TimeServiceMessage(TLogSystem& AService, int32_t& AAnswer, int AIndex) {
  const auto start = TClock::now();
  // The answer leaves through the reference, so the measured time covers only the call to the
  // output.
  AAnswer = AService.WriteToLog(lgGeneral, ltInformation, u"message %d", {AIndex});
  return std::chrono::duration_cast<std::chrono::microseconds>(TClock::now() - start);
}

// How many messages the output took before it refused one, as it does once
// it knows that there is no service to send them to; -1 when it took them
// all for 10 s.
int TakenUntilRefused(TLogSystem& AOutput) {
  const auto deadline = TClock::now() + 10s;
  int taken = 0;
  // Each accepted probe is counted; the first answer of -1 ends the loop. If the third probe is
  // the first refused, the result is 2.
  for (; AOutput.WriteToLog(lgGeneral, ltInformation, u"probe", {}) != -1; ++taken) {
    if (TClock::now() > deadline) return -1;
    // With this pause the loop makes at most about ten thousand probes before the deadline.
    std::this_thread::sleep_for(1ms);
  }
  return taken;
}

// Joins the fields with tabs between them; {"3", "VX_Chat", "RegisterClient", "X"} gives
// "3\tVX_Chat\tRegisterClient\tX", and an empty vector gives an empty string.
std::string Line(const std::vector<std::string>& AFields) {
  std::string line;
  for (const std::string& field : AFields) line += (line.empty() ? "" : "\t") + field;
  return line;
}

// Keeps only five-field lines. Registration lines have four fields (3, VX_Chat, RegisterClient and
// a name), so only logged messages remain.
std::vector<std::string> MessageLines(const std::vector<std::string>& ALines) {
  std::vector<std::string> messages;
  for (const std::string& line : ALines) {
    const auto fields = LogFields(line);
    if (fields.size() == 5) messages.push_back(Line(fields));
  }
  return messages;
}

class LogSystemTest : public testing::Test {
 protected:
  TTempFolder Folder;
  // Declared after Folder, so Folder is already built when this path is formed inside it.
  std::filesystem::path ServiceLog = Folder / "service.log";
};

TEST_F(LogSystemTest, MessagesArriveInOrderWithTypeAndGroupAsNumbers) {
  TLogServiceProcess service(ServiceLog);
  auto output = MakeLog<TLogSystem>(3, "VX_Chat");
  // A non-null Client shows that the output set up its connection.
  ASSERT_NE(output->Client, nullptr);
  EXPECT_EQ(output->WriteToLog(lgDataBase, ltWarning, AnsiToWide("Ошибка базы %s: код %d"_ansi), {"VX32", 5}), 1);
  EXPECT_EQ(output->WriteToLog(lgGeneral, ltInformation, u"line\nbreak\tand tab", {}), 1);
  EXPECT_EQ(output->WriteToLog(lgNone, ltNone, u"###<NewNode ParentNodeID=%d>%s</NewNode>", {7, "Connected"}), 1);
  // A long run of messages checks that ordering holds beyond a handful of calls.
  for (int i = 0; i < 500; ++i) EXPECT_EQ(output->WriteToLog(lgUser, ltError, u"n%d", {i}), 1);

  // 504 lines is one registration line plus three single messages plus 500 numbered ones.
  const auto lines = WaitForLogLines(ServiceLog, 504);
  ASSERT_EQ(lines.size(), 504u);
  EXPECT_EQ(Line(LogFields(lines[0])), "3\tVX_Chat\tRegisterClient\tZEL_LogSystem.Service_Work");
  const auto messages = MessageLines(lines);
  ASSERT_EQ(messages.size(), 503u);
  // The group and type of each call come out as numbers in the third and fourth fields: lgDataBase
  // with ltWarning gives 2 and 4 here. The ANSI pattern must reach the file as UTF-8.
  EXPECT_EQ(messages[0], "3\tVX_Chat\t2\t4\t" + AnsiToUtf8("Ошибка базы VX32: код 5"_ansi))
      << "UTF-8 in the service's file";
  // Newline and tab in the text are written as backslash escapes, so a message cannot break its
  // line or add fields.
  EXPECT_EQ(messages[1], "3\tVX_Chat\t3\t3\tline\\nbreak\\tand tab") << "one line per message";
  // lgNone and ltNone both become 0. The node markup in the pattern is passed on as plain text.
  EXPECT_EQ(messages[2], "3\tVX_Chat\t0\t0\t###<NewNode ParentNodeID=7>Connected</NewNode>");
  for (int i = 0; i < 500; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(messages[3 + i], "3\tVX_Chat\t1\t9\tn" + std::to_string(i));
  }
}

TEST_F(LogSystemTest, PatternThatDoesNotFitIsNotSentButFileAndWindowShowIt) {
  TLogServiceProcess service(ServiceLog);
  TLogDocumentsAll root(nullptr, TLogTypeSet{lFile, lWindow, lLogSystem}, AnsiToWide(Folder.Path().string() + "/"), 3,
                        "VX_Chat");
  ASSERT_EQ(root.Documents.size(), 3u);
  auto* window = dynamic_cast<TLogForm*>(root.Documents[0].get());
  auto* output = dynamic_cast<TLogSystem*>(root.Documents[2].get());
  ASSERT_NE(window, nullptr);
  ASSERT_NE(output, nullptr);

  // The pattern wants a number and a string but gets only one string, so the service output
  // refuses it with -1.
  EXPECT_EQ(output->WriteToLog(lgGeneral, ltError, u"count %d of %s", {"not a number"}), -1);
  // The whole set still reports success, because the file and window documents take the message.
  EXPECT_TRUE(root.AddToLog(lgGeneral, ltError, "count %d of %s", {"not a number"}));
  EXPECT_TRUE(root.AddToLog(lgGeneral, ltInformation, "after %d", {1}));

  // Two lines are the registration and "after 1"; the refused message never reaches the service.
  const auto messages = MessageLines(WaitForLogLines(ServiceLog, 2));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "3\tVX_Chat\t3\t3\tafter 1");
  const std::string file = ReadBytes(Folder / "test_logsystem.log");
  EXPECT_NE(file.find("count %d of %s"), std::string::npos) << file;
  // The window holds both messages, the first with its pattern shown unformatted.
  ASSERT_EQ(window->Window->Lines.size(), 2u);
  EXPECT_NE(window->Window->Lines[0].second->Text.indexOf(QStringLiteral("count %d of %s")), -1);
}

TEST_F(LogSystemTest, Set14RegistersInformationConfigurationAndWorkingServicesInOrder) {
  // Started by the bus on the first call, as a user's session would.
  TLogBusEnvironment::Bus->InstallActivation(ServiceLog);
  {
    // One bit for each service gives three registrations, in the order Info, Config and Work.
    TClient_LogSystem client(LogServiceInfoBit | LogServiceConfigBit | LogServiceWorkBit, 3, "VX_Chat");
    EXPECT_NE(client.ServiceInfo, nullptr);
    EXPECT_NE(client.ServiceConfig, nullptr);
    EXPECT_NE(client.ServiceWork, nullptr);
    EXPECT_TRUE(client.SendToLog(lgGeneral, ltInformation, "hello", {}));
  }
  const auto lines = WaitForLogLines(ServiceLog, 4);
  // Killing by bus name and removing the activation happen before the assertions, so that a
  // failing ASSERT, which returns from the test, leaves no activated service running.
  KillBusNameOwner(ServiceNames[0]);
  TLogBusEnvironment::Bus->RemoveActivation();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(Line(LogFields(lines[0])), "3\tVX_Chat\tRegisterClient\tZEL_LogSystem.Service_Info");
  EXPECT_EQ(Line(LogFields(lines[1])), "3\tVX_Chat\tRegisterClient\tZEL_LogSystem.Service_Config");
  EXPECT_EQ(Line(LogFields(lines[2])), "3\tVX_Chat\tRegisterClient\tZEL_LogSystem.Service_Work");
  EXPECT_EQ(Line(LogFields(lines[3])), "3\tVX_Chat\t3\t3\thello");
}

TEST_F(LogSystemTest, WithoutServiceTheOutputAnswersMinusOneAndTheOthersAreUnaffected) {
  TLogDocumentsAll root(nullptr, TLogTypeSet{lFile, lWindow, lLogSystem}, AnsiToWide(Folder.Path().string() + "/"), 3,
                        "VX_Chat");
  // The service output is created even though no service owns the name.
  ASSERT_EQ(root.Documents.size(), 3u) << "the service output is there all the same";
  auto* output = dynamic_cast<TLogSystem*>(root.Documents[2].get());
  ASSERT_NE(output, nullptr);
  // Client exists without a service; only later answers show that the service is absent.
  ASSERT_NE(output->Client, nullptr);
  // Once the bus has answered that nobody has the name.
  EXPECT_GE(TakenUntilRefused(*output), 0);
  EXPECT_EQ(root.WriteToLog(lgGeneral, ltInformation, u"to file and window %d", {1}), 1);
  EXPECT_NE(ReadBytes(Folder / "test_logsystem.log").find("to file and window 1"), std::string::npos);
  // Only this one message reached the window; the probes went straight to the service output.
  EXPECT_EQ(dynamic_cast<TLogForm*>(root.Documents[0].get())->Window->Lines.size(), 1u);
}

TEST_F(LogSystemTest, ServiceKilledMidRunLeavesTheProgramResponsive) {
  // Held through a pointer so it can be killed partway through the test.
  auto service = std::make_unique<TLogServiceProcess>(ServiceLog);
  TServiceRoot root;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(root.Log(u"before %d", {i}), 1);
  // 101 lines are the registration plus the 100 messages.
  ASSERT_EQ(WaitForLogLines(ServiceLog, 101).size(), 101u);
  service->Kill();

  // The output learns from failed calls that the service is gone.
  auto slowest = 0us;
  // Starts at 1 so the loop runs at least once.
  int32_t answer = 1;
  const auto deadline = TClock::now() + 10s;
  for (int i = 0; answer == 1 && TClock::now() < deadline; ++i) {
    slowest = std::max(slowest, TimeServiceMessage(*root.Service, answer, i));
    // A short pause after every hundredth message (i = 99, 199, ...) leaves time for failed calls
    // to come back.
    if (i % 100 == 99) std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(answer, -1) << "the service is known to be gone";
  EXPECT_LT(slowest, 1s) << "no message waits for a service that is gone";
  // An answer of 0 means the recorder took the message but the service output did not.
  EXPECT_EQ(root.Log(u"still logging", {}), 0) << "the other output still takes it";
  // The recorder holds the 100 earlier messages plus "still logging"; messages sent straight to
  // Service in the loop never reached it.
  EXPECT_EQ(root.Recorder->Log.Messages.size(), 101u);

  // A service started later is not the object the client registered with.
  TLogServiceProcess restarted(Folder / "restarted.log");
  // The output keeps refusing even though a service is running again.
  EXPECT_EQ(root.Service->WriteToLog(lgGeneral, ltInformation, u"to the new one?", {}), -1);
  EXPECT_TRUE(ReadLogLines(Folder / "restarted.log").empty());
}

TEST_F(LogSystemTest, StoppedServiceLeavesTheProgramResponsiveAndCatchesUpWhenResumed) {
  TLogServiceProcess service(ServiceLog);
  TServiceRoot root;
  // Stopped after the output exists, so every message below is sent to a service that cannot
  // answer.
  service.Stop();

  auto slowest = 0us;
  int sent = 0;
  // 2000 more than the limit, so some messages must be refused.
  for (int i = 0; i < TClient_LogSystem::QueueLimit + 2000; ++i) {
    int32_t answer = 0;
    slowest = std::max(slowest, TimeServiceMessage(*root.Service, answer, i));
    if (answer == 1) ++sent;
  }
  EXPECT_LT(slowest, 1s) << "a hung service holds no caller";
  // Exactly QueueLimit messages are accepted and the rest are refused.
  EXPECT_EQ(sent, TClient_LogSystem::QueueLimit) << "what waits for the service is bounded";

  service.Continue();
  // One registration line plus every accepted message.
  const auto messages = MessageLines(WaitForLogLines(ServiceLog, 1 + sent));
  ASSERT_EQ(messages.size(), static_cast<size_t>(sent));
  for (int i = 0; i < sent; ++i) {
    SCOPED_TRACE(i);
    // The accepted messages are the first ones, 0 to sent-1, in order; the refused ones were the
    // later ones.
    ASSERT_EQ(messages[i], "3\tVX_Chat\t3\t3\tmessage " + std::to_string(i));
  }
  int32_t answer = -1;
  const auto deadline = TClock::now() + 10s;
  while (answer != 1 && TClock::now() < deadline) TimeServiceMessage(*root.Service, answer, 9999);
  EXPECT_EQ(answer, 1) << "sending resumes once the service answers again";
}

// Nothing waits for the registration: the output takes messages while the
// service cannot answer, and the service gets them once it runs again.
TEST_F(LogSystemTest, AServiceHungAtStartHoldsNothingUpAndGetsTheMessagesWhenItRunsAgain) {
  TLogServiceProcess service(ServiceLog);
  // Stopped before the output is built, so the registration itself cannot be answered.
  service.Stop();
  TLogSystem output(3, "VX_Chat");
  // Each message is accepted at once, without waiting for the registration.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(output.WriteToLog(lgGeneral, ltInformation, u"m%d", {i}), 1);
  service.Continue();
  const auto lines = WaitForLogLines(ServiceLog, 101);
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(Line(LogFields(lines[0])), "3\tVX_Chat\tRegisterClient\tZEL_LogSystem.Service_Work");
  const auto messages = MessageLines(lines);
  ASSERT_EQ(messages.size(), 100u);
  EXPECT_EQ(messages.back(), "3\tVX_Chat\t3\t3\tm99");
}

// What the service took with it is counted and reported once, through the
// program's log, on the next message.
TEST_F(LogSystemTest, MessagesLostWithTheServiceAreReportedOnce) {
  // Set up first so that it catches the report the output makes through the program's log.
  TProgramLogCapture program;
  TLogServiceProcess service(ServiceLog);
  TLogSystem output(3, "VX_Chat");
  ASSERT_EQ(output.WriteToLog(lgGeneral, ltInformation, u"first", {}), 1);
  // Two lines (registration and "first") show that the service worked before it was stopped.
  ASSERT_EQ(WaitForLogLines(ServiceLog, 2).size(), 2u);
  service.Stop();
  for (int i = 0; i < 50; ++i) ASSERT_EQ(output.WriteToLog(lgGeneral, ltInformation, u"m%d", {i}), 1);
  // The 50 messages sent while it was stopped go with the service.
  service.Kill();
  // Probes accepted after the kill are lost too, so they are added to the count.
  const int taken = TakenUntilRefused(output);
  ASSERT_GE(taken, 0);
  const auto deadline = TClock::now() + 10s;
  // The report comes on a later message, so messages are sent until one shows up.
  while (program.Texts().empty() && TClock::now() < deadline) {
    output.WriteToLog(lgGeneral, ltInformation, u"after", {});
    std::this_thread::sleep_for(1ms);
  }
  // Ten more messages confirm that the report is not repeated.
  for (int i = 0; i < 10; ++i) output.WriteToLog(lgGeneral, ltInformation, u"after", {});
  // For example, if taken is 3, the expected count is 53.
  const WideString lost = AnsiToWide(IntToStr(50 + taken));
  EXPECT_EQ(program.Texts(), std::vector<WideString>{u"Служба журнала покинула шину, не записав сообщений: " + lost});
}

TEST_F(LogSystemTest, DisposingTheOutputReleasesTheClientAfterItsLastMessagesArrived) {
  TLogServiceProcess service(ServiceLog);
  auto output = MakeLog<TLogSystem>(3, "VX_Chat");
  for (int i = 0; i < 500; ++i) ASSERT_EQ(output->WriteToLog(lgGeneral, ltInformation, u"m%d", {i}), 1);
  // The log is read next without waiting, so destroying the output must not finish before all 500
  // messages are with the service.
  output.reset();
  const auto messages = MessageLines(ReadLogLines(ServiceLog));
  ASSERT_EQ(messages.size(), 500u);
  EXPECT_EQ(messages.back(), "3\tVX_Chat\t3\t3\tm499");
}

TEST_F(LogSystemTest, NodesDoNotReachTheService) {
  TLogServiceProcess service(ServiceLog);
  TLogSystem output(3, "VX_Chat");
  // AddNode gives no node, and the service gets nothing from it.
  EXPECT_EQ(output.AddNode(ltInformation, u"Start", 0, 1), nullptr);
  EXPECT_EQ(output.WriteToLog(lgGeneral, ltInformation, u"after", {}), 1);
  const auto messages = MessageLines(WaitForLogLines(ServiceLog, 2));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "3\tVX_Chat\t3\t3\tafter");
}

// The client's own connection is on the bus too, and any program there may
// call it; sd-bus reads on whatever it holds.
TEST_F(LogSystemTest, AHugeCallToTheClientsConnectionLeavesItSending) {
  TLogServiceProcess service(ServiceLog);
  TLogSystem output(3, "VX_Chat");
  ASSERT_EQ(output.WriteToLog(lgGeneral, ltInformation, u"before", {}), 1);
  ASSERT_EQ(WaitForLogLines(ServiceLog, 2).size(), 2u);
  // The test's own connection, which is separate from the client's.
  QDBusConnection bus = QDBusConnection::sessionBus();
  QString client;
  // Looks for a unique name (starting with ':') that is not the test's own but belongs to this
  // process; that is the client's connection.
  for (const QString& name : bus.interface()->registeredServiceNames().value())
    if (name.startsWith(QLatin1Char(':')) && name != bus.baseService() &&
        bus.interface()->servicePid(name).value() == static_cast<uint>(::getpid()))
      client = name;
  ASSERT_FALSE(client.isEmpty());
  QDBusMessage call = QDBusMessage::createMethodCall(client, QStringLiteral("/"), QStringLiteral("Any.Interface"),
                                                     QStringLiteral("Noise"));
  // 64 << 20 is 67,108,864 characters of 'n'.
  call << QString(64 << 20, QLatin1Char('n'));
  // The timeout is 150,000 ms, that is, 150 s.
  QDBusPendingCall noise = bus.asyncCall(call, 150000);
  noise.waitForFinished();
  EXPECT_TRUE(noise.isError());
  // An error answer that is not NoReply means the call was answered rather than left to time out.
  EXPECT_NE(noise.error().type(), QDBusError::NoReply) << "answered";
  // The client still sends after handling the oversized call.
  ASSERT_EQ(output.WriteToLog(lgGeneral, ltInformation, u"after", {}), 1);
  const auto messages = MessageLines(WaitForLogLines(ServiceLog, 3));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "3\tVX_Chat\t3\t3\tafter");
}

// The start-up in a copy of this program, so that its files lie beside the
// copy, while the service is stopped.
TEST_F(LogSystemTest, TheStartUpShowsTheWindowsWhileTheServiceIsStopped) {
  TLogServiceProcess service(ServiceLog);
  // The child resumes the service itself, so it stays stopped while the windows come up.
  service.Stop();
  ::setenv("VX_TEST_SERVICE_PID", std::to_string(service.Pid()).c_str(), 1);
  ::setenv("VX_TEST_SERVICE_LOG", ServiceLog.c_str(), 1);
  CopyThisProgram(Folder / "VXAgentChat");
  // Exit code 0 means every test in the copied program passed.
  EXPECT_EQ(RunChildSuite(Folder / "VXAgentChat", "StartUpChild"), 0);
  ::unsetenv("VX_TEST_SERVICE_PID");
  ::unsetenv("VX_TEST_SERVICE_LOG");
}

// Runs inside the copied program: the windows are up before the service
// can have answered anything, and what is logged then reaches it once it
// runs again.
TEST(StartUpChild, TheWindowsComeUpWhileTheServiceIsStopped) {
  // Outside a copy this test has no stopped service to work with.
  if (!InChildSuite()) GTEST_SKIP() << "runs inside a copied program";
  TProgram program;
  TFormPtr<TFormMain> form(new TFormMain);
  form->Show();
  // Processes pending events so that the form is actually shown before the checks.
  QApplication::processEvents();
  ASSERT_TRUE(form->isVisible());
  ASSERT_TRUE(form->LogDocuments);
  // The first log document is the window form, and its window is visible.
  EXPECT_TRUE(dynamic_cast<TLogForm&>(*form->LogDocuments->Documents.at(0)).Window->Visible());
  // The service is resumed only after the windows are shown to be up.
  ASSERT_EQ(::kill(std::stoi(std::getenv("VX_TEST_SERVICE_PID")), SIGCONT), 0);
  form->LogDocuments->WriteToLog(lgGeneral, ltInformation, u"the windows are up", {});
  const std::filesystem::path serviceLog = std::getenv("VX_TEST_SERVICE_LOG");
  const auto deadline = TClock::now() + 20s;
  // The leading tab and trailing newline match the text only as the last field of a whole line.
  auto arrived = [&] { return ReadBytes(serviceLog).find("\tthe windows are up\n") != std::string::npos; };
  while (!arrived() && TClock::now() < deadline) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(arrived());
}

}  // namespace
