#!/usr/bin/env bash
# The work of both sides of S3's part in the window model, counted by
# callgrind rather than timed: the instructions of the first press in a new
# window on 10,000,000 lines, and of a later press, with the misses of
# callgrind's simulated caches. The counts repeat from run to run whatever
# else the machine is doing. The simulation starts at the first press with
# empty caches, so the first press's misses are those it would meet were
# nothing of it cached; the later presses meet what the first left. The last
# level is simulated as this machine reports its L3 (LL_CACHE, default
# 32 MiB, 16-way, 64-byte lines), since valgrind's own guess at it may be far
# off. Builds as bench/run.sh does.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${root}/build-bench"

if ! command -v valgrind >/dev/null; then
  apt-get update && apt-get install -y valgrind
fi
if [[ ! -f "${build}/build.ninja" ]] ||
  ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "${build}/CMakeCache.txt"; then
  cmake -S "${root}" -B "${build}" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DRUNGWISE_BENCH=ON
fi
ninja -C "${build}" ladder_bench

out="$(mktemp -d)"
trap 'rm -rf "${out}"' EXIT
valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no \
  --cache-sim=yes --LL="${LL_CACHE:-33554432,16,64}" --callgrind-out-file="${out}/press" \
  "${build}/bench/ladder_bench" --press_work 2>"${out}/log" ||
  { cat "${out}/log" >&2; exit 1; }

# Each dump's "summary:" line counts the events its "events:" line names.
awk '
  /^cmd:|^desc: Trigger/ { next }
  /^events:/ { for (i = 2; i <= NF; ++i) name[i - 1] = $i }
  /^summary:/ {
    ++dump
    for (i = 2; i <= NF; ++i) count[dump, name[i - 1]] = $i
  }
  END {
    if (dump != 2) { print "press_work: expected two dumps" > "/dev/stderr"; exit 1 }
    later = 4
    first_ir = count[1, "Ir"]; later_ir = count[2, "Ir"] / later
    first_ll = count[1, "DLmr"] + count[1, "DLmw"]
    later_ll = (count[2, "DLmr"] + count[2, "DLmw"]) / later
    printf "first press: %d instructions, %d last-level data misses\n", first_ir, first_ll
    printf "later press: %d instructions, %d last-level data misses\n", later_ir, later_ll
    printf "S3's part in the model in instructions, first / later press: %.3f\n", first_ir / later_ir
  }' "${out}"/press.*
