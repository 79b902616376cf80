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
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
