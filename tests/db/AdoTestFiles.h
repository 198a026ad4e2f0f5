// Temporary folders and small SQLite files for the database tests.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TempFolder.h"
#include "unSQLite.h"

// Runs SQL on a file, creating it when missing; raises on any error.
inline void ExecuteSql(const std::string& AFileName, const std::string& ASql) {
  ExecuteSQLite(OpenSQLite(AFileName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).get(), ASql);
}

// The first column of the first row of a query, as text ("" for none).
inline std::string QueryText(const std::string& AFileName, const std::string& ASql) {
  const TSQLiteDatabase database = OpenSQLite(AFileName, SQLITE_OPEN_READONLY);
  TSQLiteStatement query(database.get(), ASql);
  return query.Step() ? query.ColumnText(0) : std::string();
}

inline void WriteTextFile(const std::string& AFileName, const std::string& AText) {
  std::ofstream(AFileName, std::ios::binary) << AText;
}
