#!/usr/bin/env bash
# Starts the built program on a virtual X screen, takes pictures of its
# windows into docs/, and ends it by closing the main window, as a user
# would. Needs a build (bash scripts/setup.sh); installs Xvfb and the X tools
# when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

program=${VX_BUILD_DIR:-build}/bin/VXAgentChat
[ -x "$program" ] || { echo "Build first: bash scripts/setup.sh" >&2; exit 1; }
# The knowledge-base files of the run layout, where missing.
vxkb=$(dirname "$program")/vxkb
[ -x "$vxkb" ] && { "$vxkb" create "$(dirname "$program")" >/dev/null || true; }

packages=(xvfb x11-utils imagemagick libx11-6 libxtst6 fonts-dejavu-core python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the given descriptor.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 -u "$display_fd" display_number
export DISPLAY=":$display_number"
export QT_QPA_PLATFORM=xcb

"$program" >"$work/program.log" 2>&1 &
program_pid=$!

# The id of the shown top-level window with this exact title, or nothing.
window_id() {
  xwininfo -root -tree 2>/dev/null | awk -v title="\"$1\"" 'index($0, title) { print $1; exit }'
}

main_title="Vorn.VX.AgentChat 0.0.0.1 - 06.12.2005"
chat_title="Vorn.AI.Form.Chat 0.0.0.2"
log_title="Сообщения программы"
for _ in $(seq 1 100); do
  [ -n "$(window_id "$main_title")" ] && [ -n "$(window_id "$log_title")" ] && break
  sleep 0.1
done
main_id=$(window_id "$main_title")
[ -n "$main_id" ] || { echo "The main window did not appear" >&2; cat "$work/program.log" >&2; exit 1; }
sleep 1  # let the windows paint

# Each window is brought to the front first: without a window manager the
# parts of a window that another one covers would come out black.
picture() {
  [ -n "$1" ] || return 0
  python3 scripts/x11-window.py raise "$1"
  sleep 0.5
  import -window "$1" "docs/$2"
}
mkdir -p docs
# A line of dialogue: the user clicks into the input line at the bottom of
# the chat window and sends hello with Enter.
chat_id=$(window_id "$chat_title")
if [ -n "$chat_id" ]; then
  python3 scripts/x11-window.py raise "$chat_id"
  python3 scripts/x11-window.py type "$chat_id" 10 -11 hello
  sleep 0.5
fi
picture "$chat_id" chat-window.png
picture "$(window_id "$log_title")" log-window.png
picture "$main_id" main-window.png
import -window root docs/screen.png

python3 scripts/x11-window.py close "$main_id"
for _ in $(seq 1 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
  echo "The program did not end after its main window was closed" >&2
  exit 1
fi
wait "$program_pid" || { echo "The program ended with an error" >&2; exit 1; }
program_pid=""
echo "Pictures written to docs/: $(cd docs && ls -- *.png | tr '\n' ' ')"
