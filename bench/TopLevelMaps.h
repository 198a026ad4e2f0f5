// Watches an X display for the top-level windows of one process as they are
// mapped: a window manager's frame being mapped counts for the window inside
// it, and without a window manager the window's own map counts.
#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <unordered_set>

class TTopLevelMaps {
 public:
  using TClock = std::chrono::steady_clock;

  // Connects to ADisplay and starts watching its root window; throws when
  // the display cannot be reached.
  explicit TTopLevelMaps(const std::string& ADisplay);
  ~TTopLevelMaps();
  TTopLevelMaps(const TTopLevelMaps&) = delete;
  TTopLevelMaps& operator=(const TTopLevelMaps&) = delete;

  // Waits until ACount top-level windows of process APid (by _NET_WM_PID)
  // have been mapped since the last call; false when ADeadline comes first.
  bool WaitForMapped(pid_t APid, int ACount, TClock::time_point ADeadline);
  // True once a window manager has announced itself on the root window.
  bool HasWindowManager();

 private:
  void Handle(const xcb_generic_event_t& AEvent, pid_t APid);

  xcb_connection_t* FConnection;
  xcb_window_t FRoot = 0;
  xcb_atom_t FPidAtom = 0;
  std::unordered_map<xcb_window_t, xcb_window_t> FClientOfFrame;
  std::unordered_set<xcb_window_t> FMapped;
};
