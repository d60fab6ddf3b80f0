#!/bin/bash
# Moves about an export in ladderview in a real X server as a person would:
# a double click on a JSR follows the call and Alt+Left and the mouse's back
# and forward buttons return and go again, Find marks every hit, Ctrl+wheel
# zooms with the element under the pointer kept there, a click in the
# project tree goes to a routine, and --lang en shows the dialogs in English.
# Where an element lies comes from `rungwise report`, which drives the same
# window model.
#
# usage: xvfb_navigation_test.sh LADDERVIEW RUNGWISE EXPORT OUTPUT_DIR
# Exits 77 (skipped) when a tool it needs is not installed.
set -uo pipefail

program=$1
rungwise=$2
export_file=$3
out=$4

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
require_tools xvfb-run xdotool xwininfo import convert wmctrl openbox
enter_x_server "$@"

clear_output "$out"
cp "$export_file" "$work/Plant.L5K"
cd "$work" || exit 1

# The box of a listing line in the whole diagram: left right top bottom.
box() { "$rungwise" report Plant.L5K | awk -v l="$1" '$1 == "box" && $2 == l {print $3, $4, $5, $6}'; }
read -r jl jr jt jb <<<"$(box 38)"   # JSR Calc 0
read -r _ _ st _ <<<"$(box 36)"     # its rung's SOR

start_window_manager
start_program "$program" Plant.L5K 2>"$work/err.txt"
wait_for_window
expect_caption() {
  wait_for caption_is "$1" || fail "caption is '$(caption)', not '$1' ($2)"
  echo "ok: $2: caption '$1'"
}
dialog_shows() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
answer() {
  local key=$1 title=$2 text=$3
  xdotool windowactivate --sync "$wid" 2>/dev/null
  xdotool key --clearmodifiers "$key"
  wait_for dialog_shows "$title" || fail "no dialog '$title' after $key"
  sleep 0.2
  xdotool type --delay 20 "$text"
  xdotool key Return
  wait_for eval '! dialog_shows "$title"' || fail "dialog '$title' stays open"
}
wait_for picture_origin "$out/window.png" || fail "no red rail in the picture"

# Go to the JSR's rung: it comes to the top of the picture.
answer ctrl+g "转到" "MainRoutine 3"
expect_caption "SOR" "Go to the rung of the JSR"
scroll=$((st / 20))
x=$((ox + (jl + jr) / 2))
y=$((oy + (jt + jb) / 2 - scroll * 20))
calc='//COMM "MainProgram/Calc: structured text routine of 2 lines, not shown"'
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
expect_caption "$calc" "a double click on the JSR follows the call"
xdotool key --clearmodifiers alt+Left
expect_caption "JSR Calc 0" "Alt+Left returns to the call"
xdotool click 9
expect_caption "$calc" "the mouse's forward button goes there again"
xdotool click 8
expect_caption "JSR Calc 0" "the mouse's back button returns"
xdotool key --clearmodifiers alt+Right
expect_caption "$calc" "Alt+Right goes forward"

# Find marks every hit in the picture with a light fill.
answer ctrl+f "查找" "seal"
expect_caption "//COMM Seal_In/Logic" "Find, after the selection"
shot="$out/hits.png"
import -window root "$shot"
# The first band of light fill down the picture's column `x`, at least
# eight rows high: top bottom.
fill_band() {
  convert "$1" -crop "1x389+$2+${oy}" +repage -depth 8 txt:- |
    awk -F'[,:() ]+' '$3 == 191 && $4 == 223 && $5 == 255 { on[$2] = 1 }
      END { for (y = 0; y < 389; y++) if (on[y]) { t = y; while (on[y]) y++;
        if (y - t >= 8) { print t, y - 1; exit } } }'
}
column=$((ox + 600))  # right of the remark's text
read -r top bottom <<<"$(fill_band "$shot" "$column")"
[[ -n "$top" ]] || fail "no hit is marked in the picture"
echo "ok: a hit is marked, rows $top to $bottom"

# Ctrl+wheel over the marked element: three notches up, to 150%; the
# element under the pointer is still there, drawn larger.
px=$column
py=$((oy + (top + bottom) / 2))
xdotool mousemove "$px" "$py"
xdotool keydown ctrl click 4 click 4 click 4 keyup ctrl
under_pointer_marked() {
  import -window root "$out/zoomed.png"
  [[ "$(pixel "$out/zoomed.png" "$px" "$py")" == "191,223,255" ]]
}
wait_for under_pointer_marked ||
  fail "after the zoom the pointer is off the element it was on"
read -r ztop zbottom <<<"$(convert "$out/zoomed.png" \
  -crop "1x389+${px}+${oy}" +repage -depth 8 txt:- |
  awk -F'[,:() ]+' -v y=$((py - oy)) '$3 == 191 && $4 == 223 && $5 == 255 {
      on[$2] = 1 } END { t = y; while (on[t - 1]) t--; b = y;
      while (on[b + 1]) b++; print t, b }')"
((zbottom - ztop > (bottom - top) * 13 / 10)) ||
  fail "the element was not drawn larger ($ztop-$zbottom vs $top-$bottom)"
echo "ok: Ctrl+wheel zooms, the element under the pointer stays there, larger"
xdotool key --clearmodifiers ctrl+0

# The project tree: the routine at the top of the picture is highlighted
# (MainRoutine, once Home scrolls there); a click on the row below it, Calc,
# goes to that routine.
xdotool key --clearmodifiers Home
sleep 0.5
import -window root "$out/tree.png"
tree_x=$((X + 120))
read -r band_top band_bottom <<<"$(convert "$out/tree.png" \
  -crop "1x$((oy - Y + 200))+${tree_x}+${Y}" +repage -depth 8 txt:- |
  awk -F'[,:() ]+' '/^0,/ {if ($3 < 120 && $5 > 150) {if (!t) t = $2; b = $2}}
    END {print t, b}')"
[[ -n "$band_top" ]] || fail "no routine is highlighted in the tree"
row=$((band_bottom - band_top + 1))
xdotool mousemove "$tree_x" $((Y + band_bottom + row / 2 + 1)) click 1
expect_caption "$calc" "a click in the project tree goes to the routine"
close_window
echo "ok: closed"

# In English, by --lang en: the Find dialog is "Find".
start_program "$program" --lang en Plant.L5K 2>"$work/err.txt"
wait_for_window
answer ctrl+f "Find" "motor"
expect_caption '//LINE "Motor start/stop"' "Find, in English"
close_window
echo "ok: all navigation commands"
