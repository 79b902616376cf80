#!/usr/bin/env bash
# Sets up, builds and runs every test: the threaded parts first under the
# thread sanitizer, then the whole suite under the address and undefined-
# behaviour sanitizers with the fuzz targets' corpus replays (clang, in
# build-asan/), then the whole suite of the 64-bit tree, then the 32-bit
# tree's (under qemu-i386), which also compares its pattern files with the
# 64-bit tree's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/tsan.sh"
bash "$root/scripts/sanitize.sh"
bash "$root/scripts/build.sh" 64
(cd "$root/build" && ctest --output-on-failure --timeout 600 --parallel "$(nproc)")
bash "$root/scripts/build.sh" 32
(cd "$root/build32" && ctest --output-on-failure --timeout 600 --parallel "$(nproc)")
