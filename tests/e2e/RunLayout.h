// A fresh run layout in a temporary folder (or in a folder of a given name
// inside it), laid out as an installation:
// bin/ with a copy of this program (or of the built program) as the
// program and an empty Configs/, the
// knowledge-base files made by vxkb (bin/DB/, DataBase/), and the build's
// Modules/ with the check library.
#pragma once

#include <QProcess>
#include <QStringList>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "unPaths.h"
#include "unStrings.h"

namespace fs = std::filesystem;

// The build tree: VX_BUILD_DIR, or the nearest folder above this program
// that holds CMakeCache.txt.
inline fs::path BuildDir() {
  if (const char* dir = std::getenv("VX_BUILD_DIR"); dir && *dir) return dir;
  fs::path folder = fs::path(ToSysPath(ExecutablePath())).parent_path();
  while (folder.has_parent_path() && folder != folder.root_path() && !fs::exists(folder / "CMakeCache.txt"))
    folder = folder.parent_path();
  return folder;
}

// What bin/VXAgentChat is: this test program, whose *Child suites run the
// program as its entry does, or the program as the build made it.
enum class TLaidOutProgram { ThisTestProgram, BuiltProgram };

class TRunLayout {
 public:
  // The layout lies in the folder AName (UTF-8) when one is given.
  explicit TRunLayout(TLaidOutProgram AProgram = TLaidOutProgram::ThisTestProgram, const std::string& AName = {})
      : FRoot(AName.empty() ? FFolder.Path() : FFolder / AName) {
    fs::create_directories(Bin() / "Configs");
    if (AProgram == TLaidOutProgram::ThisTestProgram) CopyThisProgram(Program());
    else fs::copy_file(BuildDir() / "bin" / "VXAgentChat", Program());
    fs::create_directory_symlink(BuildDir() / "Modules", FRoot / "Modules");
    const int created = QProcess::execute(QString::fromStdString((BuildDir() / "bin" / "vxkb").string()),
                                          {QStringLiteral("create"), QString::fromStdString(Bin().string())});
    if (created != 0) throw std::runtime_error("vxkb create failed");
  }

  fs::path Bin() const { return FRoot / "bin"; }
  fs::path Program() const { return Bin() / "VXAgentChat"; }
  fs::path LogFile() const { return Bin() / "Logs" / "VXAgentChat.log"; }
  fs::path ConfigFile() const { return Bin() / "Configs" / "VXAgentChat.config"; }

 private:
  TTempFolder FFolder;
  fs::path FRoot;
};

// Waits up to a minute for the log's last line of a start: the chat agent is
// up, its knowledge base open.
inline bool WaitForStart(const TRunLayout& ALayout) {
  const std::string started = "Проверка и регистрация необходимых типов фреймов"_ansi;
  for (int wait = 0; wait < 600; ++wait) {
    if (ReadBytes(ALayout.LogFile()).find(started) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}
