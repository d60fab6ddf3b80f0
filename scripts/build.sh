#!/usr/bin/env bash
# Configures and builds one build tree. Usage: build.sh DIR [cmake options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
werror=OFF
[[ -n "${CI:-}" ]] && werror=ON
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DRUNGWISE_WERROR="$werror" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
