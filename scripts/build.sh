#!/usr/bin/env bash
# Configures and builds the project: the 64-bit tree into build/ (the
# default), or with the argument 32 the 32-bit tree into build32/ (elipassist32,
# liblimpack32.so, wixbridge32 and the rest, compiled with -m32; its programs
# run under qemu-i386). Release with debug info unless BUILD_TYPE says otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_type=${BUILD_TYPE:-RelWithDebInfo}
case "${1:-64}" in
  64)
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
    cmake --build "$root/build" --parallel "$(nproc)" -- --no-print-directory >/dev/null
    ;;
  32)
    # The 32-bit tree's tests compare its files with the 64-bit tree's.
    cmake -S "$root" -B "$root/build32" -DCMAKE_BUILD_TYPE="$build_type" \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/linux-i386.cmake" -DLIM_PEER_TREE="$root/build" >/dev/null
    cmake --build "$root/build32" --parallel "$(nproc)" -- --no-print-directory >/dev/null
    ;;
  *)
    echo "usage: build.sh [64|32]" >&2
    exit 2
    ;;
esac
