#!/usr/bin/env bash
# Builds everything and runs every test on a private session bus, with
# widgets on the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
dbus-run-session -- ctest --test-dir build --output-on-failure -j2 --timeout 300
