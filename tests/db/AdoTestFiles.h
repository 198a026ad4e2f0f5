// Temporary folders and small SQLite files for the database tests.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "TempFolder.h"
#include "unStrings.h"

// Runs SQL on a file, creating it when missing; raises on any error.
inline void ExecuteSql(const std::string& AFileName, const std::string& ASql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(AFileName.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + AFileName);
  }
  char* error = nullptr;
  const int rc = sqlite3_exec(db, ASql.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(message);
}

// The first column of the first row of a query, as text ("" for none).
inline std::string QueryText(const std::string& AFileName, const std::string& ASql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(AFileName.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  std::string result;
  if (sqlite3_prepare_v2(db, ASql.c_str(), -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    result = text ? text : "";
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return result;
}

inline void WriteTextFile(const std::string& AFileName, const std::string& AText) {
  std::ofstream(AFileName, std::ios::binary) << AText;
}
