#!/usr/bin/env bash
# Starts a window program where no window can open: without DISPLAY, with
# the X platform asked for by name, and with a display nobody answers. Each
# time the program must print one line, naming what is missing and the
# command-line tool that draws without a window, and exit with 1 (not Qt's
# abort, 134).
#
# Usage: no_display_test.sh PROGRAM
set -uo pipefail
program=$1
name=$(basename "$program")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
printf 'SOR\nXIC I0.0\nOTE Q0.0\nEOR\nEND\n' >temp.txt

failed=0
check() {
  local what=$1 missing=$2
  shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" \
    timeout 30 "$program" >out.txt 2>err.txt
  local code=$?
  local expected="$name: $missing; to draw the listing without a window, run: rungwise render temp.txt -o ladder.png"
  if [[ $code -ne 1 ]]; then
    echo "FAIL $what: exit code $code, expected 1"
    failed=1
  fi
  if [[ "$(cat err.txt)" != "$expected" ]]; then
    echo "FAIL $what: standard error is"
    cat err.txt
    echo "expected the one line"
    echo "$expected"
    failed=1
  fi
  if [[ -s out.txt ]]; then
    echo "FAIL $what: wrote to standard output"
    failed=1
  fi
}

check "no DISPLAY" "no display (DISPLAY is not set)"
check "xcb without DISPLAY" "no display (DISPLAY is not set)" \
  QT_QPA_PLATFORM=xcb
check "a display nobody answers" 'cannot connect to the display ":4242"' \
  QT_QPA_PLATFORM=xcb DISPLAY=:4242
exit $failed
