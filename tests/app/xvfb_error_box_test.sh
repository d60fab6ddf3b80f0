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

for tool in xvfb-run xdotool xwininfo import convert wmctrl openbox; do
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

run=0
fail() {
  echo "FAIL in run $run: $*"
  exit 1
}

# Waits up to ten seconds for a command to succeed (a loaded machine is slow).
wait_for() {
  for _ in $(seq 200); do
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

alive() { kill -0 "$app" 2>/dev/null; }
find_box() {
  box=$(xdotool search --onlyvisible --name '^Rungwise V1.0$' 2>/dev/null |
    head -1)
  [[ -n "$box" ]]
}
no_box() { ! find_box; }
box_focused() {
  xdotool windowactivate --sync "$box" >/dev/null 2>&1
  [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$box" ]]
}
find_window() {
  wid=$(xdotool search --onlyvisible --name '^PLC IDE$' 2>/dev/null | head -1)
  [[ -n "$wid" ]]
}
# Closes the box with the Return key, as a user would.
accept_box() {
  wait_for find_box || fail "no error box ($1)"
  # Keys go to the focused window, as a keyboard's do.
  wait_for box_focused || fail "the error box did not take the focus ($1)"
  xdotool key Return
  wait_for no_box || fail "the error box did not close ($1)"
  sleep 0.2
  alive || fail "the program died after the error box ($1)"
}
# The picture shows the red left rail once drawn; it lies at picture x 49
# and starts at the picture's top, which gives the picture's origin ox, oy
# on the screen.
rails_drawn() {
  local shot="$work/shot.png" x y w h row column rail_x rail_top
  x=$(xwininfo -id "$wid" | awk -F: '/Absolute upper-left X/ {print $2 + 0}')
  y=$(xwininfo -id "$wid" | awk -F: '/Absolute upper-left Y/ {print $2 + 0}')
  w=$(xwininfo -id "$wid" | awk -F: '/Width/ {print $2 + 0}')
  h=$(xwininfo -id "$wid" | awk -F: '/Height/ {print $2 + 0}')
  import -window root "$shot" 2>/dev/null
  row=$(convert "$shot" -crop "${w}x1+${x}+$((y + h / 2))" +repage -depth 8 \
    txt:-)
  rail_x=$(awk -F'[,:]' '/#FF0000/ {print $1; exit}' <<<"$row")
  [[ -n "$rail_x" ]] || return 1
  column=$(convert "$shot" -crop "1x${h}+$((x + rail_x))+${y}" +repage \
    -depth 8 txt:-)
  rail_top=$(awk -F'[,:]' '/#FF0000/ {print $2; exit}' <<<"$column")
  ox=$((x + rail_x - 49))
  oy=$((y + rail_top))
}

for ((run = 1; run <= runs; run++)); do
  (cd "$work" && exec "$program") &
  app=$!
  accept_box "first redraw"
  wait_for find_window || fail "no window titled PLC IDE"
  wait_for rails_drawn || fail "no rails in the window"
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1
  xdotool key ctrl+n
  accept_box "New"
  xdotool windowsize "$wid" 760 520
  accept_box "resize"
  wait_for rails_drawn || fail "no rails after the resize"
  xdotool mousemove $((ox + 25)) $((oy + 50)) click 1
  accept_box "press"
  wmctrl -i -c "$wid"
  wait_for eval '! alive' || fail "still running after the close box"
  wait "$app"
  status=$?
  app=""
  ((status == 0)) || fail "the program ended with status $status"
done
echo "ok: $runs runs, each survived four error boxes and closed with 0"
