#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing
# (through sudo when not run as root), then configures and builds the tree.
# Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libsqlite3-dev libgcrypt20-dev libpq-dev
  postgresql-15 postgresql-client-15
  libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev
  libdbus-1-dev libsystemd-dev dbus dbus-x11 xvfb openbox libxcb1-dev libxcb-xtest0-dev x11-apps x11-utils imagemagick fonts-dejavu-core
  libhunspell-dev hunspell-ru hunspell-en-us libstemmer-dev graphviz
  clang libclang-rt-14-dev
  dpkg-dev fakeroot desktop-file-utils appstream)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    as_root=()
  elif command -v sudo >/dev/null; then
    as_root=(sudo)
  else
    echo "These Debian packages are missing and this user cannot install them (not root, no sudo):" >&2
    echo "  ${missing[*]}" >&2
    echo "Install them as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update ||
     ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
       apt-get install -y --no-install-recommends "${missing[@]}"; then
    echo "Could not install these Debian packages: ${missing[*]}" >&2
    exit 1
  fi
fi

build_type=${VX_BUILD_TYPE:-RelWithDebInfo}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" ${VX_CMAKE_ARGS:-}
cmake --build build
