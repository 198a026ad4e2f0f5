#include "unRunProgram.h"

#include <memory>
#include <vector>

#include <QApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#include "unDateTime.h"
#include "unPaths.h"
#include "unProgramInfo.h"
#include "unProgram.h"
#include "unSessionEnd.h"

namespace {

QtMessageHandler FormerMessageHandler = nullptr;

// Qt ends the process with a core dump when it finds no display it can use;
// the user is told what is missing instead.
void ReportMissingDisplay(QtMsgType AType, const QMessageLogContext& AContext, const QString& AMessage) {
  if (AType != QtFatalMsg) {
    if (FormerMessageHandler) FormerMessageHandler(AType, AContext, AMessage);
    return;
  }
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const AnsiString need = "для работы нужен графический сеанс, но дисплей недоступен"_ansi;
  std::fprintf(stderr, "%s: %s (DISPLAY=%s, WAYLAND_DISPLAY=%s)\n",
               WideToUtf8(ExtractFileName(ExecutablePath())).c_str(), AnsiToUtf8(need).c_str(),
               display ? display : "", wayland ? wayland : "");
  std::fflush(stderr);
  // Half-built, the application must not be torn down.
  std::_Exit(1);
}

// Holds the report while the application connects to the display.
class TMissingDisplayReport {
 public:
  TMissingDisplayReport() { FormerMessageHandler = qInstallMessageHandler(ReportMissingDisplay); }
  ~TMissingDisplayReport() { qInstallMessageHandler(FormerMessageHandler); }
  TMissingDisplayReport(const TMissingDisplayReport&) = delete;
  TMissingDisplayReport& operator=(const TMissingDisplayReport&) = delete;
};

std::unique_ptr<TApplication> CreateApplication(int& AArgc, char** AArgv) {
  const TMissingDisplayReport report;
  return std::make_unique<TApplication>(AArgc, AArgv);
}

}  // namespace

int RunProgram(int argc, char** argv, const TMainFormShown& AOnShown) {
  const std::vector<AnsiString> arguments(argv, argv + argc);
  // The automation start-up registers nothing; asked to, the program just ends.
  if (FindSwitch(arguments, "REGSERVER") || FindSwitch(arguments, "UNREGSERVER")) return 0;
  const std::unique_ptr<TApplication> application = CreateApplication(argc, argv);
  QApplication::setWindowIcon(ProgramIcon());
  // The application has taken the user's locale by now.
  InitFormatSettingsFromLocale();
  // Lives until the main window is gone: a second signal does not cut its saving short.
  const TSessionEnd sessionEnd([&application] {
    if (TForm* mainForm = application->MainForm()) mainForm->Close();
  });
  // Created before the main window, which gives it the log root as its log.
  const std::unique_ptr<TProgram> program = std::make_unique<TProgram>();
  TFormPtr<TFormMain> mainForm(new TFormMain);
  application->SetMainForm(mainForm.get());
  mainForm->Show();
  if (AOnShown) AOnShown(*mainForm);
  return application->Run();
}
