#!/bin/bash
# Runs ladderview OLD --compare NEW in a real X server under a window manager
# and uses it as a person would: --help names the option, the changed rung
# is marked in orange, and F3 steps from change to change, selecting each
# rung (the caption shows its line) and scrolling to the one far below.
#
# usage: xvfb_compare_test.sh PROGRAM OUTPUT_DIR
# Exits 77 (skipped) when a tool it needs is not installed.
set -uo pipefail

program=$1
out=$2

for tool in xvfb-run xdotool import convert compare wmctrl openbox; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    [[ -n "${CI:-}" ]] && exit 1
    exit 77
  fi
done

if [[ -z "${SMOKE_INSIDE_X:-}" ]]; then
  exec env SMOKE_INSIDE_X=1 xvfb-run -a -s "-screen 0 1024x768x24" \
    "$0" "$@"
fi

unset QT_QPA_PLATFORM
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
  exit 1
}

wait_for() {
  for _ in $(seq 200); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

mkdir -p "$out"
rm -f "$out"/*.png
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$program" --help >"$work/help.txt" 2>&1
grep -q -- '--compare <NEW>' "$work/help.txt" || fail "--help does not name --compare:
$(cat "$work/help.txt")"
echo "ok: --help names --compare"

# Rung 1 changed; a rung inserted before rung 40, far below the picture.
for k in $(seq 0 59); do
  printf 'SOR\nXIC I%d\nOTE Q%d\nEOR\n' "$k" "$k" >>"$work/old.txt"
  [[ $k == 40 ]] && printf 'SOR\nXIC New\nOTE Q99\nEOR\n' >>"$work/new.txt"
  if [[ $k == 1 ]]; then
    printf 'SOR\nXIC X%d\nOTE Q%d\nEOR\n' "$k" "$k" >>"$work/new.txt"
  else
    printf 'SOR\nXIC I%d\nOTE Q%d\nEOR\n' "$k" "$k" >>"$work/new.txt"
  fi
done
echo END >>"$work/old.txt"
echo END >>"$work/new.txt"

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
wait_for wmctrl -m >/dev/null 2>&1 || fail "the window manager did not start"

(cd "$work" && exec "$program" old.txt --compare new.txt) &
app=$!

find_window() {
  wid=$(xdotool search --onlyvisible --name '^PLC IDE$' 2>/dev/null | head -1)
  [[ -n "$wid" ]]
}
wid=""
wait_for find_window || fail "no window titled PLC IDE"
echo "ok: window $wid"

orange_pixels() {  # shot
  convert "$1" -fill black +opaque '#FF8000' -fill white -opaque '#FF8000' \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}
shot="$out/compare.png"
marked() {
  import -window root "$shot"
  (($(orange_pixels "$shot") > 100))
}
wait_for marked || fail "no orange mark in the window"
echo "ok: the changed rung is marked"

# Keys go to the window that has the focus, as a person's would.
active() {
  xdotool windowactivate "$wid" 2>/dev/null
  [[ "$(xdotool getactivewindow 2>/dev/null)" == "$wid" ]]
}
wait_for active || fail "the window does not get the focus"
caption_is() { [[ "$(xdotool getwindowname "$wid")" == "$1" ]]; }
xdotool key F3
wait_for caption_is "SOR" || fail "caption is '$(xdotool getwindowname "$wid")' after F3"
echo "ok: F3 selected the first change"
first="$out/first-change.png"
import -window root "$first"

xdotool key F3
second="$out/second-change.png"
scrolled() {
  import -window root "$second"
  local changed
  changed=$(compare -metric AE "$first" "$second" null: 2>&1)
  [[ "$changed" =~ ^[0-9]+$ ]] && ((changed > 5000)) &&
    (($(orange_pixels "$second") > 200))
}
wait_for scrolled || fail "the second F3 did not scroll to the inserted rung"
echo "ok: F3 scrolled to the second change"

wmctrl -i -c "$wid"
ended() { ! kill -0 "$app" 2>/dev/null; }
wait_for ended || fail "the program is still running after the close box"
wait "$app"
status=$?
app=""
((status == 0)) || fail "the program ended with status $status"
echo "ok: closed; screenshots in $out"
