#!/bin/bash
# Makes ladderview wide enough for a diagram that scrolls across, then
# narrow again, in a real X server under a window manager, as a person
# dragging its edge would: the horizontal scroll bar is painted under the
# picture again, and pressing its track scrolls the picture across.
#
# usage: xvfb_across_bar_test.sh PROGRAM OUTPUT_DIR
# Exits 77 (skipped) when a tool it needs is not installed.
set -uo pipefail

program=$1
out=$2

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
require_tools xvfb-run xdotool xwininfo import convert wmctrl openbox
enter_x_server "$@"

clear_output "$out"
# Three rungs of long tags: a diagram some 800 pixels wide, wider than the
# window opens, narrower than the screen.
for _ in 1 2 3; do
  printf 'SOR\nXIC Line2_Infeed_Conveyor_Photoeye_Blocked\n'
  printf 'XIO Line2_Infeed_Conveyor_Jam_Detected\nOTE Line2_Infeed_Run\nEOR\n'
done >"$work/temp.txt"
echo END >>"$work/temp.txt"

start_window_manager
start_program "$program" 2>"$work/err.txt"
wait_for_window

# The picture's bottom edge on the screen: the last row of its left rail.
picture_bottom() {
  local shot=$1
  bottom=$(convert "$shot" -crop "1x${HEIGHT}+$((ox + 49))+${Y}" +repage \
    -depth 8 txt:- | awk -F'[,:]' '/#FF0000/ {row = $2} END {print row}')
  [[ -n "$bottom" ]] && bottom=$((Y + bottom))
}
# Whether the bar is painted under the picture: its left arrow, dark
# strokes inside the square at the bar's left end, which starts below the
# picture's 2-pixel border.
bar_painted() {
  local shot=$1 dark
  picture_origin "$shot" || return 1
  picture_bottom "$shot"
  [[ -n "$bottom" ]] || return 1
  dark=$(convert "$shot" -crop "10x10+$((ox + 1))+$((bottom + 6))" +repage \
    -colorspace Gray -depth 8 txt:- | grep -o 'gray([0-9]*)' | tr -dc '0-9\n' |
    awk '$1 < 128' | wc -l)
  ((dark >= 4))
}
shot="$out/window.png"
wait_for bar_painted "$shot" || fail "no horizontal bar under the picture at start"
echo "ok: the bar is painted at start"

# Wide enough for the diagram beside whatever stands left of the picture
# (ladderview's project tree).
xdotool windowsize "$wid" $((1000 + ox - X - 2)) 600
no_bar() { picture_origin "$1" && ! bar_painted "$1"; }
wait_for no_bar "$out/wide.png" || fail "the bar stays in a window wide enough"
echo "ok: no bar in a window wide enough for the diagram"

xdotool windowsize "$wid" 700 500
shot="$out/narrow.png"
wait_for bar_painted "$shot" ||
  fail "no horizontal bar under the picture after narrowing the window"
echo "ok: the bar is painted again after narrowing the window"

# A press on the bar's track right of its thumb scrolls the picture a page
# across: the left rail leaves the picture.
client_area
xdotool mousemove $((X + WIDTH - 40)) $((bottom + 3 + 8)) click 1
rail_gone() {
  import -window root "$out/across.png"
  [[ "$(pixel "$out/across.png" $((ox + 49)) $((bottom - 20)))" != "255,0,0" ]]
}
wait_for rail_gone || fail "a press on the bar's track did not scroll across"
echo "ok: the bar's track scrolls the picture across"

close_window
echo "ok: closed, exit status 0"
