// The main window's start and end, run as a real program: this test binary
// copies itself into a fresh folder (so that "Configs" and "Logs" lie beside
// the executable, as at a user's) and runs one child test there.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <regex>

#include <sys/stat.h>

#include "ChildProcess.h"
#include "FormsTestApp.h"
#include "TempFolder.h"
#include "unLogDocumentForm.h"
#include "unMain.h"
#include "unPaths.h"

namespace fs = std::filesystem;

namespace {

// The placement children as the configuration file holds them.
std::string PlacementXml(const std::string& AIndent, int ALeft, int ATop, int AWidth, int AHeight,
                         const std::string& ACaption) {
  auto line = [&](const char* AName, const std::string& AValue) {
    return AIndent + "<" + AName + ">" + AValue + "</" + AName + ">\r\n";
  };
  return line("Left", std::to_string(ALeft)) + line("Top", std::to_string(ATop)) +
         line("Width", std::to_string(AWidth)) + line("Height", std::to_string(AHeight)) + line("WindowState", "0") +
         line("Caption", ACaption);
}

// The file a first start writes: the main window at its designed place, the
// log window along the bottom of the screen, "AgentChat" with the agent's
// answers on.
std::string ExpectedFirstConfig(const std::string& AMainCaption) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The designed client area plus the frame this platform draws.
  TForm probe;
  probe.SetClientSize(118, 255);
  probe.Show();
  ProcessEvents();
  const int frameWidth = probe.frameGeometry().width() - 118;
  const int frameHeight = probe.frameGeometry().height() - 255;
  return "<? xml version=\"1.0\" encoding=\"Windows-1251\" ?>\r\n"
         "<Config>\r\n"
         "  <FormMain>\r\n"
         "    <Logs>\r\n"
         "      <LogForm>\r\n" +
         PlacementXml("        ", 0, screen.height() - 200, screen.width(), 170, "Сообщения программы"_ansi) +
         "      </LogForm>\r\n"
         "    </Logs>\r\n" +
         PlacementXml("    ", 191, 99, 118 + frameWidth, 255 + frameHeight, AMainCaption) +
         "  </FormMain>\r\n"
         "  <AgentChat>\r\n"
         "    <Answers>True</Answers>\r\n"
         "  </AgentChat>\r\n"
         "</Config>\r\n\r\n";
}

class MainWindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (InChildSuite()) GTEST_SKIP() << "parent side only";
  }

  // Copies this test program into the folder under AName and runs the child
  // test there; answers its exit code.
  int RunChild(const std::string& AName) {
    CopyThisProgram(Folder / AName);
    return RunChildSuite(Folder / AName, "MainWindowChild");
  }

  TTempFolder Folder;
};

TEST_F(MainWindowRun, FirstStartWithoutConfigsWritesNoConfiguration) {
  ASSERT_EQ(RunChild("VXAgentChat"), 0);
  EXPECT_FALSE(fs::exists(Folder / "Configs"));
  EXPECT_TRUE(fs::is_directory(Folder / "Logs"));
  // Not keeping it is the user's choice, not a failure.
  EXPECT_EQ(ReadBytes(Folder / "Logs" / "VXAgentChat.log").find("Ошибка сохранения"_ansi), std::string::npos);
}

