// The log service program on its own: what it accepts and where it writes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QVariantMap>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "LogServiceHarness.h"
#include "PrivateBusEnvironment.h"

namespace {

using TServiceBusEnvironment = TPrivateBusEnvironment<QCoreApplication>;

// Registering the environment during static initialisation makes gtest set up the private bus and
// a QCoreApplication before any test, so every call below goes to that bus.
[[maybe_unused]] testing::Environment* const Environment =
    testing::AddGlobalTestEnvironment(new TServiceBusEnvironment);

// Each call blocks, with a 10 s default timeout, and targets object path / and the service
// interface unless another is named; an error, a timeout included, comes back as an ErrorMessage
// rather than an exception.
QDBusMessage Call(const char* ABusName, const char* AMethod, const QVariantList& AArguments,
                  const char* AInterface = "ZEL_LogSystem.Service", int ATimeoutMs = 10000) {
  QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(ABusName), QStringLiteral("/"),
                                                     QString::fromLatin1(AInterface), QString::fromLatin1(AMethod));
  call.setArguments(AArguments);
  return QDBusConnection::sessionBus().call(call, QDBus::Block, ATimeoutMs);
}

bool Answers(const char* ABusName) {
  // Ping on the standard Peer interface needs no method of the service, so a reply shows only that
  // the owner still reads its connection.
  return Call(ABusName, "Ping", {}, "org.freedesktop.DBus.Peer").type() == QDBusMessage::ReplyMessage;
}

// The bus's own count of match rules that the owner of ABusName holds.
unsigned MatchRulesOf(const char* ABusName) {
  // The owner's unique name is looked up first because GetConnectionStats expects a connection
  // name; the daemon's Debug.Stats interface supplies the MatchRules count.
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QDBusReply<QString> owner = bus.interface()->serviceOwner(QString::fromLatin1(ABusName));
  QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                     QStringLiteral("/org/freedesktop/DBus"),
                                                     QStringLiteral("org.freedesktop.DBus.Debug.Stats"),
                                                     QStringLiteral("GetConnectionStats"));
  call << owner.value();
  const QDBusReply<QVariantMap> stats = bus.call(call);
  // A failed reply or a missing key gives 0.
  return stats.value().value(QStringLiteral("MatchRules")).toUInt();
}

// What a reader gets back from an escaped field.
std::u16string Unescaped(const std::string& AField) {
  const QString field = QString::fromStdString(AField);
  std::u16string text;
  for (qsizetype i = 0; i < field.size(); ++i) {
    if (field[i] != u'\\' || i + 1 == field.size()) {
      text += field[i].unicode();
      continue;
    }
    switch (field[++i].unicode()) {
      case u'n': text += u'\n'; break;
      case u'r': text += u'\r'; break;
      case u't': text += u'\t'; break;
      case u'\\': text += u'\\'; break;
      default: {
        const qsizetype digits = field[i] == u'x' ? 2 : 4;
        text += static_cast<char16_t>(field.mid(i + 1, digits).toUShort(nullptr, 16));
        i += digits;
      }
    }
  }
  return text;
}

// Lines as any reader counts them: every Unicode line break ends one.
int LinesForAnyReader(const std::string& AContent) {
  int lines = 0;
  for (const QChar c : QString::fromStdString(AContent))
    if (QStringLiteral("\n\r\v\f\x1c\x1d\x1e\u0085\u2028\u2029").contains(c)) ++lines;
  return lines;
}

// The longest text the service takes (zel.logsystem.xml): 1 MiB of characters.
constexpr int LogTextLimit = 1 << 20;

// The texts of the messages after the first line (a registration); a line
// in part shows as a whole, so that it cannot pass for a text.
std::vector<std::string> TextsAfterRegistration(const std::filesystem::path& AFile) {
  const auto lines = ReadLogLines(AFile);
  std::vector<std::string> texts;
  for (size_t i = 1; i < lines.size(); ++i) {
    const auto fields = LogFields(lines[i]);
    texts.push_back(fields.size() == 5 ? fields[4] : "a line in part: " + lines[i]);
  }
  return texts;
}

