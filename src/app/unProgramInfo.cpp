#include "unProgramInfo.h"

#include <QDir>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>
#include <string_view>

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
    "  --version  print the version and exit\n";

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
