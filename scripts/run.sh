#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ ! -x build/bin/VXAgentChat ]; then
  echo "The program's windows are not built yet; the libraries were built."
  exit 0
fi
# The knowledge-base files of the run layout, where missing.
[ -x build/bin/vxkb ] && { build/bin/vxkb create build/bin >/dev/null || true; }
exec build/bin/VXAgentChat "$@"
