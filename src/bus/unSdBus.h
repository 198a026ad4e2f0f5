// Ownership of sd-bus objects, for the log service's client, whose every
// message goes through sd-bus directly: it builds and reads a message for a
// small part of what libdbus or the Qt layer cost.
#pragma once

#include <systemd/sd-bus.h>

#include <memory>
#include <string>

struct TSdBusClose {
  void operator()(sd_bus* ABus) const { sd_bus_flush_close_unref(ABus); }
};
// A connection of one owner: what is still to be written is flushed, then
// the connection is closed.
using TSdBus = std::unique_ptr<sd_bus, TSdBusClose>;

struct TSdBusMessageRelease {
  void operator()(sd_bus_message* AMessage) const { sd_bus_message_unref(AMessage); }
};
using TSdBusMessage = std::unique_ptr<sd_bus_message, TSdBusMessageRelease>;

// An sd_bus_error that frees itself.
class TSdBusError {
 public:
  TSdBusError() = default;
  ~TSdBusError() { sd_bus_error_free(&FError); }
  TSdBusError(const TSdBusError&) = delete;
  TSdBusError& operator=(const TSdBusError&) = delete;

  sd_bus_error* operator&() { return &FError; }
  // The bus's message, else the system's text for AResult (a negative errno).
  std::string Message(int AResult) const;

 private:
  sd_bus_error FError = SD_BUS_ERROR_NULL;
};

// A new connection of its own to the session bus (DBUS_SESSION_BUS_ADDRESS).
// Throws std::runtime_error with the reason when there is no session bus.
TSdBus ConnectToSessionBus();
