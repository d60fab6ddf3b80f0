#!/usr/bin/env bash
# Installs the npm packages the tests use (tests/tools/package.json, pinned
# by its lock) into DIR/node_modules, once, and the script that validates
# SARIF logs with them (node DIR/validate_sarif.js FILE...).
# Safe to run from several tests at once. Usage: scripts/test-tools.sh DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
mkdir -p "$dir"
exec 9>"$dir/.lock"
flock 9
if ! cmp -s "$root/tests/tools/package-lock.json" \
    "$dir/node_modules/.rungwise-lock.json" 2>/dev/null; then
  cp "$root/tests/tools/package.json" "$root/tests/tools/package-lock.json" \
    "$dir/"
  (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error \
    >/dev/null)
  cp "$root/tests/tools/package-lock.json" \
    "$dir/node_modules/.rungwise-lock.json"
fi
cp "$root/tests/tools/validate_sarif.js" "$dir/"
