// Several copies of the program starting together against one empty
// knowledge base on a server: each base frame is created exactly once, and
// no copy logs an error.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "RunLayout.h"
#include "aiGlobals.h"
#include "db/ServerDatabase.h"
#include "unRunProgram.h"

namespace {

// Collects the log lines that contain " ERROR ", converted to UTF-8. A last line without '\n'
// makes find return npos, so min clamps end to log.size(), substr takes the rest, and start passes
// the size to end the loop.
std::vector<std::string> ErrorLines(const TRunLayout& ALayout) {
  std::vector<std::string> errors;
  const std::string log = ReadBytes(ALayout.LogFile());
  for (size_t start = 0; start < log.size();) {
    const size_t end = std::min(log.find('\n', start), log.size());
    const std::string line = log.substr(start, end - start);
    if (line.find(" ERROR ") != std::string::npos) errors.push_back(AnsiToUtf8(line));
    start = end + 1;
  }
  return errors;
}

TEST(SharedKnowledgeBase, ThreeProgramsStartingTogetherCreateEachBaseFrameOnce) {
  VX_REQUIRE_TEST_SERVER();
  const TServerDatabase base;
  const std::string setting = "VX_KNOWLEDGE_BASE=" + WideToUtf8(base.Uri());
  // Layouts and calls are held by pointer so that each object keeps its address while the vectors
  // grow. The children's lambdas reach the calls through these elements.
  std::vector<std::unique_ptr<TRunLayout>> layouts;
  std::vector<std::unique_ptr<TProgramCall>> calls;
  for (int i = 0; i < 3; ++i) {
    layouts.push_back(std::make_unique<TRunLayout>(TLaidOutProgram::BuiltProgram));
    calls.push_back(std::make_unique<TProgramCall>(layouts.back()->Program().string(), std::vector<std::string>{},
                                                   std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", setting}));
  }
  std::vector<std::unique_ptr<TChildProcess>> programs;
  // All three programs start before any of them is waited on, so they race to fill the one empty
  // base.
  for (auto& call : calls) programs.push_back(std::make_unique<TChildProcess>([&call] { return call->Exec(); }));
  for (size_t i = 0; i < programs.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(WaitForStart(*layouts[i]));
    // SIGTERM ends a program as closing its window does, so exit code 0 and an error-free log are
    // expected from each.
    ASSERT_EQ(::kill(programs[i]->Pid(), SIGTERM), 0);
    EXPECT_EQ(programs[i]->Wait(), 0);
    EXPECT_EQ(ErrorLines(*layouts[i]), std::vector<std::string>{});
  }
  int expected = 0;
  for (const _Freim& entry : BaseFreims) {
    // Only entries with positive Ids are stored as base frames. Each must appear once with its own
    // type, so an entry with Id 7 and Type 3 must give "1,3".
    if (entry.Id <= 0) continue;
    ++expected;
    SCOPED_TRACE(entry.Descript);
    EXPECT_EQ(base.Query("SELECT count(*)::text || ',' || min(\"Typ\") FROM \"Freims\" WHERE \"Id\" = " +
                         std::to_string(entry.Id)),
              "1," + std::to_string(entry.Type));
  }
  // No stored positive Id lies outside the base-frame list.
  EXPECT_EQ(base.Query("SELECT count(*) FROM \"Freims\" WHERE \"Id\" > 0"), std::to_string(expected));
  // The agent's own frame types are keyed frames: each stored once however
  // many programs registered it.
  EXPECT_EQ(base.Query("SELECT (count(*) - count(DISTINCT \"Data\"))::text || ',' || (count(*) > 0)::text FROM "
                       "\"Freims\" WHERE \"Id\" < 0"),
            "0,true");
}

}  // namespace
