#!/usr/bin/env bash
# Runs a Windows program of a Windows tree under Wine: the loader given
# first, then the program and its arguments. The prefix is the tree's own
# (WINEPREFIX, default wineprefix/ beside the build folder's CMakeCache.txt,
# found from the working directory upwards), no display, Wine's own
# diagnostics off.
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
unset DISPLAY WAYLAND_DISPLAY
exec "$loader" "$@"
