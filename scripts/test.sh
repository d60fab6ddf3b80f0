#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the suite under the
# address and undefined-behaviour sanitizers, each fuzz target for a minute
# (FUZZ_SECONDS), then the suite as released, whose summary closes the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
"$root/scripts/sanitize.sh"
"$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-60}"
cd "$root/build"
ctest --output-on-failure -j "$(nproc)"
