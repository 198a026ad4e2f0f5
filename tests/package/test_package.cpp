// The Debian package as a user meets it: built from this build's install
// rules, unpacked into a scratch root, checked with the packaging tools, and
// the installed program started twice as an ordinary user with a fresh home
// on the offscreen platform.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "TempFolder.h"
#include "unStrings.h"

namespace fs = std::filesystem;

namespace {

// The outcome of one child process; ExitCode stays -1 unless the process finished normally within
// the time limit, so a hang or crash never reads as success.
struct TRun {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

// Waits up to 120000 ms (two minutes) and still collects both output streams after a kill, so
// failing assertions can print whatever the tool wrote.
TRun RunTool(const QString& AProgram, const QStringList& AArguments,
         const QProcessEnvironment& AEnvironment = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(AEnvironment);
  process.start(AProgram, AArguments);
  TRun run;
  // A timeout and a crash both end here: the process is killed and waited for, leaving ExitCode at
  // -1.
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
    process.kill();
    process.waitForFinished();
  } else {
    run.ExitCode = process.exitCode();
  }
  run.Out = process.readAllStandardOutput().toStdString();
  run.Err = process.readAllStandardError().toStdString();
  return run;
}

QString Q(const fs::path& APath) { return QString::fromStdString(APath.string()); }

// Every path below ARoot as a full string; comparing two such sets shows whether any file or
// folder was added or removed.
std::set<std::string> TreeOf(const fs::path& ARoot) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(ARoot)) names.insert(entry.path().string());
  return names;
}

class Package : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef VX_SANITIZED
    GTEST_SKIP() << "the package is made from the build without sanitizers";
#endif
    // The user who runs the program must reach the unpacked files.
    fs::permissions(Folder.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // Builds the package with cpack from the configured build tree; a failed build, a missing
    // package file or a failed unpack stops the test before it runs.
    const TRun packed =
        RunTool(QStringLiteral("cpack"), {QStringLiteral("--config"), Q(fs::path(VX_BUILD_TREE) / "CPackConfig.cmake"),
                                      QStringLiteral("-B"), Q(Folder / "package")});
    ASSERT_EQ(packed.ExitCode, 0) << packed.Out << packed.Err;
    // The expected name joins the package name, VX_VERSION and amd64 with underscores, as cpack
    // names Debian packages.
    Deb = Folder / "package" / ("vxagentchat_" VX_VERSION "_amd64.deb");
    ASSERT_TRUE(fs::is_regular_file(Deb));
    // dpkg-deb -x writes the package's files under Root() without running any maintainer scripts.
    ASSERT_EQ(RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), Q(Deb), Q(Root())}).ExitCode, 0);
  }

  fs::path Root() const { return Folder / "root"; }
  // relative_path drops the leading slash, because joining an absolute path would replace Root()
  // instead of extending it; "/usr/bin/" becomes Root()/"usr/bin/".
  fs::path Installed(const std::string& APath) const { return Root() / fs::path(APath).relative_path(); }

  TTempFolder Folder;
  fs::path Deb;
};

TEST_F(Package, DeclaresItsDependenciesAndHoldsTheRunLayout) {
  // Each expected control field or dependency name is looked for as a substring anywhere in the
  // --info text.
  const TRun info = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--info"), Q(Deb)});
  ASSERT_EQ(info.ExitCode, 0) << info.Err;
  for (const char* field : {"Package: vxagentchat", "Version: " VX_VERSION, "Architecture: amd64", "libqt6widgets6",
                            "libqt6dbus6", "libsqlite3-0", "libgcrypt20", "libpq5", "hunspell-ru",
                            "hunspell-en-us", "libhunspell", "libstemmer0d"})
    EXPECT_NE(info.Out.find(field), std::string::npos) << field << "\n" << info.Out;

  for (const char* file : {"/usr/lib/vxagentchat/bin/VXAgentChat", "/usr/lib/vxagentchat/bin/ZEL_LogSystem",
                           "/usr/lib/vxagentchat/bin/vxkb", "/usr/lib/vxagentchat/Modules/ZEL_CheckDB_MSAccess.dll",
                           "/usr/lib/vxagentchat/DataBase/descr_db.mdb", "/usr/lib/vxagentchat/DataBase/tuvek.mdw",
                           "/usr/share/icons/hicolor/scalable/apps/vxagentchat.svg"})
    EXPECT_TRUE(fs::is_regular_file(Installed(file))) << file;
  for (const char* program : {"VXAgentChat", "vxkb"}) {
    const fs::path link = Installed("/usr/bin/") / program;
    ASSERT_TRUE(fs::is_symlink(link)) << program;
    // The links are relative, so they resolve inside whatever root the tree is unpacked into.
    EXPECT_EQ(fs::read_symlink(link), fs::path("../lib/vxagentchat/bin") / program);
  }
  for (const char* name : {"Service_Info", "Service_Config", "Service_Work"}) {
    SCOPED_TRACE(name);
    // Each D-Bus service file is compared byte for byte, the quoted Exec path and final newline
    // included.
    const std::string service =
        ReadBytes(Installed("/usr/share/dbus-1/services/ZEL_LogSystem." + std::string(name) + ".service"));
    EXPECT_EQ(service, "[D-BUS Service]\nName=ZEL_LogSystem." + std::string(name) +
                           "\nExec=\"/usr/lib/vxagentchat/bin/ZEL_LogSystem\"\n");
  }

  const TRun desktop =
      RunTool(QStringLiteral("desktop-file-validate"), {Q(Installed("/usr/share/applications/vxagentchat.desktop"))});
  EXPECT_EQ(desktop.ExitCode, 0) << desktop.Out << desktop.Err;
  // desktop-file-validate can print warnings and still exit 0, so empty output is required as
  // well.
  EXPECT_TRUE(desktop.Out.empty()) << desktop.Out;
  const TRun metainfo =
      RunTool(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                           Q(Installed("/usr/share/metainfo/vxagentchat.metainfo.xml"))});
  EXPECT_EQ(metainfo.ExitCode, 0) << metainfo.Out << metainfo.Err;
}

