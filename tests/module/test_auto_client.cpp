// Client identification, client kinds, the connection point, the identity
// prefix of reports and the report of errors escaping an interface.
#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

#include "FakeCallerIdentity.h"
#include "ProgramLogCapture.h"
#include "unExceptions.h"
#include "vxIAuto.h"

namespace {

// The class name is a template argument, so each alias gets its own ClassName, and the kind
// derives from the marker in that name. Call exposes the protected Guard so tests can throw as an
// interface operation would.
template <const char* Name>
class TNamedClient : public TAutoClient {
 public:
  const char* ClassName() const noexcept override { return Name; }
  // Runs AAction as an interface operation would.
  template <class F>
  HRESULT Call(F&& AAction) {
    return Guard(std::forward<F>(AAction));
  }
};

// Namespace-scope char arrays have addresses that can serve as non-type template arguments for
// TNamedClient.
constexpr char InfoName[] = "TChat_Info";
constexpr char WorkName[] = "TChat_Work";
constexpr char PlainName[] = "TChatPlain";
using TInfoClient = TNamedClient<InfoName>;
using TWorkClient = TNamedClient<WorkName>;
using TPlainClient = TNamedClient<PlainName>;

// The event interface id that only TEventClient advertises and only a TSink built with true
// answers.
constexpr TGUID IID_ITestEvents = TGUID::FromString("{6B1D2F47-2C33-4E0B-9D57-0A6E0E1C9A11}");

// Overriding EventInterface is what gives this client a connection point. TWorkClient, which lacks
// it, has none.
class TEventClient : public TWorkClient {
 protected:
  std::optional<TGUID> EventInterface() const override { return IID_ITestEvents; }
};

// A sink that answers the event interface when told to.
class TSink : public TInterfacedObject {
 public:
  explicit TSink(bool AAnswersEvents) : FAnswersEvents(AAnswersEvents) {}

 protected:
  // Answers the event id only when built with true. Every other id, and the event id when built
  // with false, falls back to the base lookup.
  void* GetInterface(const TGUID& AIID) noexcept override {
    if (AIID == IID_ITestEvents && FAnswersEvents) return static_cast<IUnknown*>(this);
    return TInterfacedObject::GetInterface(AIID);
  }

