#!/usr/bin/env bash
# Configures and builds a tree with its preset (CMakePresets.json): the 64-bit
# tree into build/ (the default), or with the argument 32 the 32-bit tree into
# build32/ (elipassist32, liblimpack32.so, wixbridge32 and the rest, compiled
# with -m32; its programs run under qemu-i386), or the Windows modules with
# MinGW-w64: win64 into build-win64/ (limpack64.dll, elipassist64.exe,
# limhost.exe, ...), win32 into build-win32/ (limpack32.dll, elipassist32.exe);
# their programs run under Wine. Release with debug info (the Windows trees
# without it: CMakePresets.json) unless BUILD_TYPE says otherwise; further
# arguments go to the configure step:
#
#   bash scripts/build.sh [64|32|win64|win32] [CMAKE OPTION...]
#   bash scripts/build.sh 64 -DLIM_BUILD_TESTS=OFF -DLIM_BUILD_BENCHMARKS=OFF
#
# Shows CMake's configure summary and one line per compiled file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-64}" in
  64) preset=build ;;
  # The 32-bit tree's tests compare its files with the 64-bit tree's.
  32) preset=build32 ;;
  win64) preset=build-win64 ;;
  win32) preset=build-win32 ;;
  *)
    echo "usage: build.sh [64|32|win64|win32] [CMAKE OPTION...]" >&2
    exit 2
    ;;
esac
shift $(($# > 0 ? 1 : 0))
options=("$@")
[ -n "${BUILD_TYPE:-}" ] && options=(-DCMAKE_BUILD_TYPE="$BUILD_TYPE" "${options[@]}")

cd "$root"
cmake --preset "$preset" "${options[@]}"
cmake --build --preset "$preset" --parallel "$(nproc)" -- --no-print-directory
