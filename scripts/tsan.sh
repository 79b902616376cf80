#!/usr/bin/env bash
# Builds the test programs holding the tests labelled "threads" under the
# thread sanitizer into build-tsan/ (preset build-tsan) and runs those tests,
# which the preset selects with ctest -L threads: the launch-action hand-over,
# the installer's state reached from many threads at once, the window message
# queue, bus sessions. The first data race fails its test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset build-tsan
cmake --build --preset build-tsan --parallel "$(nproc)" -- --no-print-directory
ctest --preset build-tsan
