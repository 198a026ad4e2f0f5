// Who is behind the D-Bus call being served: the account of the calling
// client, read from the credentials the session bus reports for the call.
// Automation objects identify their client through ICallerIdentity, so that
// tests can stand in any caller.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <cstdint>
#include <string_view>

#include "unStrings.h"

// The domain of built-in accounts; user ids below FirstRegularUserId belong to it.
inline constexpr std::string_view SystemAccountDomain = "NT AUTHORITY";
inline constexpr uint32_t FirstRegularUserId = 1000;

// The steps of identifying a calling client. Failing steps answer false and
// put the system's text for the failure into AError.
class ICallerIdentity {
 public:
  virtual ~ICallerIdentity() = default;
  // Begins acting for the caller; false when no call is being served.
  virtual bool Impersonate() = 0;
  // Opens the caller's credentials.
  virtual bool OpenToken(AnsiString& AError) = 0;
  // The user id under which the caller runs.
  virtual bool ReadTokenUser(uint32_t& AUserId, AnsiString& AError) = 0;
  // Ends acting for the caller; false when it was not acting for one.
  virtual bool RevertToSelf() = 0;
  // Account name and domain of a user id on this computer.
  virtual bool LookupAccount(uint32_t AUserId, AnsiString& AName, AnsiString& ADomain, AnsiString& AError) = 0;
  // Whether the last failing step failed because the caller had already
  // left (its connection is gone).
  virtual bool CallerLeft() const { return false; }
};

// Account name and domain of a local user id: built-in accounts are in
// SystemAccountDomain, the others in the domain named after the host.
bool LookupLocalAccount(uint32_t AUserId, AnsiString& AName, AnsiString& ADomain, AnsiString& AError);

// Marks the D-Bus call that this thread is serving, for as long as the
// handler runs. Scopes nest; the innermost is current.
class TServedCall {
 public:
  TServedCall(const QDBusConnection& AConnection, const QDBusMessage& AMessage);
  ~TServedCall();
  TServedCall(const TServedCall&) = delete;
  TServedCall& operator=(const TServedCall&) = delete;

  // The call served on this thread, or nullptr outside a call.
  static const TServedCall* Current();
  const QDBusConnection& Connection() const { return FConnection; }
  const QDBusMessage& Message() const { return FMessage; }

 private:
  QDBusConnection FConnection;
  QDBusMessage FMessage;
  const TServedCall* FOuter;
};

// Identifies the sender of the call served on this thread through the
// bus daemon's record of the sender's unix user.
class TBusCallerIdentity : public ICallerIdentity {
 public:
  bool Impersonate() override;
  bool OpenToken(AnsiString& AError) override;
  bool ReadTokenUser(uint32_t& AUserId, AnsiString& AError) override;
  bool RevertToSelf() override;
  bool LookupAccount(uint32_t AUserId, AnsiString& AName, AnsiString& ADomain, AnsiString& AError) override;
  bool CallerLeft() const override { return FCallerLeft; }

 private:
  const TServedCall* FCall = nullptr;
  QString FSender;
  bool FCallerLeft = false;
};