class LogServiceTest : public testing::Test {
 protected:
  // Each test gets a fresh temporary folder, so the service log starts empty and lines[0] is
  // always the test's first registration.
  TTempFolder Folder;
  std::filesystem::path ServiceLog = Folder / "service.log";
};

TEST_F(LogServiceTest, RefusesMessagesFromSendersThatDidNotRegisterWithThatObject) {
  TLogServiceProcess service(ServiceLog);
  // ToLog takes group, type and text; sent before any RegisterClient on that object, it must fail
  // with NotRegistered.
  const QDBusMessage refused = Call(ServiceNames[2], "ToLog", {3, 3, QStringLiteral("anonymous")});
  EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(refused.errorName(), QStringLiteral("ZEL_LogSystem.Error.NotRegistered"));

  ASSERT_EQ(Call(ServiceNames[0], "RegisterClient", {5, QStringLiteral("Info only")}).type(),
            QDBusMessage::ReplyMessage);
  EXPECT_EQ(Call(ServiceNames[2], "ToLog", {3, 3, QStringLiteral("still anonymous")}).type(),
            QDBusMessage::ErrorMessage)
      << "registering with one object does not register with another";

  // The tab in the name must come out escaped, or it would add a field to every line this client
  // produces.
  ASSERT_EQ(Call(ServiceNames[2], "RegisterClient", {5, QStringLiteral("Name\twith tab")}).type(),
            QDBusMessage::ReplyMessage);
  EXPECT_EQ(Call(ServiceNames[2], "ToLog", {1, 8, QStringLiteral("two\r\nlines")}).type(), QDBusMessage::ReplyMessage);

  const auto lines = ReadLogLines(ServiceLog);
  ASSERT_EQ(lines.size(), 3u);
  // A registration line holds the number, the name, the method and the object name; a message line
  // holds the number, the name, the two integers and the escaped text.
  EXPECT_EQ(LogFields(lines[0]), (std::vector<std::string>{"5", "Info only", "RegisterClient", ServiceNames[0]}));
  EXPECT_EQ(LogFields(lines[1]), (std::vector<std::string>{"5", "Name\\twith tab", "RegisterClient", ServiceNames[2]}));
  EXPECT_EQ(LogFields(lines[2]), (std::vector<std::string>{"5", "Name\\twith tab", "1", "8", "two\\r\\nlines"}));
}

