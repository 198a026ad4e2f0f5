// The commands of vxkb. Each writes its report to AOut (UTF-8), its errors
// to AErr, and answers the exit code: 0 done, 1 refused or failed checks.
#pragma once

#include <ostream>

#include "unKbGraph.h"
#include "unStrings.h"

// The default files of the run layout under ABinFolder, where missing:
// DB/VXAgentChat.mdb, ../DataBase/descr_db.mdb, ../DataBase/tuvek.mdw.
int CreateRunFiles(const WideString& ABinFolder, const WideString& APassword, std::ostream& AOut, std::ostream& AErr);

enum class TKbFileKind { Data, Description, Workgroup };
// One new file of the kind; an existing file is refused.
int CreateOneFile(TKbFileKind AKind, const WideString& AFileName, const WideString& APassword, std::ostream& AOut,
                  std::ostream& AErr);

// The checks of the check library in ADllPath: a data database (user and
// structure), or a description database (user, its own structure, and its
// description of a data database). A missing file or a folder is refused
// with one line on AErr.
int CheckFile(const WideString& AFileName, bool ADescription, const WideString& ADllPath, std::ostream& AOut,
              std::ostream& AErr);

// The rows of "Freims" with each frame's links and content.
int ListFrames(const WideString& AFileName, std::ostream& AOut, std::ostream& AErr);

// Where a drawing goes: DOT on the output when Format is empty, else a
// file of that Graphviz format ("svg", "png").
struct TGraphPicture {
  std::string Format;
  WideString File;
};
// The frames and links of a store as a drawing (unKbGraph.h).
int GraphFrames(const WideString& AFileName, const TGraphArea& AArea, const TGraphPicture& APicture,
                std::ostream& AOut, std::ostream& AErr);
