#!/usr/bin/env bash
# Regenerates the golden pictures of the rungwise render tests with the built
# tool, from the list in tests/cli/golden/goldens.txt.
#
# Usage: scripts/update-goldens.sh [BUILD_DIR]    (default: build)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
rungwise="$build/cli/rungwise"
golden="$root/tests/cli/golden"

if [[ ! -x "$rungwise" ]]; then
  echo "update-goldens: no $rungwise; build the rungwise target first" >&2
  exit 2
fi

cd "$root"
export QT_QPA_PLATFORM=offscreen
while read -r name args; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  # The arguments are split at spaces on purpose.
  # shellcheck disable=SC2086
  "$rungwise" render $args -o "$golden/$name"
  echo "wrote tests/cli/golden/$name"
done <"$golden/goldens.txt"