// The service refuses texts above its limit; no message, however large,
// and whichever method it calls, leaves it deaf.
TEST_F(LogServiceTest, TooLongTextsAreRefusedAndNoMessageSilencesTheService) {
  TLogServiceProcess service(ServiceLog);
  ASSERT_EQ(Call(ServiceNames[2], "RegisterClient", {5, QStringLiteral("Mod")}).type(), QDBusMessage::ReplyMessage);
  // Exactly LogTextLimit characters is accepted, and one more is refused, for a RegisterClient
  // name as for a ToLog text.
  const QString atLimit(LogTextLimit, QLatin1Char('l'));
  EXPECT_EQ(Call(ServiceNames[2], "ToLog", {1, 1, atLimit}).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(Call(ServiceNames[2], "ToLog", {1, 1, atLimit + QLatin1Char('x')}).errorName().toStdString(),
            "ZEL_LogSystem.Error.TooLong");
  EXPECT_EQ(Call(ServiceNames[2], "RegisterClient", {6, atLimit + QLatin1Char('x')}).errorName().toStdString(),
            "ZEL_LogSystem.Error.TooLong");

  // 64 MiB of text is sent both to ToLog and to a method that does not exist; each must be
  // refused, and afterwards the service must still answer on every name.
  const QString huge(64 << 20, QLatin1Char('h'));
  const struct {
    const char* Case;
    const char* Method;
    QVariantList Arguments;
    const char* Error;
  } hostile[] = {
      {"a huge text from a registered client", "ToLog", {1, 1, huge}, "ZEL_LogSystem.Error.TooLong"},
      {"a huge argument to an unknown method", "NoSuchMethod", {huge}, "org.freedesktop.DBus.Error.UnknownMethod"},
  };
  for (const auto& call : hostile) {
    SCOPED_TRACE(call.Case);
    // Such a message takes seconds to cross the bus.
    EXPECT_EQ(Call(ServiceNames[2], call.Method, call.Arguments, "ZEL_LogSystem.Service", 120000).errorName().toStdString(),
              call.Error);
    for (const char* name : ServiceNames) EXPECT_TRUE(Answers(name)) << name;
    EXPECT_EQ(Call(ServiceNames[2], "ToLog", {3, 3, QStringLiteral("still heard")}).type(), QDBusMessage::ReplyMessage);
  }
  const auto lines = ReadLogLines(ServiceLog);
  // Four lines are expected: the registration, the text at the limit, and one still heard for each
  // hostile case; refused texts leave nothing behind.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(LogFields(lines[1])[4].size(), static_cast<size_t>(LogTextLimit));
  for (size_t i = 2; i < lines.size(); ++i) EXPECT_EQ(LogFields(lines[i])[4], "still heard");
}

// A character beyond the BMP is one character, though two UTF-16 units and
// four UTF-8 bytes.
TEST_F(LogServiceTest, TheLimitCountsCharacters) {
  TLogServiceProcess service(ServiceLog);
  // U+1F600 is one code point built from one UCS-4 unit and takes two UTF-16 units in a QString.
  const QString emoji = QString::fromUcs4(U"\U0001F600", 1);
  ASSERT_EQ(Call(ServiceNames[2], "RegisterClient", {5, emoji.repeated(LogTextLimit)}).type(),
            QDBusMessage::ReplyMessage);
  // LogTextLimit/2+1 emoji make 2^20+2 UTF-16 units, so a limit counted in units would refuse it;
  // LogTextLimit emoji is four times the limit in UTF-8 bytes, yet it is still accepted.
  EXPECT_EQ(Call(ServiceNames[2], "ToLog", {1, 1, emoji.repeated(LogTextLimit / 2 + 1)}).type(),
            QDBusMessage::ReplyMessage);
  EXPECT_EQ(Call(ServiceNames[2], "ToLog", {1, 1, emoji.repeated(LogTextLimit)}).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(Call(ServiceNames[2], "ToLog", {1, 1, emoji.repeated(LogTextLimit + 1)}).errorName().toStdString(),
            "ZEL_LogSystem.Error.TooLong");
  const auto texts = TextsAfterRegistration(ServiceLog);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], emoji.repeated(LogTextLimit / 2 + 1).toStdString());
  EXPECT_EQ(texts[1], emoji.repeated(LogTextLimit).toStdString());
}

