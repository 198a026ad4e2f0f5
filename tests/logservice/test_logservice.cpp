// The log service program on its own: what it accepts and where it writes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <memory>

#include "LogServiceHarness.h"

namespace {

class TServiceBusEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Bus = std::make_unique<TPrivateSessionBus>();
    App = std::make_unique<QCoreApplication>(Argc, Argv);
  }
  void TearDown() override {
    App.reset();
    Bus.reset();
  }

 private:
  int Argc = 1;
  char Name[16] = "test_logservice";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<TPrivateSessionBus> Bus;
  std::unique_ptr<QCoreApplication> App;
};

[[maybe_unused]] testing::Environment* const Environment =
    testing::AddGlobalTestEnvironment(new TServiceBusEnvironment);

QDBusMessage Call(const char* ABusName, const char* AMethod, const QVariantList& AArguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(ABusName), QStringLiteral("/"),
                                                     QStringLiteral("ZEL_LogSystem.Service"), QString::fromLatin1(AMethod));
  call.setArguments(AArguments);
  return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}

class LogServiceTest : public testing::Test {
 protected:
  TTempFolder Folder;
  std::filesystem::path ServiceLog = Folder / "service.log";
};

TEST_F(LogServiceTest, RefusesMessagesFromSendersThatDidNotRegisterWithThatObject) {
  TLogServiceProcess service(ServiceLog);
  const QDBusMessage refused = Call(ServiceNames[2], "ToLog", {3, 3, QStringLiteral("anonymous")});
  EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(refused.errorName(), QStringLiteral("ZEL_LogSystem.Error.NotRegistered"));

  ASSERT_EQ(Call(ServiceNames[0], "RegisterClient", {5, QStringLiteral("Info only")}).type(),
            QDBusMessage::ReplyMessage);
  EXPECT_EQ(Call(ServiceNames[2], "ToLog", {3, 3, QStringLiteral("still anonymous")}).type(),
            QDBusMessage::ErrorMessage)
      << "registering with one object does not register with another";

  ASSERT_EQ(Call(ServiceNames[2], "RegisterClient", {5, QStringLiteral("Name\twith tab")}).type(),
            QDBusMessage::ReplyMessage);
  EXPECT_EQ(Call(ServiceNames[2], "ToLog", {1, 8, QStringLiteral("two\r\nlines")}).type(), QDBusMessage::ReplyMessage);

  const auto lines = ReadLogLines(ServiceLog);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(LogFields(lines[0]), (std::vector<std::string>{"5", "Info only", "RegisterClient", ServiceNames[0]}));
  EXPECT_EQ(LogFields(lines[1]), (std::vector<std::string>{"5", "Name\\twith tab", "RegisterClient", ServiceNames[2]}));
  EXPECT_EQ(LogFields(lines[2]), (std::vector<std::string>{"5", "Name\\twith tab", "1", "8", "two\\r\\nlines"}));
}

TEST_F(LogServiceTest, ASecondServiceGivesWayToTheFirst) {
  TLogServiceProcess first(ServiceLog);
  QProcess second;
  second.start(QString::fromStdString(LogServiceProgram().string()),
               {QString::fromStdString((Folder / "second.log").string())});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_TRUE(second.readAllStandardError().contains("owned by another process"));
  EXPECT_TRUE(WaitForBusName(ServiceNames[2], true, std::chrono::milliseconds(0)));
}

TEST_F(LogServiceTest, WithoutAFileNameLogsIntoTheUsersStateFolder) {
  QProcess service;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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
  service.start(QString::fromStdString(LogServiceProgram().string()), {QString::fromStdString(Folder.Path().string())});
  ASSERT_TRUE(service.waitForFinished(10000));
  EXPECT_EQ(service.exitCode(), 1);
  EXPECT_TRUE(service.readAllStandardError().contains("cannot open the log file"));
  EXPECT_FALSE(WaitForBusName(ServiceNames[2], true, std::chrono::milliseconds(0)));
}

}  // namespace
