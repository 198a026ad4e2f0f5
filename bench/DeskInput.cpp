/*
 * Drives an X display through one xcb connection as a user would. The constructor checks for
 * XTest, finds the first screen's root and builds a keysym-to-keycode table from the unshifted
 * keys. Callers find a window by process and title prefix, activate and click it, wait for its
 * focus, then type lines. Each key press is flushed and paced. Sync makes a round trip to the
 * server.
 */
#include "DeskInput.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "XcbCalls.h"

namespace {

constexpr uint32_t KeysymReturn = 0xff0d;

}  // namespace

TDeskInput::TDeskInput(const std::string& ADisplay) : FConnection(ConnectToDisplay(ADisplay)) {
  // A null version reply means the server lacks XTest. The connection is closed here because a
  // throwing constructor never runs the destructor.
  const auto version =
      OwnedReply(xcb_test_get_version_reply(FConnection, xcb_test_get_version(FConnection, 2, 2), nullptr));
  if (!version) {
    xcb_disconnect(FConnection);
    throw std::runtime_error("the display " + ADisplay + " has no XTest extension");
  }
  FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
  // The table must be filled before TypeLine, because Key looks each character up in it.
  ReadKeyboardMapping();
}

TDeskInput::~TDeskInput() { xcb_disconnect(FConnection); }

std::string TDeskInput::Title(xcb_window_t AWindow) {
  const auto reply = OwnedReply(xcb_get_property_reply(
      FConnection, xcb_get_property(FConnection, 0, AWindow, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
      nullptr));
  // An unreadable WM_NAME gives an empty title.
  if (!reply) return {};
  return {static_cast<const char*>(xcb_get_property_value(reply.get())),
          static_cast<size_t>(xcb_get_property_value_length(reply.get()))};
}

xcb_window_t TDeskInput::WindowOf(pid_t APid, const std::string& ATitle) {
  const xcb_atom_t clients = InternAtom(FConnection, "_NET_CLIENT_LIST"), pid = InternAtom(FConnection, "_NET_WM_PID");
  const auto reply = OwnedReply(xcb_get_property_reply(
      FConnection, xcb_get_property(FConnection, 0, FRoot, clients, XCB_ATOM_WINDOW, 0, 1024), nullptr));
  if (!reply) return 0;
  const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes, so each 4 bytes is one window id.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  for (int i = 0; i < count; ++i)
    if (CardinalProperty(FConnection, windows[i], pid) == static_cast<uint32_t>(APid) &&
        Title(windows[i]).rfind(ATitle, 0) == 0)
      return windows[i];
  return 0;
}

void TDeskInput::ActivateAndClick(xcb_window_t AWindow, int AX, int AFromBottom) {
  xcb_client_message_event_t activate{};
  activate.response_type = XCB_CLIENT_MESSAGE;
  activate.format = 32;
  activate.window = AWindow;
  activate.type = InternAtom(FConnection, "_NET_ACTIVE_WINDOW");
  activate.data.data32[0] = 2;  // asked for by a pager, which the window manager obeys
  activate.data.data32[1] = XCB_CURRENT_TIME;
  // Sent to the root with substructure redirect, so the window manager receives the request rather
  // than the window itself.
  xcb_send_event(FConnection, 0, FRoot, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&activate));
  const auto geometry =
      OwnedReply(xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, AWindow), nullptr));
  const auto place = OwnedReply(xcb_translate_coordinates_reply(
      FConnection, xcb_translate_coordinates(FConnection, AWindow, FRoot, 0, 0), nullptr));
  if (!geometry || !place) throw std::runtime_error("a window to click has gone");
  // The click point is root-relative. For example, a window at root (100, 200) with height 206, AX
  // 350 and AFromBottom 10 moves the pointer to (450, 396).
  xcb_test_fake_input(FConnection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, FRoot,
                      static_cast<int16_t>(place->dst_x + AX),
                      static_cast<int16_t>(place->dst_y + geometry->height - AFromBottom), 0);
  PressAndRelease(XCB_BUTTON_PRESS, 1);
  Sync();
}

bool TDeskInput::WaitForFocus(xcb_window_t AWindow, std::chrono::milliseconds ATimeout) {
  const auto deadline = std::chrono::steady_clock::now() + ATimeout;
  for (;;) {
    const auto focus = OwnedReply(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
    if (focus && focus->focus == AWindow) return true;
    // The deadline is checked after a query, so even a zero timeout looks at the focus once.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void TDeskInput::TypeLine(const std::string& AText, std::chrono::microseconds APause) {
  // For the characters allowed in TypeLine, the Latin-1 keysym equals the character code.
  for (const char c : AText) Key(static_cast<unsigned char>(c), APause);
  Key(KeysymReturn, APause);
}

void TDeskInput::Sync() {
  // Any reply arrives only after the server has handled every earlier request; the reply itself is
  // only freed.
  std::free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
}

// Only the keys reached without a modifier: their keysym in the first column.
void TDeskInput::ReadKeyboardMapping() {
  const xcb_setup_t* setup = xcb_get_setup(FConnection);
  // Keycodes run from min to max inclusive, for example 8 to 255 gives 248 rows.
  const uint8_t first = setup->min_keycode, count = static_cast<uint8_t>(setup->max_keycode - first + 1);
  const auto mapping = OwnedReply(
      xcb_get_keyboard_mapping_reply(FConnection, xcb_get_keyboard_mapping(FConnection, first, count), nullptr));
  if (!mapping) throw std::runtime_error("cannot read the keyboard mapping");
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  for (int code = 0; code < count; ++code) {
    // Each keycode's row holds keysyms_per_keycode entries; entry 0 is the unmodified keysym.
    const xcb_keysym_t keysym = keysyms[code * mapping->keysyms_per_keycode];
    // emplace keeps the first keycode found when several keys carry the same keysym.
    if (keysym != 0) FKeycodeOf.emplace(keysym, static_cast<uint8_t>(first + code));
  }
}

void TDeskInput::PressAndRelease(uint8_t AType, uint8_t ADetail) {
  xcb_test_fake_input(FConnection, AType, ADetail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  // In X the release event code is the press code plus one, for keys and for buttons.
  xcb_test_fake_input(FConnection, static_cast<uint8_t>(AType + 1), ADetail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

void TDeskInput::Key(uint32_t AKeysym, std::chrono::microseconds APause) {
  const auto code = FKeycodeOf.find(AKeysym);
  if (code == FKeycodeOf.end()) throw std::runtime_error("a key the keyboard has not: " + std::to_string(AKeysym));
  PressAndRelease(XCB_KEY_PRESS, code->second);
  // Flushed so the key reaches the server before the pause, rather than batching with later keys.
  xcb_flush(FConnection);
  std::this_thread::sleep_for(APause);
}
