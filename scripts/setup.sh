#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing,
# then configures the build tree. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libsqlite3-dev libpq-dev
  postgresql-15 postgresql-client-15
  libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev
  dbus dbus-x11 xvfb x11-apps x11-utils imagemagick fonts-dejavu-core
  clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

build_type=${VX_BUILD_TYPE:-RelWithDebInfo}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" ${VX_CMAKE_ARGS:-}
cmake --build build
