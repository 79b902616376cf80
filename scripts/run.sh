#!/usr/bin/env bash
# Sets up, builds and runs the main job: the assistant generates an A4
# portrait pattern page with the built plug-in library, and limview writes
# previews of the page and of a simulated photocopy beside it. Installs and
# builds only what the job needs: the 64-bit tree in build/ without its tests
# and benchmarks (scripts/test.sh builds them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" main
bash "$root/scripts/build.sh" 64 -DLIM_BUILD_TESTS=OFF -DLIM_BUILD_BENCHMARKS=OFF

out=${LIM_OUT_DIR:-$root/out}
mkdir -p "$out"
bin="$root/build/bin"
"$bin/elipassist64" "$bin/liblimpack64.so" /m=12 /d=1 /s="Sample tracking text" /n=SN00012345 \
  /j="Sample extra text" /w=4960 /h=7016 /o=0 /p="$out/page.lim"
echo "pattern file: $out/page.lim"
"$bin/limview" "$out/page.lim" "$out"
