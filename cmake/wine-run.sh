#!/usr/bin/env bash
# Runs a Windows program of a Windows tree under Wine:
#
#   wine-run.sh LOADER PROGRAM [ARGUMENT...]   runs the program
#   wine-run.sh LOADER --start                 makes the prefix and starts a
#                                              Wine server that the programs
#                                              of the run share
#   wine-run.sh LOADER --stop                  stops that server
#
# LOADER is Wine's loader for the tree (/usr/lib/wine/wine64, or
# /usr/lib/wine/wine for 32-bit programs, which this 64-bit kernel starts
# through qemu-i386). The prefix is the tree's own (WINEPREFIX, default
# wineprefix/ beside the build folder's CMakeCache.txt, found from the working
# directory upwards); no display; Wine's own diagnostics off.
set -euo pipefail
loader=$1
shift
if [ -z "${WINEPREFIX:-}" ]; then
  dir=$PWD
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ -f "$dir/CMakeCache.txt" ] || dir=$PWD
  export WINEPREFIX="$dir/wineprefix"
fi
export WINEDEBUG=${WINEDEBUG:--all}
# A program that crashes ends at once: Wine's debugger, which it would start,
# waits for ever without a display (and under the emulator it crawls).
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winedbg.exe=d"
# Room qemu-i386 must keep for Wine's 32-bit address space.
export QEMU_RESERVED_VA=${QEMU_RESERVED_VA:-0xf0000000}
unset DISPLAY WAYLAND_DISPLAY
server=$(dirname "$loader")/wineserver
# Both trees' prefixes are 64-bit ones (with the 32-bit system beside); Wine's
# 64-bit loader makes and updates them without the emulator.
prepare=$(dirname "$loader")/wine64

case "${1:-}" in
  --start)
    # The server outlives the programs by ten idle minutes, so that each
    # program does not pay for starting one; its output goes nowhere, so that
    # nothing waiting for the run's output waits for the server. One already
    # running for the prefix (it refuses to start a second) serves as well.
    "$server" -p600 </dev/null >/dev/null 2>&1 || true
    "$prepare" wineboot --init </dev/null >/dev/null 2>&1
    ;;
  --stop)
    "$server" -k </dev/null >/dev/null 2>&1 || true
    ;;
  *)
    [ -f "$WINEPREFIX/system.reg" ] || "$prepare" wineboot --init </dev/null >/dev/null 2>&1
    exec "$loader" "$@"
    ;;
esac
