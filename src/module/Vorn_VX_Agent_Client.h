// An agent module that registers with the core and records whether the
// core has accepted it. Registered, once true, stays true.
#pragma once

#include "Vorn_VX_Agent.h"

class TVXAgentClient : public TVXAgent {
 public:
  TVXAgentClient();

  bool GetVisible() override { return false; }
  void SetVisible(bool) override {}
  // Takes the core's answer to a registration; "Ok" exactly means accepted.
  virtual bool RegistrateAnswer(const AnsiString& AAnswer);
  // Reports the identifier and, while not registered, that it is not.
  virtual void Unregistrate();
  // The request to the core: nothing is sent.
  virtual void Registrate() {}

  const char* ClassName() const noexcept override { return "TVXAgentClient"; }

  bool Registered = false;
};
