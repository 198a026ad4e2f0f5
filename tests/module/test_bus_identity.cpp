// An automation object created while a call on the session bus is served
// identifies the account that made the call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QObject>

#include "ProgramLogCapture.h"
#include "unExceptions.h"
#include "vxIAuto.h"

namespace {

// The "_Work" marker makes this a kind 3 client. The name of TBusInfoSpot has no marker, so
// creating it for a bus caller is refused.
class TBusWorkClient : public TAutoClient {
 public:
  const char* ClassName() const noexcept override { return "TBus_Work"; }
};

class TBusInfoSpot : public TAutoClient {
 public:
  const char* ClassName() const noexcept override { return "TBusSpot"; }
};

}  // namespace

// Creates an object for whoever calls, inside the served call.
class TObjectFactory : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.vx.test.Factory")

 public slots:
  // Each slot returns the new object's ClientUser. When creation fails, it sends an AccessDenied
  // error with the exception text instead.
  QString CreateWork() { return Create<TBusWorkClient>(); }
  QString CreateUnmarked() { return Create<TBusInfoSpot>(); }

 private:
  template <class T>
  QString Create() {
    // TServedCall makes this call's connection and message current while the slot runs, which is
    // what TBusCallerIdentity reads. After the call Current is null again.
    const TServedCall call(connection(), message());
    TBusCallerIdentity identity;
    try {
      return QString::fromStdString(AnsiToUtf8(CreateAutoObject<T>(&identity)->ClientUser));
    } catch (const Exception& e) {
      // Once sendErrorReply is used, QtDBus discards the slot's return value, so the empty string
      // never reaches the caller.
      sendErrorReply(QDBusError::AccessDenied, QString::fromStdString(AnsiToUtf8(e.Message())));
      return {};
    }
  }
};

namespace {

// Function-local statics build the application once, on first use, and keep argc and argv alive as
// long as it is.
QCoreApplication& Application() {
  static int argc = 1;
  static char name[] = "test_bus_identity";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  return application;
}

// Calls AMethod of the factory from a connection of its own, as another client would.
QDBusPendingReply<QString> CallFactory(const QString& AService, const char* AMethod) {
  // A separately named connection gives the call its own sender on the bus. It runs in the same
  // process, so the expected account is this process's user.
  QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "vx-test-client");
  QDBusPendingReply<QString> reply =
      client.asyncCall(QDBusMessage::createMethodCall(AService, "/factory", "org.vx.test.Factory", AMethod));
  QDBusPendingCallWatcher watcher(reply);
  QEventLoop loop;
  QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
  // The loop runs only if the reply has not already arrived, and it ends on the watcher's finished
  // signal.
  if (!reply.isFinished()) loop.exec();
  return reply;
}

class BusIdentity : public ::testing::Test {
 protected:
  void SetUp() override {
    Application();
    FServer = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "vx-test-server");
    // Tests are skipped when no session bus is reachable. Otherwise the factory's slots are
    // exported at /factory.
    if (!FServer.isConnected()) GTEST_SKIP() << "no session bus";
    ASSERT_TRUE(FServer.registerObject("/factory", &FFactory, QDBusConnection::ExportAllSlots));
  }
  void TearDown() override {
    // FServer starts with an empty name and unconnected, so a skipped test does not try to
    // unregister.
    if (FServer.isConnected()) FServer.unregisterObject("/factory");
  }
  // The server connection's unique name is used as the call's destination.
  QString Service() const { return FServer.baseService(); }

  QDBusConnection FServer{QString()};
  TObjectFactory FFactory;
};

}  // namespace

TEST_F(BusIdentity, ObjectCreatedForACallerRecordsTheCallersAccount) {
  TProgramLogCapture log;
  const auto reply = CallFactory(Service(), "CreateWork");
  ASSERT_FALSE(reply.isError()) << reply.error().message().toStdString();

  AnsiString name, domain, error;
  ASSERT_TRUE(LookupLocalAccount(::getuid(), name, domain, error));
  // Uses the same domain rule as for the program's own object: below FirstRegularUserId the
  // upper-cased host name replaces the domain.
  const AnsiString expectedDomain = ::getuid() < FirstRegularUserId ? AnsiUpperCase(GetLocalHostName()) : domain;
  EXPECT_EQ(Utf8ToAnsi(reply.value().toStdString()), expectedDomain + "\\" + name);
  EXPECT_EQ(TProgramLogCapture::WithoutIdentity(log.Log->Messages.back().Text),
            u"Подключение клиента \"" + AnsiToWide(expectedDomain + "\\" + name) + u"\" к интерфейсу \"Рабочий\".");
  EXPECT_EQ(TServedCall::Current(), nullptr);
}

TEST_F(BusIdentity, UnmarkedClassIsRefusedToABusCaller) {
  const auto reply = CallFactory(Service(), "CreateUnmarked");
  ASSERT_TRUE(reply.isError());
  EXPECT_EQ(Utf8ToWide(reply.error().message().toStdString()), u"Неизвестный тип клиента.");
}

TEST(LocalAccount, SystemAccountsBelongToTheBuiltInDomain) {
  AnsiString name, domain, error;
  // Id 0 resolves to "root" in the system domain. An id with no account, such as 4000000000,
  // returns false with a non-empty error.
  ASSERT_TRUE(LookupLocalAccount(0, name, domain, error)) << error;
  EXPECT_EQ(name, "root");
  EXPECT_EQ(domain, SystemAccountDomain);
}

TEST(LocalAccount, RegularAccountsBelongToTheHostsDomain) {
  AnsiString name, domain, error;
  const uid_t nobody = 65534;
  // Id 65534 may not exist on every host, so the test is skipped when the lookup fails.
  if (!LookupLocalAccount(nobody, name, domain, error)) GTEST_SKIP() << "no account " << nobody << " here";
  EXPECT_EQ(domain, GetLocalHostName());
}

TEST(LocalAccount, UnknownUserIdIsAnError) {
  AnsiString name, domain, error;
  EXPECT_FALSE(LookupLocalAccount(4000000000u, name, domain, error));
  EXPECT_FALSE(error.empty());
}

#include "test_bus_identity.moc"
