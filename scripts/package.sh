#!/usr/bin/env bash
# Builds the packages:
#
#   bash scripts/package.sh           the Debian package of the tools and the
#                                     print system's files
#   bash scripts/package.sh windows   the Windows installer package (MSI) and
#                                     a zip of the same folder
#
# The Debian package: sets up what the build needs (scripts/setup.sh cups,
# and dpkg-dev, whose dpkg-shlibdeps names the libraries' packages), builds
# the 64-bit tree build/ without its tests, and runs cpack there. Prints the
# package's path:
#
#   bash scripts/package.sh && apt-get install ./build/latentimagemark_1.0.0_amd64.deb
#
# The Windows packages: sets up the Windows trees' packages (scripts/setup.sh;
# the build runs the tint-sample tool under Wine) and lets the kernel start
# 32-bit Wine (cmake/binfmt-i386.sh, as root), builds both Windows trees
# (build-win64/, build-win32/; a tree configured for the first time without
# its tests, one configured before as it is), installs each stripped into
# build-windows-package/latentimagemark-VERSION-windows/, the 32-bit one in
# its x86/, and writes the MSI (cmake/windows/make-msi.sh) and the zip of that
# folder beside it. Prints their paths.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

case "${1:-}" in
  "")
    bash "$root/scripts/setup.sh" package
    bash "$root/scripts/build.sh" 64 -DLIM_BUILD_TESTS=OFF -DLIM_BUILD_BENCHMARKS=OFF
    cd "$root/build"
    cpack >/dev/null
    ls "$root"/build/latentimagemark_*.deb
    ;;
  windows)
    bash "$root/scripts/setup.sh"
    bash "$root/cmake/binfmt-i386.sh"
    for tree in win64 win32; do
      options=()
      [ -f "$root/build-$tree/CMakeCache.txt" ] || options=(-DLIM_BUILD_TESTS=OFF)
      bash "$root/scripts/build.sh" "$tree" "${options[@]}"
    done
    # LIM_PRODUCT_NAME, LIM_VENDOR, LIM_VERSION
    # shellcheck source=/dev/null
    . "$root/build-win64/windows-package.env"
    out=$root/build-windows-package
    name=latentimagemark-$LIM_VERSION-windows
    rm -rf "${out:?}/$name" "$out/stage" "$out/$name.msi" "$out/$name.zip"
    mkdir -p "$out/stage"
    # Each tree installs into its own bin/.
    cmake --install "$root/build-win64" --prefix "$out/stage/64" --strip >/dev/null
    cmake --install "$root/build-win32" --prefix "$out/stage/32" --strip >/dev/null
    mv "$out/stage/64/bin" "$out/$name"
    mv "$out/stage/32/bin" "$out/$name/x86"
    rm -rf "$out/stage"
    bash "$root/cmake/windows/make-msi.sh" "$root/build-win64/windows-package.env" "$out/$name" "$out/$name.msi"
    (cd "$out" && zip -qrX "$name.zip" "$name")
    ls "$out/$name.msi" "$out/$name.zip"
    ;;
  *)
    echo "usage: package.sh [windows]" >&2
    exit 2
    ;;
esac