// Root runs it as "nobody", anyone else as themselves: either way the
// installation is someone else's and only the fresh home is the user's.
class TOrdinaryUser {
 public:
  // On root the home is handed to uid and gid 65534, the user Start switches to, so the program
  // can write there; otherwise the current user already owns it.
  explicit TOrdinaryUser(const fs::path& AHome) : FHome(AHome) {
    fs::create_directories(AHome);
    if (::geteuid() == 0 && ::chown(AHome.c_str(), 65534, 65534) != 0) throw std::runtime_error("chown failed");
  }

  TRun Start(const fs::path& ARoot, const fs::path& ADriver, const QString& AAct, const QString& AValue) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without the XDG variables the program uses folders under HOME, which the test inspects; the
    // display variables go so that only the offscreen platform is used.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "DBUS_SESSION_BUS_ADDRESS",
                             "DISPLAY", "WAYLAND_DISPLAY", "VX_BUILD_DIR"})
      environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("HOME"), Q(FHome));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The unpacked usr/bin comes first, so the bare name VXAgentChat resolves to the installed
    // symlink.
    environment.insert(QStringLiteral("PATH"), Q(ARoot / "usr/bin") + QStringLiteral(":/usr/bin:/bin"));
    QStringList command;
    if (::geteuid() == 0)
      command << QStringLiteral("setpriv") << QStringLiteral("--reuid=65534") << QStringLiteral("--regid=65534")
              << QStringLiteral("--clear-groups");
    // Its own session bus, as in a desktop session; the driver goes to the program only.
    command << QStringLiteral("dbus-run-session") << QStringLiteral("--") << QStringLiteral("env")
            << QStringLiteral("LD_PRELOAD=") + Q(ADriver) << AAct + QStringLiteral("=") + AValue
            << QStringLiteral("VXAgentChat");
    // The first word of the command becomes the program, the rest its arguments.
    return RunTool(command.takeFirst(), command, environment);
  }

 private:
  fs::path FHome;
};

TEST_F(Package, InstalledProgramKeepsTheUsersFilesInTheirFolders) {
  const fs::path driver = Folder / "libvx_chat_driver.so";
  // The driver is copied under Folder, which SetUp opened for traversal by other users.
  fs::copy_file(VX_CHAT_DRIVER, driver);
  const TOrdinaryUser user(Folder / "home");
  const std::set<std::string> installed = TreeOf(Root());

  // The first start asks the driver to move to 321,123 and must leave config, log and database in
  // the user's home.
  const TRun first = user.Start(Root(), driver, QStringLiteral("VX_DRIVER_MOVE_TO"), QStringLiteral("321,123"));
  ASSERT_EQ(first.ExitCode, 0) << first.Out << first.Err;
  const fs::path home = Folder / "home";
  const std::string config = ReadBytes(home / ".config/VXAgentChat/VXAgentChat.config");
  EXPECT_NE(config.find("<FormMain>"), std::string::npos) << config;
  const std::string log = ReadBytes(home / ".local/state/VXAgentChat/VXAgentChat.log");
  // The expected message is built with the _ansi literal to match the log's own bytes; AnsiToUtf8
  // only makes failure output readable.
  EXPECT_NE(log.find("Добавлено новое сообщение \"hello\""_ansi), std::string::npos) << AnsiToUtf8(log);
  for (const char* failure : {"ERROR", "WARNING"}) EXPECT_EQ(log.find(failure), std::string::npos) << AnsiToUtf8(log);
  EXPECT_TRUE(fs::is_regular_file(home / ".local/share/VXAgentChat/DB/VXAgentChat.mdb"));
  EXPECT_EQ(TreeOf(Root()), installed) << "nothing is written into the installation";

  const fs::path report = home / "placement.txt";
  // The second start, in the same home, has the driver write the placement it finds to a report;
  // finding 321,123 there shows the first start stored it.
  const TRun second = user.Start(Root(), driver, QStringLiteral("VX_DRIVER_REPORT"), Q(report));
  ASSERT_EQ(second.ExitCode, 0) << second.Out << second.Err;
  EXPECT_EQ(ReadBytes(report), "321,123") << "the second start reads the stored placement back";
}

}  // namespace