// A configuration the program will not read (a pipe no one writes into, a
// link to an endless device, a file too large) is named in the log at start,
// and left exactly as it is at exit: it may hold what the user wants back.
TEST_F(MainWindowRun, ConfigurationThatIsNotReadIsSaidAtStartAndKept) {
  const fs::path config = Folder / "Configs" / "VXAgentChat.config";
  const struct {
    const char* Name;
    std::function<void()> Make;
    const char* Cause;
  } cases[] = {
      {"pipe", [&] { ASSERT_EQ(::mkfifo(config.c_str(), 0600), 0); }, "это не обычный файл"_ansi},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", config); }, "это не обычный файл"_ansi},
      {"65 MB", [&] { WriteBytes(config, "<Config>"); fs::resize_file(config, 65u << 20); },
       "размер файла 68157440 байт"_ansi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(Folder / "Configs");
    fs::remove_all(Folder / "Logs");
    fs::create_directory(Folder / "Configs");
    c.Make();
    struct stat before {};
    ASSERT_EQ(::lstat(config.c_str(), &before), 0);
    ASSERT_EQ(RunChild("VXAgentChat"), 0);
    struct stat after {};
    ASSERT_EQ(::lstat(config.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    const std::string log = ReadBytes(Folder / "Logs" / "VXAgentChat.log");
    const size_t said = log.find(" ERROR   Gen: Файл настроек \""_ansi + config.string() + "\" не прочитан: "_ansi + c.Cause);
    EXPECT_NE(said, std::string::npos) << log;
    EXPECT_LT(said, log.find("Проверка и регистрация необходимых типов фреймов"_ansi)) << "said at start";
    EXPECT_EQ(log.find("Ошибка сохранения"_ansi), std::string::npos) << log;
  }
}

TEST_F(MainWindowRun, FirstStartWithEmptyConfigsWritesTheExpectedFileAndASecondRunKeepsIt) {
  fs::create_directory(Folder / "Configs");
  ASSERT_EQ(RunChild("VXAgentChat"), 0);
  const std::string expected = ExpectedFirstConfig("Vorn.VX.AgentChat 0.0.0.1 - 06.12.2005");
  EXPECT_EQ(ReadBytes(Folder / "Configs" / "VXAgentChat.config"), expected);

  ASSERT_EQ(RunChild("VXAgentChat"), 0);
  EXPECT_EQ(ReadBytes(Folder / "Configs" / "VXAgentChat.config"), expected);
}

TEST_F(MainWindowRun, StoredPlacementAndCaptionAreTakenAndKept) {
  fs::create_directory(Folder / "Configs");
  WriteBytes(Folder / "Configs" / "VXAgentChat.config",
             "<Config><FormMain><Left>300</Left><Top>120</Top><Width>200</Width><Height>280</Height>"
             "<Caption>Мой чат</Caption></FormMain></Config>"_ansi);
  ASSERT_EQ(RunChild("VXAgentChat"), 0);
  const std::string written = ReadBytes(Folder / "Configs" / "VXAgentChat.config");
  // Stored children keep their places; what was missing is added behind them.
  EXPECT_NE(written.find("  <FormMain>\r\n    <Left>300</Left>\r\n    <Top>120</Top>\r\n    <Width>200</Width>\r\n"
                         "    <Height>280</Height>\r\n    <Caption>Мой чат</Caption>\r\n    <Logs>\r\n"_ansi),
            std::string::npos)
      << written;
}

// A stored size of nothing must not hide the window for good: it shows, the
// user can close it, and a size it can be seen at is stored instead.
TEST_F(MainWindowRun, StoredSizeOfNothingStillShowsTheWindowAndClosingItEndsTheProgram) {
  static const struct {
    const char* Width;
    const char* Height;
  } cases[] = {{"0", "280"}, {"200", "-5"}, {"-3", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Width) + " x " + c.Height);
    fs::create_directories(Folder / "Configs");
    WriteBytes(Folder / "Configs" / "VXAgentChat.config",
               std::string("<Config><FormMain><Left>300</Left><Top>120</Top><Width>") + c.Width +
                   "</Width><Height>" + c.Height + "</Height></FormMain></Config>");
    ASSERT_EQ(RunChild("VXAgentChat"), 0);
    const std::string written = ReadBytes(Folder / "Configs" / "VXAgentChat.config");
    for (const char* name : {"Width", "Height"}) {
      std::smatch value;
      ASSERT_TRUE(std::regex_search(written, value, std::regex(std::string("\r\n    <") + name + ">(-?\\d+)<")))
          << written;
      EXPECT_GT(std::stoi(value[1]), 0) << name;
    }
  }
}

TEST_F(MainWindowRun, ConfigurationFileFollowsTheExecutablesName) {
  fs::create_directory(Folder / "Configs");
  ASSERT_EQ(RunChild("chat2"), 0);
  EXPECT_TRUE(fs::exists(Folder / "Configs" / "chat2.config"));
  EXPECT_FALSE(fs::exists(Folder / "Configs" / "VXAgentChat.config"));
  EXPECT_TRUE(fs::exists(Folder / "Logs"));

  // A dot in the name is part of the name, not an extension.
  ASSERT_EQ(RunChild("my.chat"), 0);
  EXPECT_TRUE(fs::exists(Folder / "Configs" / "my.chat.config"));
  EXPECT_TRUE(fs::exists(Folder / "Logs" / "my.chat.log"));
  EXPECT_FALSE(fs::exists(Folder / "Configs" / "my.config"));
  EXPECT_FALSE(fs::exists(Folder / "Logs" / "my.log"));
}

// Runs in the copied program: starts the main window as the program entry
// does, checks what a user would see, and ends as the user closes the main window.
TEST(MainWindowChild, StartAndEnd) {
  if (!InChildSuite()) GTEST_SKIP() << "runs inside a copied program";
  TApplication* app = TApplication::Instance();
  {
    TFormPtr<TFormMain> form(new TFormMain);
    app->SetMainForm(form.get());
    form->Show();
    ProcessEvents();
    // On the screen, whatever size the configuration held.
    ASSERT_NE(form->windowHandle(), nullptr);
    EXPECT_TRUE(form->windowHandle()->isVisible());
    EXPECT_FALSE(form->geometry().isEmpty());
    EXPECT_EQ(form->LogID, 3);
    EXPECT_EQ(form->LogName, "VX_Chat");
    EXPECT_EQ(form->LogTypeSet.Byte(), 14);
    EXPECT_EQ(form->ConfigFileName, ExecutableFolder() + u"Configs/" + ExtractFileName(ExecutablePath()) + u".config");
    ASSERT_TRUE(form->LogDocuments);
    EXPECT_EQ(form->LogRoot, form->LogDocuments.get());
    EXPECT_EQ(form->ButtonLog->geometry(), QRect(0, 48, 75, 16));
    auto* logWindow = static_cast<TLogForm*>(form->LogDocuments->Documents.at(0).get());
    EXPECT_TRUE(logWindow->Window->Visible());

    // "Log" brings the closed log window back.
    logWindow->Window->Close();
    EXPECT_FALSE(logWindow->Window->Visible());
    form->ButtonLog->Click();
    EXPECT_TRUE(logWindow->Window->Visible());

    // Messages of the window reach the log window (the chat agent has logged its start already).
    // The shown tree takes new lines once a frame.
    logWindow->Window->Model->ShowHeldLines();
    const QAbstractItemModel* lines = logWindow->Window->Tree->model();
    const int before = lines->rowCount();
    form->AddToLog(lgGeneral, ltInformation, "from the main window", {});
    EXPECT_TRUE(QTest::qWaitFor([&] { return lines->rowCount() == before + 1; }));

    // Closed through the window system, as the user closes it.
    QTimer::singleShot(0, form.get(), [&form] { form->windowHandle()->close(); });
    app->Run();
    app->SetMainForm(nullptr);
  }
}

}  // namespace