 private:
  bool FAnswersEvents;
};

// Returns the message of the Exception that aborted creation, or "created" if creation succeeded.
AnsiString CreationFailure(ICallerIdentity& ACaller) {
  try {
    CreateAutoObject<TInfoClient>(&ACaller);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "created";
}

}  // namespace

// The markers are case-sensitive: "_info" and "_WORK" give 0. When combined, Work outranks Info in
// either order, and Config outranks Info. A name that is only "_Info" still gives 1.
TEST(ClientKind, MarkersInTheClassNameDecideTheKind) {
  const struct {
    const char* ClassName;
    uint8_t Kind;
  } cases[] = {
      {"TAgent_Info", 1},       {"TAgent_Config", 2},      {"TAgent_Work", 3},  {"TAgent_Info_Work", 3},
      {"TAgent_Work_Info", 3},  {"TAgent_Config_Info", 2}, {"TAgent_info", 0},  {"TAgentChat", 0},
      {"_Info", 1},             {"TAgent_WORK", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ClassName);
    EXPECT_EQ(ClientTypeOfClassName(c.ClassName), c.Kind);
  }
}

TEST(ClientIdentity, DomainClientIsRecordedWithDomainAndAccount) {
  TProgramLogCapture log;
  TFakeCallerIdentity caller("OFFICE", "clerk1");
  const auto client = CreateAutoObject<TInfoClient>(&caller);
  EXPECT_EQ(client->ClientType, 1);
  // The user is recorded as domain\account, with number 0 and name "unknown". LookedUp equal to
  // 1234 shows the token's id reached the lookup, and Acting false shows impersonation ended.
  EXPECT_EQ(client->ClientUser, "OFFICE\\clerk1");
  EXPECT_EQ(client->ClientDomain, "OFFICE");
  EXPECT_EQ(client->ClientNumber, 0);
  EXPECT_EQ(client->ClientName, "unknown");
  EXPECT_EQ(caller.LookedUp, 1234u);
  EXPECT_FALSE(caller.Acting);

  ASSERT_EQ(log.Log->Messages.size(), 2u);
  // The identity prefix is the object's address as a decimal integer in quotes, followed by ". ".
  // This is the form that WithoutIdentity strips.
  const WideString prefix = u"\"" + IntToWide(static_cast<int64_t>(reinterpret_cast<uintptr_t>(client.Get()))) + u"\". ";
  EXPECT_EQ(log.Log->Messages[0].Text, prefix + u"--> Инициализация подключения клиента.");
  EXPECT_EQ(log.Log->Messages[1].Text, prefix + u"Подключение клиента \"OFFICE\\clerk1\" к интерфейсу \"Информация\".");
  EXPECT_EQ(log.Log->Messages[1].Group, lgNetwork);
  EXPECT_EQ(log.Log->Messages[1].Type, ltInformation);
}

TEST(ClientIdentity, BuiltInAccountsTakeTheHostNameAsDomain) {
  TProgramLogCapture log;
  // The built-in domain, in any letter case, is replaced by the upper-cased host name, both in
  // ClientDomain and in ClientUser.
  for (const char* domain : {"NT AUTHORITY", "nt authority", "Nt Authority"}) {
    SCOPED_TRACE(domain);
    TFakeCallerIdentity caller(domain, "SYSTEM");
    const auto client = CreateAutoObject<TWorkClient>(&caller);
    EXPECT_EQ(client->ClientDomain, AnsiUpperCase(GetLocalHostName()));
    EXPECT_EQ(client->ClientUser, AnsiUpperCase(GetLocalHostName()) + "\\SYSTEM");
  }
}

// A failing revert gives the same message as a failing impersonation. In every case creation
// throws the message, the last log entry is a network error with the same text, and Acting is
// false afterwards.
TEST(ClientIdentity, EachFailingStepFailsTheCreationWithItsMessage) {
  const struct {
    TFakeCallerIdentity::TStep Step;
    const char16_t* Message;
  } cases[] = {
      {TFakeCallerIdentity::sImpersonate, u"Ошибка имперсонации клиента."},
      {TFakeCallerIdentity::sOpenToken, u"Ошибка открытия токена потока: msg - \"Access is denied\"."},
      {TFakeCallerIdentity::sReadTokenUser, u"Ошибка получения информации токена: msg - \"Access is denied\"."},
      {TFakeCallerIdentity::sRevert, u"Ошибка имперсонации клиента."},
      {TFakeCallerIdentity::sLookup, u"Ошибка получения информации пользователя: msg - \"Access is denied\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Message));
    TProgramLogCapture log;
    TFakeCallerIdentity caller("OFFICE", "clerk1");
    caller.FailingStep = c.Step;
    EXPECT_EQ(AnsiToWide(CreationFailure(caller)), c.Message);
    EXPECT_FALSE(caller.Acting) << "acting for the caller must end on every path";
    ASSERT_FALSE(log.Log->Messages.empty());
    const auto& last = log.Log->Messages.back();
    EXPECT_EQ(TProgramLogCapture::WithoutIdentity(last.Text), c.Message);
    EXPECT_EQ(last.Group, lgNetwork);
    EXPECT_EQ(last.Type, ltError);
  }
}

// No fault of the program: the creation fails without an error in the log.
TEST(ClientIdentity, ACallerThatLeftIsRaisedApartAndNotLoggedAsAnError) {
  // A caller that left while its token was read makes creation throw ECallerLeft, and no report in
  // the log is an error.
  TProgramLogCapture log;
  TFakeCallerIdentity caller("OFFICE", "clerk1");
  caller.FailingStep = TFakeCallerIdentity::sReadTokenUser;
  caller.Left = true;
  EXPECT_THROW(CreateAutoObject<TInfoClient>(&caller), ECallerLeft);
  EXPECT_FALSE(caller.Acting);
  for (const TLoggedMessage& message : log.Log->Messages) EXPECT_NE(message.Type, ltError) << message;
}

// The unmarked class throws and logs the same text for a caller, after impersonation has ended.
TEST(ClientIdentity, ClassWithoutMarkerIsRefused) {
  TProgramLogCapture log;
  TFakeCallerIdentity caller("OFFICE", "clerk1");
  EXPECT_THROW(
      {
        try {
          CreateAutoObject<TPlainClient>(&caller);
        } catch (const Exception& e) {
          EXPECT_EQ(AnsiToWide(e.Message()), u"Неизвестный тип клиента.");
          throw;
        }
      },
      Exception);
  EXPECT_EQ(log.Texts().back(), u"Неизвестный тип клиента.");
  EXPECT_FALSE(caller.Acting);
}

// Outside a served bus call, TBusCallerIdentity fails at the first step.
TEST(ClientIdentity, OutsideABusCallThereIsNoClientToImpersonate) {
  TBusCallerIdentity caller;
  EXPECT_EQ(AnsiToWide(CreationFailure(caller)), u"Ошибка имперсонации клиента.");
}

// With no caller, the object records the process's own account. Ids below FirstRegularUserId take
// the upper-cased host name as domain, and no connection report is written.
TEST(ClientIdentity, TheProgramsOwnObjectRecordsTheProgramsUser) {
  TProgramLogCapture log;
  const auto client = CreateAutoObject<TPlainClient>(nullptr);
  AnsiString name, domain, error;
  ASSERT_TRUE(LookupLocalAccount(::getuid(), name, domain, error)) << error;
  const AnsiString expectedDomain = ::getuid() < FirstRegularUserId ? AnsiUpperCase(GetLocalHostName()) : domain;
  EXPECT_EQ(client->ClientType, 0);
  EXPECT_EQ(client->ClientUser, expectedDomain + "\\" + name);
  EXPECT_EQ(client->ProgramObject, GetProgram());
  EXPECT_TRUE(log.Log->Messages.empty());
}

TEST(ClientReports, WithoutProgramObjectReportsAreDropped) {
  // No TProgramLogCapture exists here, so GetProgram is null, the object keeps a null program, and
  // AddToLog returns false.
  ASSERT_EQ(GetProgram(), nullptr);
  TFakeCallerIdentity caller("OFFICE", "clerk1");
  const auto client = CreateAutoObject<TInfoClient>(&caller);
  EXPECT_EQ(client->ProgramObject, nullptr);
  EXPECT_FALSE(client->AddToLog(lgGeneral, ltInformation, "abc", {}));
}

TEST(ClientReports, MessagesCarryTheObjectsIdentity) {
  TProgramLogCapture log;
  const auto client = CreateAutoObject<TPlainClient>(nullptr);
  EXPECT_TRUE(client->AddToLog(lgGeneral, ltWarning, "abc %d", {5}));
  const WideString identity = IntToWide(static_cast<int64_t>(reinterpret_cast<uintptr_t>(client.Get())));
  ASSERT_EQ(log.Log->Messages.size(), 1u);
  EXPECT_EQ(log.Log->Messages[0].Text, u"\"" + identity + u"\". abc 5");
  EXPECT_EQ(log.Log->Messages[0].Type, ltWarning);
}

// An EOleException keeps its code, shown as "$" followed by hex digits. Another Exception becomes
// E_UNEXPECTED with an empty code. A std::runtime_error also becomes E_UNEXPECTED but logs
// nothing.
TEST(ClientReports, EscapingErrorsAreLoggedAndTurnedIntoStatusCodes) {
  const struct {
    std::function<void()> Raise;
    HRESULT Status;
    const char16_t* Report;
  } cases[] = {
      {[] { throw EOleException("denied", static_cast<HRESULT>(0x80070005u)); }, static_cast<HRESULT>(0x80070005u),
       u"ОШИБКА: msg - \"denied\", code - \"$80070005\", class - \"TChat_Work\", exception - \"EOleException\"."},
      {[] { throw EConvertError("bad number"); }, E_UNEXPECTED,
       u"ОШИБКА: msg - \"bad number\", code - \"\", class - \"TChat_Work\", exception - \"EConvertError\"."},
      {[] { throw std::runtime_error("foreign"); }, E_UNEXPECTED, nullptr},
  };
  for (const auto& c : cases) {
    TProgramLogCapture log;
    const auto client = CreateAutoObject<TWorkClient>(nullptr);
    EXPECT_EQ(client->Call(c.Raise), c.Status);
    if (!c.Report) {
      EXPECT_TRUE(log.Log->Messages.empty());
      continue;
    }
    SCOPED_TRACE(WideToUtf8(c.Report));
    ASSERT_EQ(log.Texts().size(), 1u);
    EXPECT_EQ(log.Texts()[0], c.Report);
    EXPECT_EQ(log.Log->Messages[0].Group, lgGeneral);
    EXPECT_EQ(log.Log->Messages[0].Type, ltError);
  }
}

// A sink that does not answer the event id is refused and leaves EventSink null. While one sink is
// connected, a second gets CONNECT_E_ADVISELIMIT. A wrong cookie is rejected. Unadvise clears the
// sink and leaves only the test's own reference to it.
TEST(ConnectionPoint, OneSinkAtATimeReachesEventSinkChanged) {
  const auto client = CreateAutoObject<TEventClient>(nullptr);
  TComPtr<IConnectionPointContainer> container =
      TComPtr<IUnknown>(static_cast<TInterfacedObject*>(client.Get())).Query<IConnectionPointContainer>(IID_IConnectionPointContainer);
  ASSERT_TRUE(container);
  TComPtr<IConnectionPoint> point;
  // Receive hands FindConnectionPoint the address that it fills.
  ASSERT_EQ(container->FindConnectionPoint(IID_ITestEvents, *point.Receive()), S_OK);
  IConnectionPoint* missing = nullptr;
  EXPECT_EQ(container->FindConnectionPoint(IID_IUnknown, missing), CONNECT_E_NOCONNECTION);

  TComPtr<TSink> refusing(new TSink(false));
  uint32_t cookie = 0;
  EXPECT_EQ(point->Advise(refusing.Get(), cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(client->EventSink(), nullptr);

  TComPtr<TSink> sink(new TSink(true));
  ASSERT_EQ(point->Advise(sink.Get(), cookie), S_OK);
  EXPECT_EQ(client->EventSink(), static_cast<IUnknown*>(sink.Get()));
  ASSERT_NE(client->SinkList(), nullptr);
  EXPECT_EQ(client->SinkList()->size(), 1u);

  TComPtr<TSink> second(new TSink(true));
  uint32_t secondCookie = 0;
  EXPECT_EQ(point->Advise(second.Get(), secondCookie), CONNECT_E_ADVISELIMIT);

  EXPECT_EQ(point->Unadvise(cookie + 1), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point->Unadvise(cookie), S_OK);
  EXPECT_EQ(client->EventSink(), nullptr);
  EXPECT_TRUE(client->SinkList()->empty());
  EXPECT_EQ(sink->RefCount(), 1) << "the sink is released once disconnected";
}

// The connection point holds a reference to the object, as RefCount 2 shows. The point still
// answers after the test's pointer to the object goes away.
TEST(ConnectionPoint, HoldingThePointKeepsTheObjectAlive) {
  TComPtr<IConnectionPoint> point;
  {
    const auto client = CreateAutoObject<TEventClient>(nullptr);
    ASSERT_EQ(client->FindConnectionPoint(IID_ITestEvents, *point.Receive()), S_OK);
    EXPECT_EQ(client->RefCount(), 2);
  }
  TGUID iid;
  EXPECT_EQ(point->GetConnectionInterface(iid), S_OK);
  EXPECT_EQ(iid, IID_ITestEvents);
}

// Without an event interface the object has no connection point, and FindConnectionPoint leaves
// the out-pointer null.
TEST(ConnectionPoint, ClassWithoutEventsHasNoConnectionPoint) {
  const auto client = CreateAutoObject<TWorkClient>(nullptr);
  EXPECT_EQ(client->ConnectionPoint(), nullptr);
  IConnectionPoint* point = nullptr;
  EXPECT_EQ(client->FindConnectionPoint(IID_ITestEvents, point), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point, nullptr);
}
