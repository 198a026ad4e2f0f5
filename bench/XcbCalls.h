// What the benchmarks' X clients share: replies that xcb leaves to free(),
// a connection to a display, atoms and properties of one number.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

template <class T>
std::unique_ptr<T, decltype(&std::free)> OwnedReply(T* AReply) {
  return {AReply, &std::free};
}

// Throws std::runtime_error naming the display when it cannot be opened.
xcb_connection_t* ConnectToDisplay(const std::string& ADisplay);

// XCB_ATOM_NONE when the server does not answer.
xcb_atom_t InternAtom(xcb_connection_t* AConnection, const char* AName);

// The CARDINAL property AProperty of AWindow; 0 when it has none.
uint32_t CardinalProperty(xcb_connection_t* AConnection, xcb_window_t AWindow, xcb_atom_t AProperty);
