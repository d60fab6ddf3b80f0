#!/usr/bin/env bash
# Builds Rungwise and opens examples/temp.txt in ladderview. Without a
# display, renders that listing to a PNG instead and prints its path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  cd "$root/examples"
  exec "$root/build/app/ladderview"
fi
out="$root/build/ladder.png"
"$root/build/cli/rungwise" render "$root/examples/temp.txt" -o "$out"
echo "No display: rendered examples/temp.txt to $out"
