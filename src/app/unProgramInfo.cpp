#include "unProgramInfo.h"

#include <QDir>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>
#include <string_view>

#include "unGlobals.h"

namespace {
constexpr char Usage[] =
    "Usage: VXAgentChat [--help | --version]\n"
    "The chat-bot agent module: a main window, a chat window and a log window.\n"
    "\n"
    "Installed (the executable in <prefix>/lib/vxagentchat/bin/), it keeps each\n"
    "user's files in the user's folders:\n"
    "  $XDG_CONFIG_HOME/VXAgentChat/   configuration (~/.config)\n"
    "  $XDG_STATE_HOME/VXAgentChat/    log file (~/.local/state)\n"
    "  $XDG_DATA_HOME/VXAgentChat/DB/  the chat agent's knowledge base (~/.local/share)\n"
    "Run from anywhere else (a build tree), it keeps them beside the executable:\n"
    "Configs/, Logs/, DB/.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "Qt's own options (-platform, -display, -style, -session ...) are taken as Qt takes them.\n";

// The start-up switches of an automation server, after "-" or "/", in any case.
constexpr std::string_view AutomationSwitches[] = {"REGSERVER", "UNREGSERVER", "AUTOMATION", "EMBEDDING"};
// Qt's own options, after "-" or "--"; those with a value take it after "="
// or as the next argument.
constexpr std::string_view QtFlags[] = {"reverse", "widgetcount", "sync", "nograb", "dograb"};
constexpr std::string_view QtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "display", "geometry", "style", "stylesheet", "title", "name",
    "qmljsdebugger", "dialogs", "fontengine"};

template <size_t N>
bool Listed(const std::string_view (&AList)[N], std::string_view AName) {
  return std::find(std::begin(AList), std::end(AList), AName) != std::end(AList);
}

bool IsAutomationSwitch(std::string_view AArg) {
  return std::any_of(std::begin(AutomationSwitches), std::end(AutomationSwitches),
                     [AArg](std::string_view ASwitch) { return IsSwitch(AArg, ASwitch); });
}

// How many arguments a Qt option AArg takes up (itself and its value, when
// one follows); 0 when it is none.
int QtOptionLength(std::string_view AArg, bool AValueFollows) {
  if (AArg.size() < 2 || AArg[0] != '-') return 0;
  std::string_view name = AArg.substr(AArg.starts_with("--") ? 2 : 1);
  const size_t equals = name.find('=');
  if (equals != std::string_view::npos) return Listed(QtOptionsWithValue, name.substr(0, equals)) ? 1 : 0;
  if (Listed(QtFlags, name)) return 1;
  return Listed(QtOptionsWithValue, name) && AValueFollows ? 2 : 0;
}

bool Given(int argc, char** argv, std::string_view ASwitch) {
  return std::any_of(argv + std::min(argc, 1), argv + argc, [ASwitch](const char* AArg) { return AArg == ASwitch; });
}
}  // namespace

bool AnswerInfoSwitch(int argc, char** argv, std::ostream& AOut) {
  if (Given(argc, argv, "--help")) {
    AOut << Usage;
  } else if (Given(argc, argv, "--version")) {
    AOut << "VXAgentChat " << VX_VERSION << '\n';
  } else {
    return false;
  }
  AOut.flush();
  return true;
}

bool ArgumentsKnown(int argc, char** argv, std::ostream& AErr) {
  for (int i = 1; i < argc;) {
    const std::string_view arg = argv[i];
    const bool own = arg == "--help" || arg == "--version" || IsAutomationSwitch(arg);
    const int length = own ? 1 : QtOptionLength(arg, i + 1 < argc);
    if (length == 0) {
      AErr << "VXAgentChat: argument not understood: \"" << arg << "\"\n" << Usage;
      AErr.flush();
      return false;
    }
    i += length;
  }
  return true;
}

// The sizes drawn beforehand from the launcher's scalable icon (see
// src/app/CMakeLists.txt), so that no SVG engine is loaded at start. Read as
// PNG by name: guessing the format would load every image plugin first.
QIcon ProgramIcon() {
  QIcon icon;
  const QDir sizes(QStringLiteral(":/icons"));
  for (const QString& name : sizes.entryList(QDir::Files)) {
    QImageReader reader(sizes.filePath(name), "png");
    reader.setAutoDetectImageFormat(false);
    icon.addPixmap(QPixmap::fromImage(reader.read()));
  }
  return icon;
}
