#!/bin/bash
# Runs a ladder viewer in a real X server under a window manager and uses it
# as a person would: the example diagram is drawn, a click on its first
# contact selects it, the File menu opens, and the close box ends the
# program. Screenshots are left in the output folder for a look.
#
# usage: xvfb_smoke_test.sh PROGRAM LISTING OUTPUT_DIR CAPTION_AFTER_CLICK [SHIFT [LEFT]]
# Without SHIFT the listing is the folder's temp.txt, as the program reads it
# when started without arguments. With SHIFT it keeps its own name and is
# named on the command line (a listing or an export), and the example rung
# lies SHIFT pixels lower in its picture (SHIFT "" for none). LEFT is how
# far right of the window's edge the picture starts (2 unless given: a
# project tree beside it moves it right).
# Exits 77 (skipped) when a tool it needs is not installed.
set -uo pipefail

program=$1
listing=$2
out=$3
caption_after_click=$4
shift_y=${5:-}
picture_left=${6:-2}

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
require_tools xvfb-run xdotool xwininfo import convert compare wmctrl openbox \
  strace
enter_x_server "$@"

expect_pixel() {  # shot x y expected what
  local got
  got=$(pixel "$1" "$2" "$3")
  [[ "$got" == "$4" ]] || fail "$5 at $2,$3 is $got, not $4"
  echo "ok: $5 ($4)"
}

clear_output "$out"
arguments=()
if [[ -n "$shift_y" ]]; then
  cp "$listing" "$work/$(basename "$listing")"
  arguments=("$(basename "$listing")")
else
  cp "$listing" "$work/temp.txt"
  shift_y=0
fi

start_window_manager

# Every call that could write or create a file is traced: the viewer
# writes nothing.
trace="$out/files.trace"
start_program strace -f -qq -o "$trace" \
  -e trace=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,link,linkat,symlink,symlinkat,unlink,unlinkat,truncate,ftruncate \
  "$program" "${arguments[@]}"
wait_for_window
echo "ok: window $wid titled PLC IDE"
# The picture lies below menu bar and tool bar, inside a 2-pixel border.
shot="$out/window.png"
wait_for picture_origin "$shot" || fail "no red rail in the window"
echo "client area ${WIDTH}x${HEIGHT} at $X,$Y"
menu_bar=$((oy - Y - 29 - 2))
echo "picture at $((ox - X)),$((oy - Y)) in the window; menu bar $menu_bar high"
((ox - X == picture_left)) || fail "picture starts $((ox - X)) pixels right of the window edge"
((menu_bar >= 15 && menu_bar <= 40)) || fail "menu bar of $menu_bar pixels"

expect_pixel "$shot" $((ox + 50)) $((oy + 300)) "255,0,0" "left rail"
# The example rung's first contact, lower by the lines above it.
cy=$((oy + shift_y))
expect_pixel "$shot" $((ox + 120)) $((cy + 50)) "0,0,0" "wire to the first contact"
expect_pixel "$shot" $((ox + 150)) $((cy + 50)) "0,0,0" "first contact's left bar"
expect_pixel "$shot" $((ox + 165)) $((cy + 45)) "0,0,0" "first contact's right bar"
expect_pixel "$shot" $((ox + 157)) $((cy + 50)) "255,255,255" "inside the contact"

xdotool mousemove $((ox + 150)) $((cy + 50)) click 1
if [[ "$caption_after_click" != "PLC IDE" ]]; then
  wait_for caption_is "$caption_after_click" ||
    fail "caption is '$(caption)' after the click"
fi
selected="$out/selected.png"
marked() {
  import -window root "$selected"
  [[ "$(pixel "$selected" $((ox + 140)) $((cy + 30)))" == "255,255,0" ]]
}
wait_for marked || fail "no element mark after the click"
echo "ok: element mark"
caption_is "$caption_after_click" ||
  fail "caption is '$(caption)' after the click"
echo "ok: caption '$caption_after_click'"

