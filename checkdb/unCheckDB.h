// The three checks of the library and what they share. File names and all
// texts are Windows-1251. Each check reports every difference it finds, one
// message each, and answers whether there was none.
#pragma once

#include <string>
#include <string_view>

#include "unCheckLog.h"
#include "unDBGlobals.h"

// The operating-system user may read and write the file (and create the
// journal beside it).
bool CheckUser(const std::string& AFileName, const TCheckLog& ALog);
// Tables, columns (declared type, obligation) and indexes (columns in order,
// kind) of the file against the structure.
bool CheckData(const std::string& AFileName, const TDBStructRec& AStruct, const TCheckLog& ALog);
// The rows of "ZEL_DESC_TABLE" and "ZEL_DESC_FIELD" of the description
// database against the structure.
bool CheckDescr(const std::string& AFileName, const TDBStructRec& AStruct, const TCheckLog& ALog);

// Reports a missing file; true when the file exists.
bool FileFound(const std::string& AFileName, const TCheckLog& ALog);
// Keys for comparing names (letter case ignored) and types (case and blanks
// ignored).
std::string NameKey(std::string_view AName);
std::string TypeKey(std::string_view AType);
