/*
 * Counts the top-level windows of one process as they map on a display. The constructor subscribes
 * to the root's substructure events, checked so a failure throws at once. WaitForMapped clears its
 * state, then drains queued events through Handle, blocking in poll until the count is reached or
 * the deadline passes. Reparent events link frames to clients, so a frame's map counts for its
 * client.
 */
#include "TopLevelMaps.h"

#include <poll.h>

#include <stdexcept>

#include "XcbCalls.h"

TTopLevelMaps::TTopLevelMaps(const std::string& ADisplay) : FConnection(ConnectToDisplay(ADisplay)) {
  FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
  FPidAtom = InternAtom(FConnection, "_NET_WM_PID");
  // Substructure notify on the root delivers reparent and map events for its direct children.
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // Checked, so that nothing mapped after the constructor goes unseen.
  if (auto error = OwnedReply(xcb_request_check(
          FConnection, xcb_change_window_attributes_checked(FConnection, FRoot, XCB_CW_EVENT_MASK, &mask))))
    throw std::runtime_error("cannot watch the root window");
}

TTopLevelMaps::~TTopLevelMaps() { xcb_disconnect(FConnection); }

bool TTopLevelMaps::HasWindowManager() {
  const xcb_atom_t check = InternAtom(FConnection, "_NET_SUPPORTING_WM_CHECK");
  const auto reply = OwnedReply(xcb_get_property_reply(
      FConnection, xcb_get_property(FConnection, 0, FRoot, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
  return reply && xcb_get_property_value_length(reply.get()) == 4;
}

void TTopLevelMaps::Handle(const xcb_generic_event_t& AEvent, pid_t APid) {
  // The low seven bits give the event code; the high bit only marks events sent by SendEvent.
  switch (AEvent.response_type & 0x7f) {
    case XCB_REPARENT_NOTIFY: {
      const auto& reparent = reinterpret_cast<const xcb_reparent_notify_event_t&>(AEvent);
      FClientOfFrame[reparent.parent] = reparent.window;
      break;
    }
    case XCB_MAP_NOTIFY: {
      const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(AEvent);
      // Only maps of root children count; override-redirect windows such as menus are ignored.
      if (map.event != FRoot || map.override_redirect) break;
      const auto framed = FClientOfFrame.find(map.window);
      // A window not seen reparented is taken as its own client, which covers a screen without a
      // window manager.
      const xcb_window_t client = framed == FClientOfFrame.end() ? map.window : framed->second;
      if (static_cast<pid_t>(CardinalProperty(FConnection, client, FPidAtom)) == APid) FMapped.insert(client);
      break;
    }
    default:
      break;
  }
}

bool TTopLevelMaps::WaitForMapped(pid_t APid, int ACount, TClock::time_point ADeadline) {
  // Both sets are reset, so only maps after this call count.
  FMapped.clear();
  FClientOfFrame.clear();
  pollfd watch{xcb_get_file_descriptor(FConnection), POLLIN, 0};
  while (static_cast<int>(FMapped.size()) < ACount) {
    while (const auto event = OwnedReply(xcb_poll_for_event(FConnection))) {
      Handle(*event, APid);
      if (static_cast<int>(FMapped.size()) >= ACount) return true;
    }
    if (xcb_connection_has_error(FConnection)) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(ADeadline - TClock::now()).count();
    // The remaining time bounds poll, so a quiet display still returns false by the deadline.
    if (left <= 0) return false;
    ::poll(&watch, 1, static_cast<int>(left));
  }
  return true;
}
