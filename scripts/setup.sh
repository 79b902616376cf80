#!/usr/bin/env bash
# Installs the Debian packages a job needs, by group; each group adds to the
# one before it:
#
#   bash scripts/setup.sh main    the main job (scripts/run.sh): the 64-bit
#                                 libraries, the assistant and the tools
#   bash scripts/setup.sh cups    + the print filter limstamp and the print
#                                 system it goes into
#                                 (scripts/install-cups-filter.sh)
#   bash scripts/setup.sh package + what the Debian package is made with
#                                 (scripts/package.sh)
#   bash scripts/setup.sh tests   + the 64-bit tree's tests and benchmarks
#                                 (scripts/test.sh)
#   bash scripts/setup.sh [all]   + the full run (scripts/test.sh --all): the
#                                 sanitizer trees, the 32-bit tree, the
#                                 Windows trees and their packages
#                                 (scripts/package.sh windows), and the
#                                 benchmark timings (bench/run.sh)
#
# Safe to run again; prints nothing when everything is already there.
set -euo pipefail

group=${1:-all}

# What CMake requires to configure and build the 64-bit tree without its tests
# and benchmarks, and the face the hidden word is drawn with (fontconfig
# matches Liberation Sans for Arial).
main=(
  cmake g++ make pkg-config
  zlib1g-dev libpng-dev libfreetype-dev libfontconfig-dev fonts-liberation2
  libpugixml-dev nlohmann-json3-dev
  # limscan's scans as scanners deliver them: JPEG, TIFF and PDF.
  libjpeg-dev libtiff-dev libpoppler-cpp-dev
)
# limstamp (PDF reading and writing, print options), and the print system
# it is a filter of: the scheduler and its clients, the filters around it
# (pdftopdf, gstoraster) and Ghostscript.
cups=(
  libqpdf-dev libcups2-dev
  cups cups-client cups-filters ghostscript
)
# The Debian package's dependencies come from dpkg-shlibdeps.
package=(dpkg-dev)
# The parts CMake builds only where their libraries are, and what the tests
# check with.
tests=(
  libgtest-dev libgmock-dev libbenchmark-dev
  # limhost gui and the widget front-end on Qt 6.
  qt6-base-dev
  # The tools limstamp's tests check the stamped documents with.
  qpdf poppler-utils
  # lnkinfo reads the shell links back; ImageMagick makes limscan's scans.
  liblnk-utils imagemagick
  # The capture simulation of the reader's capture cases (tests/tools/capture).
  python3-numpy python3-opencv
)
all=(
  # The sanitizer tree (scripts/sanitize.sh): clang with its sanitizer and
  # libFuzzer run-time libraries.
  clang libclang-rt-dev
  # The 32-bit tree: the multilib compiler, the i386 libraries and the
  # emulator that runs its programs on this 64-bit kernel.
  g++-multilib qemu-user
  zlib1g-dev:i386 libpng-dev:i386 libfreetype-dev:i386 libfontconfig-dev:i386 libpugixml-dev:i386
  libjpeg-dev:i386 libtiff-dev:i386 libpoppler-cpp-dev:i386
  libgtest-dev:i386 libgmock-dev:i386 libbenchmark-dev:i386
  # bench/run.sh: timings, peak memory and the results table.
  hyperfine time python3
  # The Windows trees: the MinGW-w64 cross-compilers and zlib for them,
  # GoogleTest's sources, and Wine to run the modules (the 32-bit loader runs
  # through qemu-i386, above).
  mingw-w64 libz-mingw-w64-dev googletest wine64 wine32:i386
  # The Windows packages (scripts/package.sh windows): wixl writes the MSI,
  # zip the zip; icoutils' wrestool reads the modules' version resources back
  # in the windows tests.
  wixl zip icoutils
)

case "$group" in
  main) packages=("${main[@]}") ;;
  cups) packages=("${main[@]}" "${cups[@]}") ;;
  package) packages=("${main[@]}" "${cups[@]}" "${package[@]}") ;;
  tests) packages=("${main[@]}" "${cups[@]}" "${package[@]}" "${tests[@]}") ;;
  all) packages=("${main[@]}" "${cups[@]}" "${package[@]}" "${tests[@]}" "${all[@]}") ;;
  *)
    echo "usage: setup.sh [main|cups|package|tests|all]" >&2
    exit 2
    ;;
esac

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# The i386 packages need the architecture first.
if [ "$group" = all ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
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
