// A user's first start of the installed program: the user's configuration
// folder and knowledge base are made where missing. Run from a build tree
// the layout is left as it is (the configuration is kept only where a
// "Configs" folder exists, the knowledge base comes from vxkb).
#pragma once

#include "unStrings.h"

// Does nothing unless RunsInstalled(). Raises EInOutError naming what could
// not be made; an existing knowledge base is left as it is.
void PrepareUserFiles(const WideString& AConfigFolder, const WideString& AKnowledgeBaseFile);
