// Knowledge-base files in a temporary folder and the check library of this
// build, for the tests of the database module and the frame store.
#pragma once

#include "db/AdoTestFiles.h"
#include "unKbFiles.h"
#include "unKbWorkgroup.h"
#include "unPaths.h"

// The check library of this build (tests/bin/../../Modules/).
inline WideString BuildModulesFolder() { return ExecutableFolder() + u"../../Modules/"; }

// A data file AName, the description database and the workgroup file with
// the default password, all in AFolder.
inline void MakeKnowledgeBase(const TTempFolder& AFolder, const std::string& AName = "a.mdb") {
  CreateDataDatabase(AFolder.WideFile(AName));
  CreateDescriptionDatabase(AFolder.WideFile("descr_db.mdb"));
  CreateWorkgroupFile(AFolder.WideFile("tuvek.mdw"), DataBasePasswordDefault);
}
