#include "unRunProgram.h"

#include <memory>
#include <vector>

#include "unDateTime.h"
#include "unProgram.h"

int RunProgram(int argc, char** argv, const TMainFormShown& AOnShown) {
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
  if (AOnShown) AOnShown(*mainForm);
  return application.Run();
}
