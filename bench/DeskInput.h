// A user's hands on an X display: keys typed and clicks made through the
// server's XTest extension, so that a program receives them as real input
// events, and the managed windows they go to, found by process.
#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <string>
#include <unordered_map>

class TDeskInput {
 public:
  // Connects to ADisplay; throws when it cannot be reached or lacks XTest.
  explicit TDeskInput(const std::string& ADisplay);
  ~TDeskInput();
  TDeskInput(const TDeskInput&) = delete;
  TDeskInput& operator=(const TDeskInput&) = delete;

  // The window manager's client window of process APid whose title begins
  // with ATitle; 0 when there is none.
  xcb_window_t WindowOf(pid_t APid, const std::string& ATitle);
  // Has the window manager raise and focus AWindow, then clicks the first
  // button at AX from its left and AFromBottom above its bottom edge.
  void ActivateAndClick(xcb_window_t AWindow, int AX, int AFromBottom);
  // Waits until AWindow has the input focus; false when ATimeout passes first.
  bool WaitForFocus(xcb_window_t AWindow, std::chrono::milliseconds ATimeout);
  // Types AText (lower-case letters, digits and spaces), then Return,
  // waiting APause after each key.
  void TypeLine(const std::string& AText, std::chrono::microseconds APause);
  // Returns once the server has handled everything sent so far.
  void Sync();

 private:
  std::string Title(xcb_window_t AWindow);
  void ReadKeyboardMapping();
  void PressAndRelease(uint8_t AType, uint8_t ADetail);
  void Key(uint32_t AKeysym, std::chrono::microseconds APause);

  xcb_connection_t* FConnection;
  xcb_window_t FRoot = 0;
  std::unordered_map<uint32_t, uint8_t> FKeycodeOf;  // by keysym, unshifted
};
