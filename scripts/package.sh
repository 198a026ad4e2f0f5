#!/usr/bin/env bash
# Builds the Debian package build/package/vxagentchat_<version>_amd64.deb
# from the install rules: the run layout under /usr/lib/vxagentchat/, the
# programs on the PATH, the launcher, icon and metadata, and the log
# service's D-Bus activation files. Install it with
#   sudo apt-get install ./build/package/vxagentchat_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cpack --config build/CPackConfig.cmake
ls build/package/vxagentchat_*.deb
