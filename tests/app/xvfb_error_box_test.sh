#!/bin/bash
# Runs a ladder viewer in a real X server on a listing whose first redraw
# stops, RUNS times in a row. Each time, as a person would: the error box of
# the first redraw comes up and is closed with the Return key; the window
# stays up with its rails drawn; New (Ctrl+N) shows the box again, which is
# closed too, and so are those of a resize and of a press on the rung start;
# the close box ends the program with status 0.
#
# usage: xvfb_error_box_test.sh PROGRAM LISTING RUNS
# Exits 77 (skipped) when a tool it needs is not installed.
set -uo pipefail

program=$1
listing=$2
runs=$3

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
require_tools xvfb-run xdotool xwininfo import convert wmctrl openbox
enter_x_server "$@"

run=0
fail_where() { echo " in run $run"; }

cp "$listing" "$work/temp.txt"

start_window_manager

find_box() {
  box=$(xdotool search --onlyvisible --name "^Rungwise V${RUNGWISE_VERSION//./\\.}\$" 2>/dev/null |
    head -1)
  [[ -n "$box" ]]
}
no_box() { ! find_box; }
box_focused() {
  xdotool windowactivate --sync "$box" >/dev/null 2>&1
  [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$box" ]]
}
# Closes the box with the Return key, as a user would.
accept_box() {
  wait_for find_box || fail "no error box ($1)"
  # Keys go to the focused window, as a keyboard's do.
  wait_for box_focused || fail "the error box did not take the focus ($1)"
  xdotool key Return
  wait_for no_box || fail "the error box did not close ($1)"
  sleep 0.2
  program_running || fail "the program died after the error box ($1)"
}

for ((run = 1; run <= runs; run++)); do
  start_program "$program"
  accept_box "first redraw"
  wait_for_window
  wait_for picture_origin "$work/shot.png" || fail "no rails in the window"
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1
  xdotool key ctrl+n
  accept_box "New"
  xdotool windowsize "$wid" 760 520
  accept_box "resize"
  wait_for picture_origin "$work/shot.png" || fail "no rails after the resize"
  xdotool mousemove $((ox + 25)) $((oy + 50)) click 1
  accept_box "press"
  close_window
done
echo "ok: $runs runs, each survived four error boxes and closed with 0"