TEST_F(LogServiceTest, EscapesKeepOneMessageToALineForAnyReaderAndCanBeUndone) {
  TLogServiceProcess service(ServiceLog);
  ASSERT_EQ(Call(ServiceNames[2], "RegisterClient", {5, QStringLiteral("Mod")}).type(), QDBusMessage::ReplyMessage);
  const struct {
    const char16_t* Text;
    const char* Written;  // nullptr: the text's UTF-8 as it is
  } cases[] = {
      {u"typed \\n beside a break\n", "typed \\\\n beside a break\\n"},
      {u"back\\slash and \\x41", "back\\\\slash and \\\\x41"},
      {u"cr\r\ntab\there", "cr\\r\\ntab\\there"},
      {u"vt\v ff\f fs\x1c gs\x1d rs\x1e del\x7f", "vt\\x0b ff\\x0c fs\\x1c gs\\x1d rs\\x1e del\\x7f"},
      {u"nel\u0085 ls\u2028 ps\u2029 c1\u009b", "nel\\u0085 ls\\u2028 ps\\u2029 c1\\u009b"},
      {u"rlo\u202e lre\u202a pdf\u202c lri\u2066 pdi\u2069 rlm\u200f lrm\u200e alm\u061c",
       "rlo\\u202e lre\\u202a pdf\\u202c lri\\u2066 pdi\\u2069 rlm\\u200f lrm\\u200e alm\\u061c"},
      {u"журнал 日本 \U0001F600", nullptr},  // written as it is
  };
  for (const auto& test : cases)
    ASSERT_EQ(Call(ServiceNames[2], "ToLog", {1, 2, QString::fromStdU16String(test.Text)}).type(),
              QDBusMessage::ReplyMessage);

  // The file is read both raw, for LinesForAnyReader, and split on \n, for the field checks.
  const std::string content = ReadBytes(ServiceLog);
  const auto lines = ReadLogLines(ServiceLog);
  ASSERT_EQ(lines.size(), 1 + std::size(cases));
  EXPECT_EQ(LinesForAnyReader(content), static_cast<int>(lines.size())) << "one line is one message";
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string written = cases[i].Written ? cases[i].Written
                                                 : QString::fromStdU16String(cases[i].Text).toStdString();
    SCOPED_TRACE(written);
    const auto fields = LogFields(lines[1 + i]);
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[4], written);
    // Unescaping the written field must give back exactly the UTF-16 text that was sent.
    EXPECT_TRUE(Unescaped(fields[4]) == cases[i].Text) << "the escape can be undone";
  }
}

TEST_F(LogServiceTest, EachLineNamesTheSendingProcessAndUserAsTheBusKnowsThem) {
  TLogServiceProcess service(ServiceLog);
  ASSERT_EQ(Call(ServiceNames[2], "RegisterClient", {3, QStringLiteral("VX_Chat")}).type(),
            QDBusMessage::ReplyMessage);
  ASSERT_EQ(Call(ServiceNames[2], "ToLog", {3, 3, QStringLiteral("from the module")}).type(),
            QDBusMessage::ReplyMessage);
  // Another program that takes the module's number and name.
  QProcess other;
  // dbus-send runs as a separate process under the same user on the same session bus, and
  // registers the same number and name as this test did.
  other.start(QStringLiteral("dbus-send"), {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                            QStringLiteral("--dest=ZEL_LogSystem.Service_Work"), QStringLiteral("/"),
                                            QStringLiteral("ZEL_LogSystem.Service.RegisterClient"),
                                            QStringLiteral("int32:3"), QStringLiteral("string:VX_Chat")});
  ASSERT_TRUE(other.waitForStarted(10000));
  // The pid is read before the process ends, because processId gives 0 once it has finished.
  const std::string otherPid = std::to_string(other.processId());
  ASSERT_TRUE(other.waitForFinished(10000));
  ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();

  const auto lines = ReadLogLines(ServiceLog);
  ASSERT_EQ(lines.size(), 3u);
  // The sender is the pid and uid the bus reports for the calling connection, not anything the
  // caller states, so the dbus-send line differs only in its pid.
  const auto us = std::pair(std::to_string(::getpid()), std::to_string(::getuid()));
  EXPECT_EQ(LogSender(lines[0]), us);
  EXPECT_EQ(LogSender(lines[1]), us);
  EXPECT_EQ(LogSender(lines[2]), std::pair(otherPid, us.second));
  EXPECT_EQ(LogFields(lines[2]), LogFields(lines[0])) << "the rest of the line is the same";
}

