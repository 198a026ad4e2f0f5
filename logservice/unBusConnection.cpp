/*
 * Opens a private session bus connection that lets the process live on after the bus goes away.
 */
#include "unBusConnection.h"

#include <stdexcept>

TBusConnection ConnectToSessionBus() {
  TBusError error;
  TBusConnection connection(dbus_bus_get_private(DBUS_BUS_SESSION, &error));
  if (!connection) throw std::runtime_error("no session bus: " + error.Message());
  // Without this, libdbus would end the process when the bus disconnects.
  dbus_connection_set_exit_on_disconnect(connection.get(), false);
  return connection;
}
