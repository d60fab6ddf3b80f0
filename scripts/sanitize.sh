#!/usr/bin/env bash
# Builds the whole project, tests included, with AddressSanitizer (leak
# checking on) and UndefinedBehaviorSanitizer in build-asan/, and runs every
# test there. Uses clang, or g++ where clang is missing. Known leaks inside
# system libraries are suppressed by tests/sanitizer/lsan.supp.
#
# Usage: scripts/sanitize.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-asan"

"$root/scripts/setup.sh"
if command -v clang++ >/dev/null; then
  compiler=clang++
else
  compiler=g++
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$compiler" -DRUNGWISE_SANITIZE=ON -DRUNGWISE_FUZZ=OFF \
  -DRUNGWISE_BENCH=OFF -DRUNGWISE_WERROR=OFF >/dev/null

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

# The options are exported before the build: it runs the test programs to
# list their tests.
cmake --build "$build" -j "$(nproc)"
cd "$build"
# LeakSanitizer cannot work under ptrace, and the X smoke tests run the viewer
# under strace: they run after the others, with leak checking off.
status=0
ctest --output-on-failure -j "$(nproc)" -E '_xvfb_smoke$' || status=$?
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" \
  ctest --output-on-failure -R '_xvfb_smoke$' || status=$?
exit "$status"
