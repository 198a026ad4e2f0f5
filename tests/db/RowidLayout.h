// Data databases in the layout of the files made before the frames and links
// were keyed by "Id" alone: every table keeps SQLite's row key beside its
// own key. Such files must go on working. No test framework here, so that
// benchmarks can use it too.
#pragma once

#include <sqlite3.h>

#include "Vorn_AI_Source_Ado_Struct.h"
#include "unKbFiles.h"
#include "unKbSchema.h"
#include "unSQLite.h"

inline void CreateRowidDataDatabase(const WideString& AFileName) {
  CreateDatabaseFile(AFileName, [](sqlite3* ADatabase) {
    for (std::string sql : DBCreateStructSql(SourceAdoStruct)) {
      if (sql.ends_with(DBKeyOnlyLayout)) sql.resize(sql.size() - std::string_view(DBKeyOnlyLayout).size());
      ExecuteSQLite(ADatabase, sql);
    }
  });
}
