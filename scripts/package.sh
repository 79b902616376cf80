#!/usr/bin/env bash
# Builds the Debian package of the tools and the print system's files: sets up
# what the build needs (scripts/setup.sh cups, and dpkg-dev, whose
# dpkg-shlibdeps names the libraries' packages), builds the 64-bit tree build/
# without its tests, and runs cpack there. Prints the package's path:
#
#   bash scripts/package.sh && apt-get install ./build/latentimagemark_1.0.0_amd64.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" package
bash "$root/scripts/build.sh" 64 -DLIM_BUILD_TESTS=OFF -DLIM_BUILD_BENCHMARKS=OFF
cd "$root/build"
cpack >/dev/null
ls "$root"/build/latentimagemark_*.deb
