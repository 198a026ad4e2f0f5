// A caller that tests can shape: its account, and which step of the
// identification fails with which text.
#pragma once

#include "unCallerIdentity.h"

// Each step succeeds unless FailingStep names it. A failing step other than Impersonate copies
// FailureText into its error argument. Acting is set by Impersonate and cleared by RevertToSelf,
// so tests can check that impersonation ended on every path.
class TFakeCallerIdentity : public ICallerIdentity {
 public:
  enum TStep { sNone, sImpersonate, sOpenToken, sReadTokenUser, sRevert, sLookup };

  TFakeCallerIdentity(AnsiString ADomain, AnsiString AName) : Domain(std::move(ADomain)), Name(std::move(AName)) {}

  bool Impersonate() override {
    if (FailingStep == sImpersonate) return false;
    Acting = true;
    return true;
  }
  bool OpenToken(AnsiString& AError) override { return Step(sOpenToken, AError); }
  bool ReadTokenUser(uint32_t& AUserId, AnsiString& AError) override {
    // The user id is written even when this step is made to fail.
    AUserId = UserId;
    return Step(sReadTokenUser, AError);
  }
  bool RevertToSelf() override {
    const bool wasActing = Acting;
    Acting = false;
    // Returns false when nothing was impersonated or when sRevert is the failing step. Acting is
    // cleared in both cases.
    return wasActing && FailingStep != sRevert;
  }
  bool LookupAccount(uint32_t AUserId, AnsiString& AName, AnsiString& ADomain, AnsiString& AError) override {
    // Records the id it was asked about, so a test can check that the id read from the token (1234
    // by default) reaches the lookup.
    LookedUp = AUserId;
    AName = Name;
    ADomain = Domain;
    return Step(sLookup, AError);
  }
  bool CallerLeft() const override { return Left; }

  AnsiString Domain, Name;
  uint32_t UserId = 1234;
  TStep FailingStep = sNone;
  AnsiString FailureText = "Access is denied";
  bool Left = false;  // the failing step failed because the caller had left
  bool Acting = false;
  uint32_t LookedUp = 0;

 private:
  bool Step(TStep AStep, AnsiString& AError) {
    if (FailingStep != AStep) return true;
    AError = FailureText;
    return false;
  }
};
