// Ownership of libdbus objects, for the log service, whose every message
// goes through libdbus directly.
#pragma once

#include <dbus/dbus.h>

#include <memory>
#include <string>

struct TBusConnectionCloser {
  void operator()(DBusConnection* AConnection) const {
    dbus_connection_close(AConnection);
    dbus_connection_unref(AConnection);
  }
};
// A private connection of one owner, closed when released.
using TBusConnection = std::unique_ptr<DBusConnection, TBusConnectionCloser>;

struct TBusMessageRelease {
  void operator()(DBusMessage* AMessage) const { dbus_message_unref(AMessage); }
};
using TBusMessage = std::unique_ptr<DBusMessage, TBusMessageRelease>;

// A DBusError that frees itself.
class TBusError {
 public:
  TBusError() { dbus_error_init(&FError); }
  ~TBusError() { dbus_error_free(&FError); }
  TBusError(const TBusError&) = delete;
  TBusError& operator=(const TBusError&) = delete;

  DBusError* operator&() { return &FError; }
  bool IsSet() const { return dbus_error_is_set(&FError); }
  std::string Message() const { return FError.message ? FError.message : ""; }

 private:
  DBusError FError;
};

// A new private connection to the session bus, which does not end the
// process when the bus goes away. Throws std::runtime_error with the
// reason when there is no session bus.
TBusConnection ConnectToSessionBus();
