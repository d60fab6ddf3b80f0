#!/usr/bin/env bash
# Builds the benchmarks of the ladder, of a press in the real window, of the
# export readers and of the comparison of two versions (Release, in build-bench/ at the repo root) and
# runs them; the lines each prints last give its targets' ratios, measured
# in its one run from the medians of REPETITIONS repetitions (default 5),
# run in random order so that both sides of a ratio meet the same load.
# MIN_TIME sets --benchmark_min_time in seconds (default 0.5). Extra
# arguments go to the benchmark, e.g. bench/run.sh --benchmark_filter=Redraw
# (M1 and M2, the memory targets: bench/run.sh --benchmark_filter=Memory)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${root}/build-bench"

if [[ ! -f "${build}/build.ninja" ]] ||
  ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "${build}/CMakeCache.txt"; then
  cmake -S "${root}" -B "${build}" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DRUNGWISE_BENCH=ON
fi
ninja -C "${build}" ladder_bench window_bench exports_bench diff_bench check_bench \
  outputs_bench descriptions_bench ladderview rungwise

# M2 lays out groups nested 100,000 deep: were their memory to grow with the
# square of the depth again, it would take gigabytes. The address space is
# capped (MEMORY_CAP_KB, default 4 GiB) so that such a fault ends the run
# with an error rather than exhausting the machine.
ulimit -v "${MEMORY_CAP_KB:-4194304}"

for bench in ladder_bench window_bench exports_bench diff_bench check_bench \
  outputs_bench descriptions_bench; do
  "${build}/bench/${bench}" \
    --benchmark_min_time="${MIN_TIME:-0.5}" \
    --benchmark_repetitions="${REPETITIONS:-5}" \
    --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    "$@"
done

# X1 to X3, the tool's commands on generated plant-shaped exports of two
# sizes (BIG_MEGABYTES, default "20 60"): xref against check and import,
# xref's time per byte at the two sizes, each command's peak memory against
# the file's size.
# shellcheck disable=SC2086
"${root}/bench/big_projects.py" "${build}/cli/rungwise" \
  --megabytes ${BIG_MEGABYTES:-20 60} --repetitions "${BIG_REPETITIONS:-2}"

# W1, the real window's start to its first picture, a million lines against
# a hundred: the X smoke test measures it (under Xvfb, when installed).
if command -v xvfb-run >/dev/null; then
  "${root}/tests/app/xvfb_smoke_test.sh" "${build}/app/ladderview" \
    "${root}/examples/temp.txt" "${build}/smoke" "XIC I0.0" "" 238 2>&1 |
    grep '^W1' || echo "W1: the smoke test did not measure it"
fi
