#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need.
# Safe to run again; prints nothing when everything is already there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  zlib1g-dev libfreetype-dev libfontconfig-dev fonts-liberation2
  libpugixml-dev nlohmann-json3-dev libsfml-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  liblnk-utils hyperfine time imagemagick python3
  # limstamp: PDF reading and writing, print options, and the tools its tests
  # check the stamped documents with.
  libqpdf-dev qpdf libcups2-dev poppler-utils
  # limhost gui: the widget front-end on Qt 6.
  qt6-base-dev
  # The sanitizer tree (scripts/sanitize.sh): clang with its sanitizer and
  # libFuzzer run-time libraries.
  clang libclang-rt-dev
  # The 32-bit tree: the multilib compiler, the i386 libraries and the
  # emulator that runs its programs on this 64-bit kernel.
  g++-multilib qemu-user
  zlib1g-dev:i386 libfreetype-dev:i386 libfontconfig-dev:i386 libpugixml-dev:i386 libsfml-dev:i386
  libpng-dev:i386 libgtest-dev:i386 libgmock-dev:i386 libbenchmark-dev:i386
)

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# The i386 packages need the architecture first.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
