// vxkb and the check library with a knowledge base on a PostgreSQL server.
#include <gmock/gmock.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "checkdb/CheckFixture.h"
#include "db/ServerDatabase.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

struct TRun {
  int ExitCode;
  std::string Out;  // standard output and error, UTF-8
};

// Any VX_DATABASE_PASSWORD inherited from the test environment is removed, so only APassword
// decides; an empty one leaves the variable unset.
TRun RunVxkb(const QStringList& AArguments, const QString& APassword = {}) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("VX_DATABASE_PASSWORD"));
  if (!APassword.isEmpty()) environment.insert(QStringLiteral("VX_DATABASE_PASSWORD"), APassword);
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QString::fromStdString(WideToUtf8(BuildFolder("bin")) + "vxkb"), AArguments);
  if (!process.waitForFinished(60000)) return {-1, "did not finish"};
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll().toStdString()};
}

class VxkbServer : public CheckFiles {
 protected:
  // Every test here needs the PostgreSQL test server, checked before any test body runs.
  void SetUp() override { VX_REQUIRE_TEST_SERVER(); }
  // The server URI is handed to vxkb as UTF-8.
  static QString Uri(const TServerDatabase& ABase) { return QString::fromStdString(WideToUtf8(ABase.Uri())); }
};

// In a fresh empty database new-data makes the tables, check passes and list prints only the
// header; a second new-data meets a database that is no longer empty and fails with exit code 1.
TEST_F(VxkbServer, NewDataMakesTablesThatPassTheChecksInAnEmptyDatabaseOnly) {
  const TServerDatabase base(TServerDatabase::Empty);
  TRun run = RunVxkb({"new-data", Uri(base)});
  ASSERT_EQ(run.ExitCode, 0) << run.Out;
  run = RunVxkb({"check", "--modules", QString::fromStdString(WideToUtf8(ModulesFolder())), Uri(base)});
  EXPECT_EQ(run.ExitCode, 0) << run.Out;
  EXPECT_THAT(run.Out, HasSubstr(Utf8("пройдена"_ansi)));
  run = RunVxkb({"list", Uri(base)});
  EXPECT_EQ(run.ExitCode, 0) << run.Out;
  EXPECT_EQ(run.Out, "Id\tTyp\tDTCreate\tDataSize\tConnectCount\tLinks\tData\n");
  run = RunVxkb({"new-data", Uri(base)});
  EXPECT_EQ(run.ExitCode, 1) << run.Out;
  EXPECT_THAT(run.Out, HasSubstr(Utf8("не пуста"_ansi)));
}

// The wrong password reaches vxkb only through the environment; the output names the
// authentication failure but must not echo the password.
TEST_F(VxkbServer, AWrongPasswordIsNamedButNeverShown) {
  const TServerDatabase base;
  const TRun run = RunVxkb({"list", Uri(base)}, QStringLiteral("wrong-secret"));
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_THAT(run.Out, HasSubstr("password authentication failed"));
  EXPECT_THAT(run.Out, Not(HasSubstr("wrong-secret")));
}

// The catalogue check finds what the file check finds, and the descriptions.
TEST_F(VxkbServer, TheCatalogueCheckFindsEachKindOfDifference) {
  // Each case changes one thing in a new default database; CheckData must then fail with the
  // matching difference, while CheckUser still passes, since no case touches users.
  const struct {
    const char* Name;
    const char* Sql;
    const char* Expected;  // Windows-1251 in the source, compared as UTF-8
  } cases[] = {
      {"no table", "DROP TABLE \"Connects\"", "нет таблицы \"Connects\""_ansi},
      {"column type", "ALTER TABLE \"Freims\" ALTER \"Typ\" TYPE bigint", "тип \"bigint\" вместо \"integer\""_ansi},
      {"obligation", "ALTER TABLE \"Freims\" ALTER \"Typ\" DROP NOT NULL", "поле \"Typ\": обязательность"_ansi},
      {"extra column", "ALTER TABLE \"Freims\" ADD \"Extra\" integer", "лишнее поле \"Extra\""_ansi},
      {"primary key", "ALTER TABLE \"Freims\" DROP CONSTRAINT \"IndexFreimId\"",
       "первичный ключ \"IndexFreimId\""_ansi},
      {"index", "DROP INDEX \"IndexConnectsCon\"", "нет индекса \"IndexConnectsCon\""_ansi},
      {"description", "COMMENT ON COLUMN \"Freims\".\"Typ\" IS 'other'", "описание \"other\""_ansi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TServerDatabase base;
    base.Execute(c.Sql);
    // The log is cleared first so that each case is judged only on its own messages.
    Log.Messages.clear();
    EXPECT_FALSE(MSAccess_CheckData(ModulesFolder(), base.Uri(), SourceAdoStruct, Log.AddHandler()));
    EXPECT_THAT(Log.All(), HasSubstr(Utf8(c.Expected)));
    EXPECT_TRUE(MSAccess_CheckUser(ModulesFolder(), base.Uri(), Log.AddHandler())) << Log.All();
  }
}

}  // namespace
