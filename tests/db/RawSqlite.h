// Small aids shared by the knowledge-base tests: the temporary folder and a
// raw SQLite handle for preparing files.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempFolder.h"

struct TSqliteCloser {
  void operator()(sqlite3* ADatabase) const { sqlite3_close(ADatabase); }
};
using TSqlite = std::unique_ptr<sqlite3, TSqliteCloser>;

// Opens (and creates) a database file, or ":memory:".
inline TSqlite OpenSqlite(const std::string& AFileName) {
  sqlite3* handle = nullptr;
  sqlite3_open(AFileName.c_str(), &handle);
  return TSqlite(handle);
}

// Runs SQL; answers SQLite's error message, "" on success.
inline std::string ExecSql(sqlite3* ADatabase, const std::string& ASql) {
  char* error = nullptr;
  if (sqlite3_exec(ADatabase, ASql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return {};
  std::string message = error ? error : "error";
  sqlite3_free(error);
  return message;
}

inline void ExecAll(sqlite3* ADatabase, const std::vector<std::string>& AStatements) {
  for (const std::string& sql : AStatements) ASSERT_EQ(ExecSql(ADatabase, sql), "") << sql;
}
