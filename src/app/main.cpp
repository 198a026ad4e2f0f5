// The program entry: the application, the main window, the message loop.
#include <memory>
#include <vector>

#include "unDateTime.h"
#include "unMain.h"
#include "unProgram.h"

int main(int argc, char** argv) {
  const std::vector<AnsiString> arguments(argv, argv + argc);
  // The automation start-up registers nothing; asked to, the program just ends.
  if (FindSwitch(arguments, "REGSERVER") || FindSwitch(arguments, "UNREGSERVER")) return 0;
  TApplication application(argc, argv);
  // The application has taken the user's locale by now.
  InitFormatSettingsFromLocale();
  // Created before the main window, which gives it the log root as its log.
  const std::unique_ptr<TProgram> program = std::make_unique<TProgram>();
  TFormPtr<TFormMain> mainForm(new TFormMain);
  application.SetMainForm(mainForm.get());
  mainForm->Show();
  return application.Run();
}
