// The log service output on a bus that allows a connection fewer unanswered
// calls than a burst is sent with (one for each group of calls), as a
// session bus configured without limits does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <set>
#include <string>

#include "LogServiceHarness.h"
#include "PrivateBusEnvironment.h"
#include "unLogSystem.h"

namespace {

constexpr int MaxReplies = 1;

[[maybe_unused]] testing::Environment* const Environment =
    testing::AddGlobalTestEnvironment(new TPrivateBusEnvironment<QCoreApplication>(true, MaxReplies));

// Calls the bus refused are sent again; those it took meanwhile may come
// before them.
TEST(LogSystemOnALimitedBus, ABurstArrivesWhole) {
  TTempFolder folder;
  TLogServiceProcess service(folder / "service.log");
  constexpr int burst = 2000;
  TLogSystem output(3, "VX_Chat");
  for (int i = 0; i < burst; ++i) ASSERT_EQ(output.WriteToLog(lgGeneral, ltInformation, u"m%d", {i}), 1);
  const auto lines = WaitForLogLines(folder / "service.log", 1 + burst);
  ASSERT_EQ(lines.size(), 1u + burst) << "none lost";
  std::set<std::string> texts;
  for (size_t i = 1; i < lines.size(); ++i) texts.insert(LogFields(lines[i]).back());
  EXPECT_EQ(texts.size(), static_cast<size_t>(burst)) << "each once";
  for (int i = 0; i < burst; ++i) EXPECT_TRUE(texts.contains("m" + std::to_string(i))) << i;
}

}  // namespace
