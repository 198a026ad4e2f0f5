// A database of its own on the test run's PostgreSQL server, for one test:
// created empty (or with the frame store's tables), dropped afterwards.
// ctest starts the server before the tests that need it and sets
// VX_TEST_POSTGRES to the folder where the start left the URI of the
// server's maintenance database ("uri") or why it did not start ("failure").
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

#include "unKbServerSchema.h"
#include "unPgProvider.h"

// The first line of the file AName in the folder VX_TEST_POSTGRES names, ""
// when it is not there.
inline std::string TestServerState(const char* AName) {
  const char* folder = std::getenv("VX_TEST_POSTGRES");
  std::string line;
  if (!folder) return line;
  std::ifstream in(std::string(folder) + "/" + AName);
  std::getline(in, line);
  return line;
}

inline std::string TestServerUri() { return TestServerState("uri"); }

// In a server test: skips it when the run has no server (the program started
// by hand), fails it naming why when the run's server did not start.
#define VX_REQUIRE_TEST_SERVER()                                                                     \
  do {                                                                                               \
    const char* state = std::getenv("VX_TEST_POSTGRES");                                             \
    if (!state || !*state) GTEST_SKIP() << "VX_TEST_POSTGRES is not set: no server for this run";    \
    if (const std::string failure = TestServerState("failure"); !failure.empty())                    \
      GTEST_FAIL() << "The test run's PostgreSQL server did not start: " << failure;                 \
    if (TestServerUri().empty()) GTEST_FAIL() << "The test run's PostgreSQL server was not started"; \
  } while (false)

// AUri with its database name replaced by AName.
inline std::string ServerUriOf(const std::string& AUri, const std::string& AName) {
  const size_t query = std::min(AUri.find('?'), AUri.size());
  const size_t slash = AUri.rfind('/', query);
  return AUri.substr(0, slash + 1) + AName + AUri.substr(query);
}

class TServerDatabase {
 public:
  enum TContents { Empty, FrameStore };

  explicit TServerDatabase(TContents AContents = FrameStore) {
    static std::atomic<int> counter{0};
    FName = "vx_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    Maintenance().Execute("CREATE DATABASE " + FName);
    FUri = ServerUriOf(TestServerUri(), FName);
    if (AContents == FrameStore) CreateServerDataDatabase(Uri(), u"");
  }
  ~TServerDatabase() {
    try {
      Maintenance().Execute("DROP DATABASE IF EXISTS " + FName + " WITH (FORCE)");
    } catch (...) {
      // The run's server goes away with the run.
    }
  }
  TServerDatabase(const TServerDatabase&) = delete;
  TServerDatabase& operator=(const TServerDatabase&) = delete;

  WideString Uri() const { return Utf8ToWide(FUri); }
  const std::string& Name() const { return FName; }

  // The first column of the first row as text ("" for none).
  std::string Query(const std::string& ASql) const {
    TPgProvider server = Connect(Uri());
    const std::vector<TADORow> rows = TPgProvider::Rows(server.Execute(ASql).get());
    if (rows.empty() || rows[0].empty()) return {};
    const TADOValue& value = rows[0][0];
    if (const auto* integer = std::get_if<int64_t>(&value)) return std::to_string(*integer);
    if (const auto* text = std::get_if<WideString>(&value)) return WideToUtf8(*text);
    return {};
  }
  void Execute(const std::string& ASql) const {
    Connect(Uri()).Execute(ASql);
  }

 private:
  static TPgProvider Maintenance() { return Connect(Utf8ToWide(TestServerUri())); }
  // The program gives up on the server after a few seconds; the tests' own
  // connections try again, as a loaded test machine can be slower than that.
  static TPgProvider Connect(const WideString& AUri) {
    for (int attempt = 1;; ++attempt) {
      try {
        return TPgProvider(AUri, u"");
      } catch (const EDatabaseError&) {
        if (attempt == 5) throw;
      }
    }
  }

  std::string FName;
  std::string FUri;
};
