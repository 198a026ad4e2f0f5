// The two database structures of the knowledge base: the description
// database and a frame store database. Both refer to the same records of
// "ZEL_DESC_TABLE" and "ZEL_DESC_FIELD". Constant data, alive for the run.
#pragma once

#include "unDBGlobals.h"

// "ZEL_DESC_FIELD", "ZEL_DESC_TABLE", "ZEL_TABLE_JOIN".
extern const TDBStructRec DescMainStruct;
// "ZEL_DESC_TABLE", "ZEL_DESC_FIELD", "ZEL_REP_ITEM", "ZEL_REP_FOLDER", "Freims", "Connects".
extern const TDBStructRec SourceAdoStruct;