# The File menu drops down over the tool bar.
xdotool mousemove $((X + 20)) $((Y + menu_bar / 2)) click 1
menu="$out/file-menu.png"
menu_open() {
  import -window root "$menu"
  local region="150x150+${X}+$((Y + menu_bar))" changed
  convert "$selected" -crop "$region" +repage "$work/before.png"
  convert "$menu" -crop "$region" +repage "$work/after.png"
  changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)
  [[ "$changed" =~ ^[0-9]+$ ]] && ((changed > 1000))
}
wait_for menu_open || fail "the File menu did not open"
echo "ok: File menu open"
# Escape closes it and gives the keyboard back to the window: a plain
# letter, the Edit menu's access key, then opens nothing.
xdotool key Escape
menu_closed() { ! menu_open; }
wait_for menu_closed || fail "Escape did not close the File menu"
xdotool key e
sleep 0.5
menu_closed || fail "a plain letter after Escape opened a menu"
echo "ok: Escape gives the keyboard back to the window"
# Alt alone hands the menu bar the keyboard with no menu open; Escape there
# gives it back too.
xdotool key alt
sleep 0.3
xdotool key Escape
sleep 0.3
xdotool key e
sleep 0.5
menu_closed || fail "a plain letter after Alt and Escape opened a menu"
echo "ok: Escape after Alt alone gives the keyboard back to the window"

# The close box: the window manager asks the program to close.
close_window
echo "ok: closed, exit status 0"

# Calls that succeeded in writing, creating, moving or removing a file;
# /dev/null aside. A failed attempt (= -1) writes nothing.
written=$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(|mkdir|rename|link\(|linkat|symlink|unlink|truncate' "$trace" |
  grep -v '= -1 ' | grep -v '"/dev/null"' || true)
[[ -z "$written" ]] || fail "the program wrote files:
$written"
echo "ok: no file written"

# W1, not a pass or fail: the time from starting the program to its first
# picture on the screen, for a listing of a million lines and of a hundred,
# the median of three starts each. The program tells when it painted first.
rung=$'SOR\nXIC I0.0\nBST\nXIO I0.1\nNXB\nXIC M0.2\nBND\nTON T1 100\nOTE Q0.0\nEOR'
write_listing() {  # lines file
  awk -v lines="$1" -v rung="$rung" 'BEGIN {
    n = split(rung, part, "\n")
    for (i = 0; i < lines; i++) print part[i % n + 1]
    print "END" }' >"$2"
}
first_paint_ms() {  # folder
  local start painted pid
  start=$(date +%s%N)
  (cd "$1" && RUNGWISE_FIRST_PAINT=1 exec "$program" 2>"$1/stderr") &
  pid=$!
  painted() { grep -q "first paint at" "$1/stderr" 2>/dev/null; }
  wait_for painted "$1" || { kill "$pid"; return 1; }
  painted=$(awk '/first paint at/ {print $4; exit}' "$1/stderr")
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo $(((painted - start / 1000) / 1000))
}
median_ms() {  # lines
  local folder="$work/w1-$1" times
  mkdir -p "$folder"
  write_listing "$1" "$folder/temp.txt"
  times=$(for _ in 1 2 3; do first_paint_ms "$folder"; done | sort -n)
  echo "$times" | sed -n 2p
}
long_ms=$(median_ms 1000000) || fail "no first paint of a million lines"
short_ms=$(median_ms 100) || fail "no first paint of a hundred lines"
echo "W1 start to first paint: 1000000 lines ${long_ms} ms, 100 lines ${short_ms} ms, ratio $(awk -v a="$long_ms" -v b="$short_ms" 'BEGIN {printf "%.2f", a / b}')"
# One window shows one file: ladderview names the files it does not open.
if [[ "$(basename "$program")" == ladderview ]]; then
  folder="$work/two-files"
  mkdir -p "$folder"
  write_listing 10 "$folder/a.txt"
  write_listing 10 "$folder/b.txt"
  (cd "$folder" && RUNGWISE_FIRST_PAINT=1 exec "$program" a.txt b.txt \
    2>"$folder/stderr") &
  pid=$!
  painted() { grep -q "first paint at" "$folder/stderr" 2>/dev/null; }
  wait_for painted || { kill "$pid"; fail "no first paint of a.txt"; }
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  grep -qx "ladderview: shows one file; b.txt not opened" "$folder/stderr" ||
    fail "the second file went unsaid: $(cat "$folder/stderr")"
  echo "ok: the second file is named as not opened"
fi
echo "screenshots in $out"
