#!/usr/bin/env bash
# Configures and builds the project into build/ (release with debug info by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_type=${BUILD_TYPE:-RelWithDebInfo}
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
cmake --build "$root/build" --parallel "$(nproc)" -- --no-print-directory >/dev/null
