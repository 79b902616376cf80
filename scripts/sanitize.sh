#!/usr/bin/env bash
# Builds the whole tree with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the libFuzzer targets, into build-asan/, and
# runs every test there: the whole suite, and the replay of each fuzz target's
# seed corpus (tests/fuzz/corpus/). Any sanitizer report fails its test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLIM_SANITIZE=ON -DLIM_FUZZ=ON -DLIM_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build-asan" --parallel "$(nproc)" -- --no-print-directory >/dev/null
cd "$root/build-asan"
ctest --output-on-failure --timeout 900 --parallel "$(nproc)"
