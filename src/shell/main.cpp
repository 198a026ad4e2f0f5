// The program entry: the application, the main window, the message loop.
#include <vector>

#include "unDateTime.h"
#include "unMain.h"

int main(int argc, char** argv) {
  const std::vector<AnsiString> arguments(argv, argv + argc);
  // The automation start-up registers nothing; asked to, the program just ends.
  if (FindSwitch(arguments, "REGSERVER") || FindSwitch(arguments, "UNREGSERVER")) return 0;
  InitFormatSettingsFromLocale();
  TApplication application(argc, argv);
  TFormPtr<TFormMain> mainForm(new TFormMain);
  application.SetMainForm(mainForm.get());
  mainForm->Show();
  return application.Run();
}
