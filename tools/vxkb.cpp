// vxkb: creates the knowledge-base files the system only checks, checks a
// file with the check library, lists the frames of a store and draws them.
#include <iostream>
#include <string>
#include <vector>

#include "unKbTool.h"
#include "unKbWorkgroup.h"
#include "unPaths.h"

namespace {

// Printed to standard error on any parse failure or unknown command. The exit code 2 for these
// differs from the commands' 1.
const char Usage[] =
    "usage:\n"
    "  vxkb create <bin-folder>         create <bin>/DB/VXAgentChat.mdb, <bin>/../DataBase/descr_db.mdb\n"
    "                                   and <bin>/../DataBase/tuvek.mdw where missing\n"
    "  vxkb new-data <file>             create a data database\n"
    "  vxkb new-data <postgresql://URI> create its tables in an existing, empty database on a server\n"
    "  vxkb new-descr <file>            create a description database\n"
    "  vxkb new-workgroup <file>        create a workgroup file with the account ZEL\n"
    "  vxkb check [--descr] [--modules <folder>] <file>\n"
    "                                   check a data (or, with --descr, a description) database\n"
    "  vxkb check <postgresql://URI>    check a data database on a server against its catalogue\n"
    "  vxkb list <file|postgresql://URI>\n"
    "                                   list the frames of a store with their links and content\n"
    "  vxkb graph <file|postgresql://URI> [--around KEY] [--depth N] [--svg FILE | --png FILE]\n"
    "                                   draw the frames and links of a store: DOT on standard output,\n"
    "                                   or a picture through Graphviz; --around: only the frame of KEY\n"
    "                                   and those within N links of it (default 2)\n"
    "options:\n"
    "  --password-stdin                 read the workgroup password from the first line of standard input\n"
    "                                   (an empty password is refused)\n"
    "                                   (default: the setting DataBasePassword, VX_DATABASE_PASSWORD)\n"
    "A server's password is VX_DATABASE_PASSWORD when set, else libpq's own (~/.pgpass, PGPASSFILE, a service\n"
    "file); it is never printed.\n"
    "Existing files are never overwritten.\n";

// The first word that is not an option becomes Command and the rest go to Files. Options not used
// by the chosen command are accepted and ignored.
struct TArguments {
  std::string Command;
  std::vector<std::string> Files;
  bool Description = false;
  bool PasswordFromStdin = false;
  std::string Modules;
  TGraphArea Area;
  TGraphPicture Picture;
};

// The value after an option; false when there is none.
bool OptionValue(int argc, char** argv, int& AIndex, std::string& AValue) {
  // Advances the shared index past the value so the loop does not read it again as an argument.
  // Gives false when the option is the last argument.
  if (++AIndex == argc) return false;
  AValue = argv[AIndex];
  return true;
}

// Only a whole non-negative integer is accepted. "3x" fails because used is 1 of 2, "-1" fails the
// range test, and out-of-range text throws and gives false.
bool Depth(const std::string& AText, int& ADepth) {
  try {
    size_t used = 0;
    ADepth = std::stoi(AText, &used);
    return used == AText.size() && ADepth >= 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool Parse(int argc, char** argv, TArguments& AArgs) {
  // Options may come before or after the command and the file.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--descr") {
      AArgs.Description = true;
    } else if (arg == "--password-stdin") {
      AArgs.PasswordFromStdin = true;
    } else if (arg == "--modules") {
      if (!OptionValue(argc, argv, i, AArgs.Modules)) return false;
    } else if (arg == "--around") {
      std::string key;
      if (!OptionValue(argc, argv, i, key)) return false;
      // The key is taken as UTF-8; a later --around replaces an earlier one.
      AArgs.Area.AroundKey = Utf8ToWide(key);
    } else if (arg == "--depth") {
      std::string depth;
      if (!OptionValue(argc, argv, i, depth) || !Depth(depth, AArgs.Area.Depth)) return false;
    } else if (arg == "--svg" || arg == "--png") {
      std::string file;
      // A second --svg or --png is refused, so only one picture can be asked for.
      if (!AArgs.Picture.Format.empty() || !OptionValue(argc, argv, i, file)) return false;
      // "--svg" gives the format "svg", and "--png" gives "png".
      AArgs.Picture = {arg.substr(2), FromSysPath(file)};
    } else if (arg.starts_with("--")) {
      return false;
    } else if (AArgs.Command.empty()) {
      AArgs.Command = arg;
    } else {
      AArgs.Files.push_back(arg);
    }
  }
  // Exactly one file is required. With no command, or a command alone, Files is empty and the
  // usage is printed.
  return AArgs.Files.size() == 1;
}

WideString Password(const TArguments& AArgs) {
  // Without --password-stdin the password comes from the setting.
  if (!AArgs.PasswordFromStdin) return DataBasePasswordSetting();
  std::string line;
  // Only the first line is read, without its newline. Empty input gives an empty password.
  std::getline(std::cin, line);
  return Utf8ToWide(line);
}

// By default the check library is looked for in ../Modules/ beside the executable's folder.
WideString DefaultModules() { return ExecutableFolder() + u"../Modules/"; }

int Run(const TArguments& AArgs) {
  const WideString file = FromSysPath(AArgs.Files[0]);
  // Only create and new-workgroup read a password; new-data and new-descr pass an empty one.
  if (AArgs.Command == "create") return CreateRunFiles(file, Password(AArgs), std::cout, std::cerr);
  if (AArgs.Command == "new-data") return CreateOneFile(TKbFileKind::Data, file, {}, std::cout, std::cerr);
  if (AArgs.Command == "new-descr") return CreateOneFile(TKbFileKind::Description, file, {}, std::cout, std::cerr);
  if (AArgs.Command == "new-workgroup")
    return CreateOneFile(TKbFileKind::Workgroup, file, Password(AArgs), std::cout, std::cerr);
  if (AArgs.Command == "check")
    return CheckFile(file, AArgs.Description, AArgs.Modules.empty() ? DefaultModules() : FromSysPath(AArgs.Modules),
                     std::cout, std::cerr);
  if (AArgs.Command == "list") return ListFrames(file, std::cout, std::cerr);
  if (AArgs.Command == "graph") return GraphFrames(file, AArgs.Area, AArgs.Picture, std::cout, std::cerr);
  // An unknown command shows the usage and answers 2, like a parse failure.
  std::cerr << Usage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  TArguments args;
  if (!Parse(argc, argv, args)) {
    std::cerr << Usage;
    return 2;
  }
  // The command's own 0 or 1 becomes the process exit code.
  return Run(args);
}
