#!/usr/bin/env bash
# The test command.
#
#   bash scripts/test.sh         sets up the packages the tests need, builds
#                                the 64-bit tree build/ with its tests and
#                                benchmarks and runs its whole suite, showing
#                                the build's and the tests' progress
#   bash scripts/test.sh --all   the full run (CI's): sets up every package,
#                                then runs each stage in turn, printing one
#                                line per stage with its time:
#     tsan     the threaded tests under the thread sanitizer (scripts/tsan.sh,
#              build-tsan/)
#     asan     the whole suite and the fuzz targets' corpus replays under
#              AddressSanitizer and UndefinedBehaviorSanitizer
#              (scripts/sanitize.sh, build-asan/)
#     64-bit   the 64-bit tree's suite (build/)
#     32-bit   the 32-bit tree's suite (build32/; under qemu-i386 where the
#              kernel cannot start i386 programs), which also compares its
#              pattern files with the 64-bit tree's
#     windows  the Windows trees (MinGW-w64): the 64-bit one's suites under
#              Wine (build-win64/), the 32-bit one's assistant (Windows paths)
#              and bridge suites under 32-bit Wine (build-win32/;
#              cmake/binfmt-i386.sh lets the kernel start it through
#              qemu-i386 where it cannot itself), then their modules against
#              the 64-bit tree's programs (ctest --preset build-windows)
#
# A stage's output goes to build-logs/STAGE.log; a stage that fails shows it
# and stops the run with a non-zero exit status.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Builds a plain tree (64 or 32) with its tests (scripts/run.sh leaves them
# out of build/), and the 64-bit one with its benchmarks, and runs its suite.
# The benchmarks are measured in the 64-bit tree only: the 32-bit one runs
# in the emulator.
tree_suite() {
  local preset=build benchmarks=ON
  [ "$1" = 32 ] && preset=build32 benchmarks=OFF
  bash "$root/scripts/build.sh" "$1" -DLIM_BUILD_TESTS=ON -DLIM_BUILD_BENCHMARKS=$benchmarks &&
    (cd "$root" && ctest --preset "$preset" --parallel "$(nproc)")
}

# Builds the Windows trees with their tests, runs their suites under Wine (the
# 32-bit programs one at a time: two started together in the emulator can
# leave one waiting for ever on the Wine server), then the tests of build/
# that run their modules beside the Linux programs (build/ is built by the
# 64-bit stage before).
windows_suite() {
  bash "$root/scripts/build.sh" win64 -DLIM_BUILD_TESTS=ON &&
    (cd "$root" && ctest --preset build-win64) &&
    bash "$root/cmake/binfmt-i386.sh" &&
    bash "$root/scripts/build.sh" win32 -DLIM_BUILD_TESTS=ON &&
    (cd "$root" && ctest --preset build-win32) &&
    bash "$root/scripts/package.sh" windows &&
    (cd "$root" && ctest --preset build-windows)
}

# Runs one stage (NAME COMMAND...) with its output in build-logs/NAME.log.
stage() {
  local name=$1
  shift
  local log="$root/build-logs/$name.log"
  local start=$SECONDS
  echo "stage $name: running (output in build-logs/$name.log)"
  if "$@" >"$log" 2>&1; then
    echo "stage $name: passed in $((SECONDS - start)) s"
  else
    cat "$log"
    echo "stage $name: FAILED after $((SECONDS - start)) s (output above and in build-logs/$name.log)"
    exit 1
  fi
}

case "${1:-}" in
  "")
    bash "$root/scripts/setup.sh" tests
    tree_suite 64
    ;;
  --all)
    bash "$root/scripts/setup.sh" all
    mkdir -p "$root/build-logs"
    stage tsan bash "$root/scripts/tsan.sh"
    stage asan bash "$root/scripts/sanitize.sh"
    stage 64-bit tree_suite 64
    stage 32-bit tree_suite 32
    stage windows windows_suite
    echo "every stage passed"
    ;;
  *)
    echo "usage: test.sh [--all]" >&2
    exit 2
    ;;
esac
