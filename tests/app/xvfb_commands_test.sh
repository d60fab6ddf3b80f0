#!/bin/bash
# Uses the viewing commands of ladderview in a real X server as a person
# would, by their keys: Find and Find next, Go to, Open (a file that opens,
# then one that cannot be read), and Print through the print dialog to a PDF
# whose pages and text are read back. Dialogs are answered by typing.
#
# usage: xvfb_commands_test.sh PROGRAM OUTPUT_DIR
# Exits 77 (skipped) when a tool it needs is not installed.
set -uo pipefail

program=$1
out=$2

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
require_tools xvfb-run xdotool xwininfo import convert wmctrl openbox pdfinfo \
  pdftotext
enter_x_server "$@"

clear_output "$out"
# The print dialog offers a PDF in the home folder.
export HOME="$work"

# Sixty rungs: rung k reads In<k> and drives Out<k>.
{
  echo "//COMM Long"
  for k in $(seq 0 59); do printf 'SOR\nXIC In%d\nOTE Out%d\nEOR\n' "$k" "$k"; done
  echo "END"
} >"$work/temp.txt"
printf 'SOR\nXIC Pump_On\nOTE Pump\nEOR\nEND\n' >"$work/other.txt"
printf '<?xml version="1.0"?>\n<RSLogix5000Content><Controller' \
  >"$work/broken.L5X"

start_window_manager
start_program "$program"
wait_for_window
expect_caption() {
  wait_for caption_is "$1" || fail "caption is '$(caption)', not '$1' ($2)"
  echo "ok: $2: caption '$1'"
}
dialog_shows() {
  xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}
# Presses `key` in the main window, waits for the dialog titled `title`,
# types `text` into it and presses Return.
answer() {
  local key=$1 title=$2 text=$3
  xdotool windowactivate --sync "$wid" 2>/dev/null
  xdotool key --clearmodifiers "$key"
  wait_for dialog_shows "$title" || fail "no dialog '$title' after $key"
  sleep 0.2
  [[ -n "$text" ]] && xdotool type --delay 20 "$text"
  xdotool key Return
  wait_for eval '! dialog_shows "$title"' || fail "dialog '$title' stays open"
}

wait_for picture_origin "$out/window.png" || fail "no red rail in the window"

# Find "out5": Out5 first, then Find next (F3) goes on to Out50, far below
# the first screen, which the picture scrolls to.
answer ctrl+f "查找" "out5"
expect_caption "OTE Out5" "Find"
xdotool key F3
expect_caption "OTE Out50" "Find next"
found="$out/found.png"
# The element mark (blue in exclusive-or on white: yellow) is in view.
marked() {
  import -window root "$found"
  local yellow
  yellow=$(convert "$found" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
    -depth 8 txt:- | grep -c '#FFFF00')
  ((yellow > 100))
}
wait_for marked || fail "the found coil is not marked in the picture"
echo "ok: the found coil is marked in view"

# Go to rung 7: its strip is marked at the picture's top (pink in
# exclusive-or on white: 0,128,0).
answer ctrl+g "转到" "7"
expect_caption "SOR" "Go to"
goto="$out/goto.png"
rung_marked() {
  import -window root "$goto"
  [[ "$(pixel "$goto" $((ox + 5)) $((oy + 25)))" == "0,128,0" ]]
}
wait_for rung_marked || fail "rung 7 is not marked at the picture's top"
echo "ok: rung 7 marked at the top"

# Open another listing through the file dialog, which opens in the shown
# file's folder.
answer ctrl+o "打开" "other.txt"
expect_caption "PLC IDE" "Open"
answer ctrl+f "查找" "pump"
expect_caption "XIC Pump_On" "the opened listing is shown"

# An export that cannot be read: the error box, and the diagram stays.
answer ctrl+o "打开" "broken.L5X"
wait_for dialog_shows "Rungwise V$RUNGWISE_VERSION" || fail "no error box for broken.L5X"
echo "ok: error box for a file that cannot be read"
xdotool key Return
wait_for eval '! dialog_shows "Rungwise V$RUNGWISE_VERSION"' || fail "the error box stays"
# Find next goes on in the listing still shown: its coil Pump.
xdotool key F3
expect_caption "OTE Pump" "the diagram stays after the failed open"

# Print: the print dialog prints to a PDF file; its page and text are read.
answer ctrl+p "Print" ""
pdf="$work/other.pdf"
wait_for test -s "$pdf" || fail "no PDF printed at $pdf"
sleep 0.5
cp "$pdf" "$out/printed.pdf"
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
((pages == 1)) || fail "printed $pages pages, not 1"
text=$(pdftotext "$pdf" -)
for word in "other.txt" "Page 1 of 1" "Pump_On" "00000"; do
  grep -qF "$word" <<<"$text" || fail "the printed page lacks '$word'"
done
echo "ok: printed one page with its header and the rung's text"

close_window
echo "ok: closed, exit status 0"
