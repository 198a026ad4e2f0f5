#include "TopLevelMaps.h"

#include <poll.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

template <class T>
std::unique_ptr<T, decltype(&std::free)> Owned(T* AReply) {
  return {AReply, &std::free};
}

}  // namespace

TTopLevelMaps::TTopLevelMaps(const std::string& ADisplay) : FConnection(xcb_connect(ADisplay.c_str(), nullptr)) {
  if (xcb_connection_has_error(FConnection)) {
    xcb_disconnect(FConnection);
    throw std::runtime_error("cannot open display " + ADisplay);
  }
  FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
  FPidAtom = Atom("_NET_WM_PID");
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // Checked, so that nothing mapped after the constructor goes unseen.
  if (auto error = Owned(xcb_request_check(
          FConnection, xcb_change_window_attributes_checked(FConnection, FRoot, XCB_CW_EVENT_MASK, &mask))))
    throw std::runtime_error("cannot watch the root window");
}

TTopLevelMaps::~TTopLevelMaps() { xcb_disconnect(FConnection); }

xcb_atom_t TTopLevelMaps::Atom(const char* AName) {
  const auto reply = Owned(xcb_intern_atom_reply(
      FConnection, xcb_intern_atom(FConnection, 0, static_cast<uint16_t>(std::char_traits<char>::length(AName)), AName),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

bool TTopLevelMaps::HasWindowManager() {
  const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
  const auto reply = Owned(xcb_get_property_reply(
      FConnection, xcb_get_property(FConnection, 0, FRoot, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
  return reply && xcb_get_property_value_length(reply.get()) == 4;
}

pid_t TTopLevelMaps::PidOf(xcb_window_t AWindow) {
  const auto reply = Owned(xcb_get_property_reply(
      FConnection, xcb_get_property(FConnection, 0, AWindow, FPidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
  if (!reply || xcb_get_property_value_length(reply.get()) != 4) return 0;
  return static_cast<pid_t>(*static_cast<const uint32_t*>(xcb_get_property_value(reply.get())));
}

void TTopLevelMaps::Handle(const xcb_generic_event_t& AEvent, pid_t APid) {
  switch (AEvent.response_type & 0x7f) {
    case XCB_REPARENT_NOTIFY: {
      const auto& reparent = reinterpret_cast<const xcb_reparent_notify_event_t&>(AEvent);
      FClientOfFrame[reparent.parent] = reparent.window;
      break;
    }
    case XCB_MAP_NOTIFY: {
      const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(AEvent);
      if (map.event != FRoot || map.override_redirect) break;
      const auto framed = FClientOfFrame.find(map.window);
      const xcb_window_t client = framed == FClientOfFrame.end() ? map.window : framed->second;
      if (PidOf(client) == APid) FMapped.insert(client);
      break;
    }
    default: break;
  }
}

bool TTopLevelMaps::WaitForMapped(pid_t APid, int ACount, TClock::time_point ADeadline) {
  FMapped.clear();
  FClientOfFrame.clear();
  pollfd watch{xcb_get_file_descriptor(FConnection), POLLIN, 0};
  while (static_cast<int>(FMapped.size()) < ACount) {
    while (const auto event = Owned(xcb_poll_for_event(FConnection))) {
      Handle(*event, APid);
      if (static_cast<int>(FMapped.size()) >= ACount) return true;
    }
    if (xcb_connection_has_error(FConnection)) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(ADeadline - TClock::now()).count();
    if (left <= 0) return false;
    ::poll(&watch, 1, static_cast<int>(left));
  }
  return true;
}