TEST_F(LogServiceTest, ClientsThatLeaveBeforeTheirRegistrationIsReadAreForgotten) {
  constexpr int Leavers = 300;
  TLogServiceProcess service(ServiceLog);
  ASSERT_TRUE(Answers(ServiceNames[2]));
  const unsigned rulesBefore = MatchRulesOf(ServiceNames[2]);
  // The service is stopped so that all 300 registrations queue at the bus before it reads any of
  // them, and every sender is gone by then.
  service.Stop();
  const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  for (int i = 0; i < Leavers; ++i) {
    const QString name = QStringLiteral("leaver-%1").arg(i);
    {
      // Each leaver gets a private connection named by its index, so disconnecting it closes that
      // socket and the bus sees the client leave.
      QDBusConnection leaver = QDBusConnection::connectToBus(address, name);
      ASSERT_TRUE(leaver.isConnected());
      QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(ServiceNames[2]), QStringLiteral("/"),
                                                         QStringLiteral("ZEL_LogSystem.Service"),
                                                         QStringLiteral("RegisterClient"));
      call << i << QStringLiteral("Leaver");
      leaver.asyncCall(call);
      // The bus answers in order: the call has reached it when it answers.
      ASSERT_TRUE(leaver.interface()->isServiceRegistered(QString::fromLatin1(ServiceNames[2])).value());
    }
    // Disconnecting here closes the leaver before the service has read its call.
    QDBusConnection::disconnectFromBus(name);
  }
  service.Continue();
  ASSERT_TRUE(Answers(ServiceNames[2]));

  EXPECT_LE(MatchRulesOf(ServiceNames[2]), rulesBefore) << "nothing is left of them on the service's connection";
  // All 300 registrations are still logged, in order, the last one carrying number 299.
  const auto lines = WaitForLogLines(ServiceLog, Leavers);
  ASSERT_EQ(lines.size(), static_cast<size_t>(Leavers)) << "what they sent is still written";
  EXPECT_EQ(LogFields(lines.back()), (std::vector<std::string>{std::to_string(Leavers - 1), "Leaver", "RegisterClient",
                                                               ServiceNames[2]}));
}

TEST_F(LogServiceTest, AFullDiskLosesNoLineAnsweredWrittenAndShowsNoneAnsweredFailed) {
  TLogServiceProcess service(ServiceLog);
  ASSERT_EQ(Call(ServiceNames[2], "RegisterClient", {5, QStringLiteral("Mod")}).type(), QDBusMessage::ReplyMessage);
  // The service's file may grow by a few lines only, as on a nearly full disk.
  const auto limitFileSize = [&](rlim_t ABytes) {
    // The soft limit on file size applies to the running service: writes beyond the current size
    // plus 300 bytes fail, and the hard limit stays unlimited so that the soft limit can be raised
    // again.
    const rlimit limit{ABytes, RLIM_INFINITY};
    return ::prlimit(static_cast<pid_t>(service.Pid()), RLIMIT_FSIZE, &limit, nullptr) == 0;
  };
  ASSERT_TRUE(limitFileSize(std::filesystem::file_size(ServiceLog) + 300));

  std::vector<std::string> answeredWritten;
  int failed = 0;
  const auto send = [&](int AIndex) {
    const std::string text = "message " + std::to_string(AIndex) + std::string(40, '.');
    const QDBusMessage answer = Call(ServiceNames[2], "ToLog", {3, 3, QString::fromStdString(text)});
    if (answer.type() == QDBusMessage::ReplyMessage) answeredWritten.push_back(text);
    else ++failed;
  };
  // Each text is over 50 characters before the sender fields, so only a few of the ten sends fit
  // into the 300-byte margin.
  for (int i = 0; i < 10; ++i) send(i);
  EXPECT_GE(answeredWritten.size(), 1u);
  EXPECT_GE(failed, 5);
  ASSERT_TRUE(limitFileSize(RLIM_INFINITY));  // room again
  for (int i = 10; i < 13; ++i) send(i);

  // The file must hold exactly the answered texts, in order: no answered text is missing, and no
  // refused one slipped in, not even in part, because a partial line is returned with a prefix.
  EXPECT_EQ(TextsAfterRegistration(ServiceLog), answeredWritten);
}

