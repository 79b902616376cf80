#!/usr/bin/env bash
# Builds the bus host and the installer bridge with the thread sanitizer and
# runs the tests of their threads (the launch-action hand-over, the
# installer's state reached from many threads at once, the window message
# queue, bus sessions).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=Debug -DLIM_TSAN=ON -DLIM_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build-tsan" --parallel "$(nproc)" --target wixbridge_tests bus_tests -- --no-print-directory >/dev/null
cd "$root/build-tsan"
TSAN_OPTIONS="halt_on_error=1" ctest --output-on-failure --timeout 600 -R "LaunchAction|WixInstallerThreads|TSWindow|WireSession"
