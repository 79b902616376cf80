#!/usr/bin/env bash
# Installs limstamp into this machine's print system (CUPS), as root: sets up
# the packages it needs (scripts/setup.sh cups: the build's libraries, CUPS,
# cups-filters and Ghostscript), builds the 64-bit tree build/ without its
# tests, and installs it under PREFIX (default /usr, where CUPS looks):
#
#   PREFIX/bin/limstamp (with the assistant, limscan, limview, textpdf)
#   PREFIX/lib/latentimagemark/        the libraries, found by the programs
#                                      relative to where they are
#   PREFIX/lib/cups/filter/limstamp    the filter, a link to the program
#   PREFIX/share/ppd/latentimagemark/  the printer descriptions
#   PREFIX/share/cups/mime/            limstamp's content type
#
# It starts, stops and restarts nothing: a scheduler that is running reads the
# new content type (which the raster printer needs) only when it is reloaded,
# and the script says so.
#
#   bash scripts/install-cups-filter.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${PREFIX:-/usr}

if [ "$(id -u)" -ne 0 ]; then
  echo "install-cups-filter: run as root (it installs into $prefix)" >&2
  exit 1
fi
bash "$root/scripts/setup.sh" cups
bash "$root/scripts/build.sh" 64 -DLIM_BUILD_TESTS=OFF -DLIM_BUILD_BENCHMARKS=OFF
if [ ! -x "$root/build/bin/limstamp" ]; then
  echo "install-cups-filter: limstamp was not built (are libqpdf-dev and libcups2-dev installed?)" >&2
  exit 1
fi
cmake --install "$root/build" --prefix "$prefix"

echo "installed: $prefix/lib/cups/filter/limstamp and the printer descriptions in $prefix/share/ppd/latentimagemark/"
if pidof cupsd >/dev/null 2>&1; then
  echo "cupsd is running: reload it so that it reads limstamp's content type before adding a raster queue"
  echo "  (systemctl reload cups, or: kill -HUP \$(pidof cupsd))"
fi
