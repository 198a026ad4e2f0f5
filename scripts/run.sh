#!/usr/bin/env bash
# Builds the program, creates the default knowledge-base files where they
# are missing, installs the log service's D-Bus activation files for the
# user, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build/bin/vxkb create build/bin
bash scripts/install-dbus-services.sh build
exec build/bin/VXAgentChat "$@"
