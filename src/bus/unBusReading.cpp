/*
 * Raises libdbus's received-size and file-descriptor limits to LONG_MAX on the connection beneath
 * Qt's, so reading never pauses.
 */
#include "unBusReading.h"

#include <dbus/dbus.h>

#include <climits>

void NeverPauseReading(const QDBusConnection& AConnection) {
  auto* connection = static_cast<DBusConnection*>(AConnection.internalPointer());
  if (!connection) return;
  dbus_connection_set_max_received_size(connection, LONG_MAX);
  dbus_connection_set_max_received_unix_fds(connection, LONG_MAX);
}
