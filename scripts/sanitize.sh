#!/usr/bin/env bash
# Builds the whole tree with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the libFuzzer targets, into build-asan/
# (preset build-asan), and runs every test there: the whole suite, and the
# replay of each fuzz target's seed corpus (tests/fuzz/corpus/, the tests
# labelled "fuzz"). Any sanitizer report fails its test. The print-system
# tests (label "cups") are left to the plain tree: there the print system runs
# limstamp as its own user with an environment of its own, out of reach of the
# sanitizers' options and suppressions; limstamp's own suite runs here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset build-asan
cmake --build --preset build-asan --parallel "$(nproc)" -- --no-print-directory
ctest --preset build-asan --parallel "$(nproc)"