// Calls that arrive together are written together; when the disk is full
// for some of them, those answered written are in the file, whole, and no
// others.
TEST_F(LogServiceTest, AFullDiskAmongCallsSentTogetherKeepsAnswersAndFileInStep) {
  TLogServiceProcess service(ServiceLog);
  ASSERT_EQ(Call(ServiceNames[2], "RegisterClient", {5, QStringLiteral("Mod")}).type(), QDBusMessage::ReplyMessage);
  const rlimit limit{std::filesystem::file_size(ServiceLog) + 1000, RLIM_INFINITY};
  ASSERT_EQ(::prlimit(static_cast<pid_t>(service.Pid()), RLIMIT_FSIZE, &limit, nullptr), 0);

  // All 40 calls are sent asynchronously before any answer is awaited, so they reach the service
  // together, with 1000 bytes of room among them.
  std::vector<std::pair<std::string, QDBusPendingCall>> calls;
  for (int i = 0; i < 40; ++i) {
    const std::string text = "message " + std::to_string(i) + std::string(40, '.');
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(ServiceNames[2]), QStringLiteral("/"),
                                                       QStringLiteral("ZEL_LogSystem.Service"), QStringLiteral("ToLog"));
    call.setArguments({3, 3, QString::fromStdString(text)});
    calls.emplace_back(text, QDBusConnection::sessionBus().asyncCall(call));
  }
  std::vector<std::string> answeredWritten;
  for (auto& [text, call] : calls) {
    call.waitForFinished();
    if (!call.isError()) answeredWritten.push_back(text);
  }
  EXPECT_GE(answeredWritten.size(), 1u);
  // Some calls must succeed and some must fail, or the limit did not fall among these calls.
  EXPECT_LT(answeredWritten.size(), calls.size());

  EXPECT_EQ(TextsAfterRegistration(ServiceLog), answeredWritten);
}

TEST_F(LogServiceTest, ASecondServiceGivesWayToTheFirst) {
  TLogServiceProcess first(ServiceLog);
  QProcess second;
  // A second service on the same bus, with a different log file, must exit with status 1 and give
  // its reason on stderr while the first keeps the names.
  second.start(QString::fromStdString(LogServiceProgram().string()),
               {QString::fromStdString((Folder / "second.log").string())});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_TRUE(second.readAllStandardError().contains("owned by another process"));
  // A zero timeout makes a single check that the first service still owns the name.
  EXPECT_TRUE(WaitForBusName(ServiceNames[2], true, std::chrono::milliseconds(0)));
}

TEST_F(LogServiceTest, WithoutAFileNameLogsIntoTheUsersStateFolder) {
  QProcess service;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // XDG_STATE_HOME points at the temporary folder; with no file argument the service is expected
  // to log into its own subfolder there.
  environment.insert(QStringLiteral("XDG_STATE_HOME"), QString::fromStdString(Folder.Path().string()));
  service.setProcessEnvironment(environment);
  service.start(QString::fromStdString(LogServiceProgram().string()), {});
  ASSERT_TRUE(WaitForBusName(ServiceNames[2], true, std::chrono::seconds(10)));
  EXPECT_EQ(Call(ServiceNames[2], "RegisterClient", {3, QStringLiteral("VX_Chat")}).type(),
            QDBusMessage::ReplyMessage);
  service.kill();
  service.waitForFinished(10000);
  const auto lines = ReadLogLines(Folder / "ZEL_LogSystem" / "ZEL_LogSystem.log");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(LogFields(lines[0])[2], "RegisterClient");
}

TEST_F(LogServiceTest, AnUnwritableLogFileStopsTheServiceWithAReason) {
  QProcess service;
  // The temporary folder itself is passed as the log file; a folder cannot be opened as one, so
  // the service must exit with 1 before it takes any name.
  service.start(QString::fromStdString(LogServiceProgram().string()), {QString::fromStdString(Folder.Path().string())});
  ASSERT_TRUE(service.waitForFinished(10000));
  EXPECT_EQ(service.exitCode(), 1);
  EXPECT_TRUE(service.readAllStandardError().contains("cannot open the log file"));
  EXPECT_FALSE(WaitForBusName(ServiceNames[2], true, std::chrono::milliseconds(0)));
}

}  // namespace
