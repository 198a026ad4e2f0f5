// Small aids shared by the knowledge-base tests: a temporary folder and a
// raw SQLite handle for preparing files.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A fresh folder, removed with everything in it at the end of the test.
class TTempFolder {
 public:
  TTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vxkb-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FPath = pattern;
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(FPath, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::string File(const std::string& AName) const { return (FPath / AName).string(); }

 private:
  std::filesystem::path FPath;
};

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
