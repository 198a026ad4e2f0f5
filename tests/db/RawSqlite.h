// Small aids shared by the knowledge-base tests: the temporary folder and
// SQLite files prepared by hand.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "unExceptions.h"
#include "unSQLite.h"

// Opens (and creates) a database file, or ":memory:".
inline TSQLiteDatabase OpenOrCreateSqlite(const std::string& AFileName) {
  return OpenSQLite(AFileName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

// Runs SQL; answers SQLite's error message, "" on success.
inline std::string ExecSql(sqlite3* ADatabase, const std::string& ASql) {
  try {
    ExecuteSQLite(ADatabase, ASql);
    return {};
  } catch (const EDatabaseError& error) {
    return error.Message();
  }
}

inline void ExecAll(sqlite3* ADatabase, const std::vector<std::string>& AStatements) {
  for (const std::string& sql : AStatements) ASSERT_EQ(ExecSql(ADatabase, sql), "") << sql;
}
