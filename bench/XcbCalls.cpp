/*
 * Small shared xcb helpers that own their replies through OwnedReply and answer empty values on
 * failure instead of throwing.
 */
#include "XcbCalls.h"

#include <cstring>
#include <stdexcept>

xcb_connection_t* ConnectToDisplay(const std::string& ADisplay) {
  xcb_connection_t* connection = xcb_connect(ADisplay.c_str(), nullptr);
  // xcb_connect gives back a connection in an error state rather than null, and that connection
  // must still be disconnected.
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    throw std::runtime_error("cannot open display " + ADisplay);
  }
  return connection;
}

xcb_atom_t InternAtom(xcb_connection_t* AConnection, const char* AName) {
  const auto reply = OwnedReply(xcb_intern_atom_reply(
      AConnection, xcb_intern_atom(AConnection, 0, static_cast<uint16_t>(std::strlen(AName)), AName), nullptr));
  // A failed intern yields XCB_ATOM_NONE.
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

uint32_t CardinalProperty(xcb_connection_t* AConnection, xcb_window_t AWindow, xcb_atom_t AProperty) {
  const auto reply = OwnedReply(xcb_get_property_reply(
      AConnection, xcb_get_property(AConnection, 0, AWindow, AProperty, XCB_ATOM_CARDINAL, 0, 1), nullptr));
  // Anything other than one 32-bit value, including a missing property, reads as 0.
  if (!reply || xcb_get_property_value_length(reply.get()) != 4) return 0;
  return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}
