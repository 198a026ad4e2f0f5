// Keeps a Qt session bus connection reading whatever its calls' handlers do.
#pragma once

#include <QDBusConnection>

// libdbus stops reading a connection while the messages it has read and not
// yet released pass a size (63 MiB) or a number of file descriptors, and
// the thread that releases the last of them switches reading on again. A
// call served on the window thread is released there, and Qt's connection
// can switch its reading only from its own thread: switched on from the
// window thread, it stays off, and every later call waits for good. Such
// a pause is therefore never allowed to start on AConnection.
void NeverPauseReading(const QDBusConnection& AConnection);
