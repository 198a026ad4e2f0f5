// vxkb: creates the knowledge-base files the system only checks, checks a
// file with the check library, and lists the frames of a store.
#include <iostream>
#include <string>
#include <vector>

#include "unKbTool.h"
#include "unKbWorkgroup.h"
#include "unPaths.h"

namespace {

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
    "                                   list the frames of a store\n"
    "options:\n"
    "  --password-stdin                 read the workgroup password from the first line of standard input\n"
    "                                   (an empty password is refused)\n"
    "                                   (default: the setting DataBasePassword, VX_DATABASE_PASSWORD)\n"
    "A server's password is VX_DATABASE_PASSWORD when set, else libpq's own (~/.pgpass, PGPASSFILE, a service\n"
    "file); it is never printed.\n"
    "Existing files are never overwritten.\n";

struct TArguments {
  std::string Command;
  std::vector<std::string> Files;
  bool Description = false;
  bool PasswordFromStdin = false;
  std::string Modules;
};

bool Parse(int argc, char** argv, TArguments& AArgs) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--descr") {
      AArgs.Description = true;
    } else if (arg == "--password-stdin") {
      AArgs.PasswordFromStdin = true;
    } else if (arg == "--modules") {
      if (++i == argc) return false;
      AArgs.Modules = argv[i];
    } else if (arg.starts_with("--")) {
      return false;
    } else if (AArgs.Command.empty()) {
      AArgs.Command = arg;
    } else {
      AArgs.Files.push_back(arg);
    }
  }
  return AArgs.Files.size() == 1;
}

WideString Password(const TArguments& AArgs) {
  if (!AArgs.PasswordFromStdin) return DataBasePasswordSetting();
  std::string line;
  std::getline(std::cin, line);
  return Utf8ToWide(line);
}

WideString DefaultModules() { return ExecutableFolder() + u"../Modules/"; }

int Run(const TArguments& AArgs) {
  const WideString file = FromSysPath(AArgs.Files[0]);
  if (AArgs.Command == "create") return CreateRunFiles(file, Password(AArgs), std::cout, std::cerr);
  if (AArgs.Command == "new-data") return CreateOneFile(TKbFileKind::Data, file, {}, std::cout, std::cerr);
  if (AArgs.Command == "new-descr") return CreateOneFile(TKbFileKind::Description, file, {}, std::cout, std::cerr);
  if (AArgs.Command == "new-workgroup")
    return CreateOneFile(TKbFileKind::Workgroup, file, Password(AArgs), std::cout, std::cerr);
  if (AArgs.Command == "check")
    return CheckFile(file, AArgs.Description, AArgs.Modules.empty() ? DefaultModules() : FromSysPath(AArgs.Modules),
                     std::cout, std::cerr);
  if (AArgs.Command == "list") return ListFrames(file, std::cout, std::cerr);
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
  return Run(args);
}
