#!/usr/bin/env bash
# Installs the D-Bus activation files of the log service and of the core
# into the user's services folder, so that the session bus starts
# build/bin/ZEL_LogSystem or build/bin/vxcore when a program first calls one
# of their names. Safe to run again.
# Usage: scripts/install-dbus-services.sh [build folder, default: build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
source_dir="$build/share/dbus-1/services"
target_dir="${XDG_DATA_HOME:-$HOME/.local/share}/dbus-1/services"

shopt -s nullglob
files=("$source_dir"/ZEL_LogSystem.*.service "$source_dir"/Vorn.VX.*.service)
if [ ${#files[@]} -eq 0 ]; then
  echo "No activation files in $source_dir: build the project first." >&2
  exit 1
fi
mkdir -p "$target_dir"
install -m 644 "${files[@]}" "$target_dir/"
echo "Activation files of the log service and the core installed in $target_dir"
