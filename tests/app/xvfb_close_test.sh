#!/bin/bash
# Opens a viewer in a real X server under a window manager and closes it by
# its close box, with nothing traced, so that in a sanitized build leak
# checking runs at exit (the smoke test runs under strace, where it cannot).
# The program must end with status 0 and report no leak.
#
# usage: xvfb_close_test.sh PROGRAM LISTING
# Exits 77 (skipped) when a tool it needs is not installed.
set -uo pipefail

program=$1
listing=$2

for tool in xvfb-run xdotool wmctrl openbox; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    [[ -n "${CI:-}" ]] && exit 1
    exit 77
  fi
done

if [[ -z "${CLOSE_INSIDE_X:-}" ]]; then
  exec env CLOSE_INSIDE_X=1 xvfb-run -a -s "-screen 0 1024x768x24" \
    "$0" "$@"
fi

export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
app=""
wm=""
cleanup() {
  [[ -n "$app" ]] && kill "$app" 2>/dev/null
  [[ -n "$wm" ]] && kill "$wm" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [[ -s "$work/err.txt" ]] && cat "$work/err.txt"
  exit 1
}

# Waits up to 30 seconds for a command to succeed: the sanitized suite runs
# this test while the machine is busy.
wait_for() {
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cp "$listing" "$work/temp.txt"

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
wait_for wmctrl -m >/dev/null 2>&1 || fail "the window manager did not start"

(cd "$work" && exec "$program" 2>"$work/err.txt") &
app=$!
find_window() {
  wid=$(xdotool search --onlyvisible --name '^PLC IDE$' 2>/dev/null | head -1)
  [[ -n "$wid" ]]
}
wid=""
wait_for find_window || fail "no window titled PLC IDE"
# Let the first redraw and the platform's start-up (D-Bus among it) finish.
sleep 1
wmctrl -i -c "$wid"
ended() { ! kill -0 "$app" 2>/dev/null; }
wait_for ended || fail "the program is still running after the close box"
wait "$app"
status=$?
app=""
grep -q "LeakSanitizer" "$work/err.txt" && fail "leaks at exit"
((status == 0)) || fail "the program ended with status $status"
echo "ok: closed, exit status 0, no leak reported"
