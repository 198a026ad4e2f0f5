#!/usr/bin/env bash
# Builds everything with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitized/ and runs every test there: one extra build that checks
# both that the code does not depend on the compiler and that no test touches
# freed memory, leaks or meets undefined behaviour.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B build-sanitized -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF ${VX_CMAKE_ARGS:-}
cmake --build build-sanitized
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
dbus-run-session -- ctest --test-dir build-sanitized --output-on-failure -j2 --timeout 600
