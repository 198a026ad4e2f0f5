// Placeholders of the agent module and registration with the core.
#include <gtest/gtest.h>

#include "ProgramLogCapture.h"
#include "Vorn_VX_Agent_Client.h"

// Log is declared before Agent, so the agent's reports reach the recording log. A null caller
// makes the object record the program's own user.
class AgentClient : public ::testing::Test {
 protected:
  TProgramLogCapture Log;
  TComPtr<TVXAgentClient> Agent = CreateAutoObject<TVXAgentClient>(nullptr);
};

TEST_F(AgentClient, FreshAgentReportsItsIdAndThatItIsNotRegistered) {
  int32_t id = -1;
  EXPECT_EQ(Agent->GetId(id), S_OK);
  EXPECT_EQ(id, 0);
  Agent->Unregistrate();
  EXPECT_EQ(Log.Texts(), (std::vector<WideString>{u"Unregistrate агента Id=0", u"Не зарегистрировано"}));
  // The not-registered report is information, not an error.
  EXPECT_EQ(Log.Log->Messages[1].Type, ltInformation);
  EXPECT_FALSE(Agent->Registered);
}

// Only "Ok", with exact case and no spaces, registers. RegistrateAnswer returns true for every
// answer; the cases differ only in Registered, the one report and its type (information or error).
// Each case gets its own log and agent so that exactly one report is counted.
TEST_F(AgentClient, OnlyTheExactAnswerOkRegisters) {
  const struct {
    const char* Answer;
    bool Registers;
  } cases[] = {{"Ok", true}, {"ok", false}, {"OK", false}, {"Ok ", false}, {" Ok", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer);
    TProgramLogCapture log;
    const auto agent = CreateAutoObject<TVXAgentClient>(nullptr);
    EXPECT_TRUE(agent->RegistrateAnswer(c.Answer));
    EXPECT_EQ(agent->Registered, c.Registers);
    ASSERT_EQ(log.Texts().size(), 1u);
    EXPECT_EQ(log.Texts()[0], c.Registers ? u"Агент зарегистрирован в ядре" : u"Агент не зарегистрирован в ядре");
    EXPECT_EQ(log.Log->Messages[0].Type, c.Registers ? ltInformation : ltError);
  }
}

// A refusal after "Ok" does not clear Registered. Unregistrate then reports only the id, without
// the not-registered text.
TEST_F(AgentClient, RegisteredAgentStaysRegisteredAndUnregistrateOnlyReportsTheId) {
  Agent->RegistrateAnswer("Ok");
  Agent->RegistrateAnswer("refused");
  EXPECT_TRUE(Agent->Registered);
  Log.Log->Messages.clear();
  Agent->Unregistrate();
  EXPECT_EQ(Log.Texts(), (std::vector<WideString>{u"Unregistrate агента Id=0"}));
  EXPECT_TRUE(Agent->Registered);
}

// Registrate neither changes Registered nor writes a report.
TEST_F(AgentClient, RegistrateSendsAndReportsNothing) {
  Agent->Registrate();
  EXPECT_TRUE(Log.Log->Messages.empty());
  EXPECT_FALSE(Agent->Registered);
}

// In TVXAgentClient, GetVisible and SetVisible are silent. Show and Hide return false and each
// logs an error naming the class.
TEST_F(AgentClient, VisibilityPlaceholders) {
  EXPECT_FALSE(Agent->GetVisible());
  Agent->SetVisible(true);
  EXPECT_TRUE(Log.Log->Messages.empty());
  EXPECT_FALSE(Agent->Show());
  EXPECT_FALSE(Agent->Hide());
  EXPECT_EQ(Log.Texts(), (std::vector<WideString>{u"Функция не переопределена \"TVXAgentClient.Show\"",
                                                  u"Функция не переопределена \"TVXAgentClient.Hide\""}));
  EXPECT_EQ(Log.Log->Messages[0].Type, ltError);
}

// The base TVXAgent reports all four visibility operations, in the order they are called.
TEST(Agent, EveryVisibilityOperationReportsThatItIsNotOverridden) {
  TProgramLogCapture log;
  const auto agent = CreateAutoObject<TVXAgent>(nullptr);
  EXPECT_FALSE(agent->GetVisible());
  agent->SetVisible(true);
  EXPECT_FALSE(agent->Hide());
  EXPECT_FALSE(agent->Show());
  EXPECT_EQ(log.Texts(), (std::vector<WideString>{u"Функция не переопределена \"TVXAgent.GetVisible\"",
                                                  u"Функция не переопределена \"TVXAgent.SetVisible\"",
                                                  u"Функция не переопределена \"TVXAgent.Hide\"",
                                                  u"Функция не переопределена \"TVXAgent.Show\""}));
}
