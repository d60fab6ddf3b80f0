#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one for
# SECONDS_PER_TARGET seconds (default 60) on a copy of the starting corpus
# (fuzz/corpus/) in build-fuzz/corpus/<target>/, with the inputs that once
# broke the target (tests/regressions/<target>/) as further starting inputs. Prints the
# executions of each target and whether it crashed. An input that crashes a
# target, leaks, times out or runs out of memory is copied to
# tests/regressions/<target>/, where the regression test replays it, and the
# script exits 1 once every target has run.
#
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
if [[ ! "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS_PER_TARGET]" >&2
  exit 2
fi
targets=(fuzz_listing fuzz_layout fuzz_raster fuzz_check fuzz_exports)
build="$root/build-fuzz"

"$root/scripts/setup.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DRUNGWISE_FUZZ=ON -DRUNGWISE_SANITIZE=ON -DRUNGWISE_BENCH=OFF \
  -DRUNGWISE_WERROR=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

failed=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  log="$build/logs/$target.log"
  kept="$root/tests/regressions/$target"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  rm -f "$artifacts"/*
  # Units found by earlier runs stay; the starting inputs are copied in again.
  cp "$root"/fuzz/corpus/* "$corpus"/
  starts=("$corpus")
  [[ -d "$kept" ]] && starts+=("$kept")

  status=0
  "$build/fuzz/$target" -max_len=65536 -dict="$root/fuzz/ladder.dict" \
    -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "${starts[@]}" >"$log" 2>&1 || status=$?

  executions=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' \
    "$log" | tail -n 1)
  shopt -s nullglob
  found=("$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* \
    "$artifacts"/oom-*)
  shopt -u nullglob

  if [[ $status -eq 0 && ${#found[@]} -eq 0 ]]; then
    echo "$target: ${executions:-?} executions, no crash"
    continue
  fi
  failed=1
  echo "$target: ${executions:-?} executions, CRASHED (exit $status)"
  mkdir -p "$kept"
  for input in "${found[@]}"; do
    cp "$input" "$kept/"
    echo "  kept tests/regressions/$target/$(basename "$input")"
  done
  [[ ${#found[@]} -eq 0 ]] && echo "  no input was saved"
  echo "  log: build-fuzz/logs/$target.log; its report:"
  grep -m 1 -A 30 -E '^==[0-9]+==ERROR|^fuzz_[a-z]+: |runtime error|deadly signal' \
    "$log" | sed 's/^/    /' || tail -n 30 "$log" | sed 's/^/    /'
done

if [[ $failed -ne 0 ]]; then
  echo "fuzz: a target crashed; its input is kept under tests/regressions/" >&2
  exit 1
fi
echo "fuzz: no target crashed"
