#!/usr/bin/env bash
# Runs one libFuzzer target of the sanitizer tree (build-asan/, as
# scripts/sanitize.sh makes it) for longer, by default ten minutes:
#
#   bash scripts/fuzz.sh NAME [SECONDS] [LIBFUZZER OPTION...]
#   bash scripts/fuzz.sh list
#
# The run starts from a copy of the target's seed corpus, in
# build-asan/fuzz/NAME/corpus (the seeds in the repository stay as they are),
# with the target's dictionary. Inputs that crash go to
# build-asan/fuzz/NAME/ as crash-*, leak-*, timeout-* or oom-*; replay one with
# `build-asan/bin/NAME FILE`. New inputs worth keeping are merged into the
# seeds, smallest first, with
#
#   build-asan/bin/NAME -merge=1 tests/fuzz/corpus/NAME build-asan/fuzz/NAME/corpus
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-asan"
targets="$build/bin/fuzz-targets.txt"
if [ ! -f "$targets" ]; then
  echo "fuzz.sh: no $targets; run bash scripts/sanitize.sh first" >&2
  exit 2
fi
if [ $# -lt 1 ] || [ "$1" = list ]; then
  cut -d' ' -f1 "$targets"
  [ $# -ge 1 ] && exit 0
  echo "usage: fuzz.sh NAME [SECONDS] [LIBFUZZER OPTION...]" >&2
  exit 2
fi
name=$1
seconds=${2:-600}
shift $(( $# >= 2 ? 2 : 1 ))
read -r _ program corpus dict < <(grep "^$name " "$targets") || {
  echo "fuzz.sh: no fuzz target $name (bash scripts/fuzz.sh list)" >&2
  exit 2
}
cmake --build "$build" --target "$name" -- --no-print-directory >/dev/null
work="$build/fuzz/$name"
mkdir -p "$work/corpus"
cp -n "$corpus"/* "$work/corpus/" 2>/dev/null || true
options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/")
[ -n "${dict:-}" ] && options+=(-dict="$dict")
cd "$work"
exec "$program" "${options[@]}" "$@" "$work/corpus"
