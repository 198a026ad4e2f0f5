// The frame store on a PostgreSQL server: what a server adds to a file.
#include <gtest/gtest.h>

#include "KnowledgeBaseFiles.h"
#include "LogRecorder.h"
#include "Vorn_AI_Source_Ado.h"
#include "db/ServerDatabase.h"

namespace {

using TStore = TOwnedFreim<TAISourceAdo>;

// Each test needs the test server. SetUp then fills FFolder with the files the module expects, and
// Store points the module at FFolder and at this build's modules.
class KnowledgeBaseServer : public ::testing::Test {
 protected:
  void SetUp() override {
    VX_REQUIRE_TEST_SERVER();
    MakeKnowledgeBase(FFolder);
  }

  // The server password is given apart from the URI and is empty by default.
  TStore Store(const WideString& AUri, const WideString& APassword = u"") {
    TStore store = TAIFreim::CreateOwned<TAISourceAdo>(AUri, FLog.AddHandler());
    store->Module->DataBasePath = FFolder.WideFolder();
    store->Module->DllPath = BuildModulesFolder();
    store->Module->ServerPassword = APassword;
    return store;
  }

  TTempFolder FFolder;
  TLogRecorder FLog;
};

TEST_F(KnowledgeBaseServer, AServerThatCannotBeReachedIsNamedOnceAndTheStartGoesOn) {
  const TServerDatabase base;
  const std::string uri = WideToUtf8(base.Uri());
  std::string inUri = uri;
  inUri.replace(inUri.find(":///"), 4, "://vx:in-uri-secret@/");
  const struct {
    const char* Name;
    std::string Uri;
    const char16_t* Password;
    const char* Cause;  // in libpq's words
  } cases[] = {
      {"server down", "postgresql:///x?host=" + FFolder.File("no-server") + "&user=vx", u"",
       "No such file or directory"},
      {"unknown database", ServerUriOf(uri, "vx_no_such_base"), u"", "does not exist"},
      {"wrong password", uri, u"wrong-secret", "password authentication failed"},
      {"wrong password in the URI", inUri, u"", "password authentication failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FLog.Messages.clear();
    TStore store = Store(Utf8ToWide(c.Uri), c.Password);
    store->Initialize();
    // Each bad connection gives exactly one error, which carries libpq's cause and the base's
    // display name.
    ASSERT_EQ(FLog.CountOf(ltError), 1u) << FLog.All();
    const auto error = std::find_if(FLog.Messages.begin(), FLog.Messages.end(),
                                    [](const TLoggedMessage& AMessage) { return AMessage.Type == ltError; });
    EXPECT_NE(error->Utf8().find(c.Cause), std::string::npos) << error->Utf8();
    EXPECT_NE(error->Utf8().find(WideToUtf8(DataBaseNameForDisplay(Utf8ToWide(c.Uri)))), std::string::npos);
    // Both passwords contain "secret", so this checks that neither the one in the URI nor the one
    // in the setting reaches the log.
    EXPECT_EQ(FLog.All().find("secret"), std::string::npos) << FLog.All();
    ASSERT_GE(FLog.Messages.size(), 2u);
    // Initialization still finishes: the base-frame check is skipped, and the last line reports
    // that the store is initialized.
    EXPECT_EQ(FLog.Messages[FLog.Messages.size() - 2].Text, u"Проверка базовых фреймов пропущена: нет соединения с БЗ");
    EXPECT_EQ(FLog.Messages.back().Text, u"Инициализировано");
    FLog.Messages.clear();
    // Later calls are refused with a single line about the inactive connection.
    EXPECT_EQ(store->NewFreim(0, 1), 0);
    EXPECT_EQ(FLog.Texts(), std::vector<WideString>{u"Connection в БЗ не активно"});
  }
}

// The test server's URI ("postgresql:///name?key=value&...") in libpq's
// keyword/value form.
std::string KeywordValuesOf(const std::string& AUri) {
  const size_t name = AUri.find(":///") + 4, query = AUri.find('?');
  std::string pairs = "dbname=" + AUri.substr(name, query - name);
  for (size_t start = query + 1; start < AUri.size();) {
    const size_t end = std::min(AUri.find('&', start), AUri.size());
    const std::string pair = AUri.substr(start, end - start);
    const size_t equals = pair.find('=');
    pairs += "  " + pair.substr(0, equals) + " = '" + pair.substr(equals + 1) + "'";
    start = end + 1;
  }
  return pairs;
}

// The keyword/value form reaches the same base, with no warnings and a first id of 1024. A quoted
// password with a space in it is refused, and the password is not logged.
TEST_F(KnowledgeBaseServer, AKeywordValueStringNamesTheServerAsAUriDoes) {
  const TServerDatabase base;
  const std::string pairs = KeywordValuesOf(WideToUtf8(base.Uri()));
  {
    TStore store = Store(Utf8ToWide(pairs));
    store->Initialize();
    EXPECT_EQ(FLog.CountOf(ltError) + FLog.CountOf(ltWarning), 0u) << FLog.All();
    EXPECT_EQ(store->NewFreim(0, 1), 1024);
  }
  FLog.Messages.clear();
  Store(Utf8ToWide(pairs + " password='wrong secret'"))->Initialize();
  EXPECT_NE(FLog.All().find("password authentication failed"), std::string::npos) << FLog.All();
  EXPECT_EQ(FLog.All().find("secret"), std::string::npos) << FLog.All();
}

TEST_F(KnowledgeBaseServer, ALostConnectionIsReportedOnceThenTheStoreIsInactive) {
  const TServerDatabase base;
  TStore store = Store(base.Uri());
  store->Initialize();
  ASSERT_EQ(store->NewFreim(0, 1), 1024);
  // Ends every other session on the test database, the store's own connection among them.
  base.Execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + base.Name() +
               "' AND pid <> pg_backend_pid()");
  FLog.Messages.clear();
  // The first call after the loss reports it once and answers 0.
  EXPECT_EQ(store->NewFreim(0, 1), 0);
  ASSERT_EQ(FLog.Messages.size(), 1u) << FLog.All();
  EXPECT_NE(FLog.Messages[0].Text.find(u"Соединение с сервером БЗ потеряно"), WideString::npos) << FLog.All();
  FLog.Messages.clear();
  // From then on the store stays inactive: NewFreim and LoadFreim each log one line about the
  // connection.
  EXPECT_EQ(store->NewFreim(0, 1), 0);
  EXPECT_FALSE(store->LoadFreim(1024));
  ASSERT_EQ(FLog.Messages.size(), 2u) << FLog.All();
  EXPECT_EQ(FLog.Messages[0].Text, u"Connection в БЗ не активно");
  EXPECT_NE(FLog.Messages[1].Text.find(u"Соединение с базой данных не открыто"), WideString::npos) << FLog.All();
}

// A statement that waits (here for a table that another session holds) is
// cancelled by the server instead of holding up the caller.
TEST_F(KnowledgeBaseServer, AStatementThatWaitsTooLongIsCancelledAndReported) {
  const TServerDatabase base;
  TStore store = Store(base.Uri());
  store->Initialize();
  FLog.Messages.clear();
  // A second connection holds an exclusive lock on Freims inside an open transaction, so the
  // store's insert has to wait.
  TPgProvider holder(base.Uri(), u"");
  holder.BeginTrans();
  holder.Execute("LOCK TABLE \"Freims\" IN ACCESS EXCLUSIVE MODE");
  // The server's statement timeout cancels the insert, which answers 0 with one message naming the
  // timeout.
  EXPECT_EQ(store->NewFreim(0, 1), 0);
  ASSERT_EQ(FLog.Messages.size(), 1u) << FLog.All();
  EXPECT_NE(FLog.Messages[0].Utf8().find("statement timeout"), std::string::npos) << FLog.All();
  holder.RollbackTrans();
  // Once the lock is released the store works again, and 1024 is still free.
  EXPECT_EQ(store->NewFreim(0, 1), 1024) << FLog.All();
}

}  // namespace
