# Shared by the tests that drive a window program in a real X server under a
# window manager. A test sources this file, names its tools with
# require_tools, calls enter_x_server "$@" and then starts the window manager
# and the program:
#
#   source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
#   require_tools xvfb-run xdotool wmctrl openbox
#   enter_x_server "$@"
#   start_window_manager
#   start_program "$program"
#   wait_for_window
#   ...
#   close_window
#
# Globals it keeps: work (a scratch folder removed at exit), wm and app (the
# window manager's and the program's process, killed at exit if still
# running), wid (the program's window).

# Exits 77 (skipped) when one of the tools is not installed.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed"
      # The setup installs every tool: in CI a missing one is a failure.
      [[ -n "${CI:-}" ]] && exit 1
      exit 77
    fi
  done
}

# Runs the calling script again inside a fresh X server; inside it, prepares
# the scratch folder and the environment of a desktop session.
enter_x_server() {
  if [[ -z "${RUNGWISE_INSIDE_X:-}" ]]; then
    exec env RUNGWISE_INSIDE_X=1 xvfb-run -a -s "-screen 0 1024x768x24" \
      "$0" "$@"
  fi
  export QT_QPA_PLATFORM=xcb
  work=$(mktemp -d)
  app=""
  wm=""
  trap cleanup EXIT
  # A desktop session has its runtime folder; without one Qt would make it.
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
}

cleanup() {
  [[ -n "$app" ]] && kill "$app" 2>/dev/null
  [[ -n "$wm" ]] && kill "$wm" 2>/dev/null
  rm -rf "$work"
}

# Where a failure happened, put after "FAIL"; a test may redefine it.
fail_where() { :; }

# Ends the test as failed, with the program's standard error where a test
# kept it in $work/err.txt.
fail() {
  echo "FAIL$(fail_where): $*"
  [[ -s "$work/err.txt" ]] && cat "$work/err.txt"
  exit 1
}

# Waits up to wait_seconds (ten unless a test sets it) for a command to
# succeed: a loaded machine is slow.
wait_for() {
  for _ in $(seq $((${wait_seconds:-10} * 20))); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# A fresh output folder for screenshots and printed files.
clear_output() {
  mkdir -p "$1"
  rm -f "$1"/*.png "$1"/*.pdf
}

start_window_manager() {
  # On a machine loaded by the rest of the suite the window manager can be
  # slow to come up, or give up: it is given time, and two more tries.
  local attempt
  for attempt in 1 2 3; do
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    wait_seconds=20 wait_for wmctrl -m >/dev/null 2>&1 && return 0
    kill "$wm" 2>/dev/null
    wm=""
  done
  fail "the window manager did not start"
}

# Starts a command (the program, or a tracer running it) in the scratch
# folder, where the program finds its temp.txt.
start_program() {
  (cd "$work" && exec "$@") &
  app=$!
}

program_running() { kill -0 "$app" 2>/dev/null; }

find_window() {
  wid=$(xdotool search --onlyvisible --name '^PLC IDE$' 2>/dev/null | head -1)
  [[ -n "$wid" ]]
}

wait_for_window() {
  wid=""
  wait_for find_window || fail "no window titled PLC IDE"
}

caption() { xdotool getwindowname "$wid"; }
caption_is() { [[ "$(caption)" == "$1" ]]; }

# One figure of the window's geometry by xwininfo's name for it; xwininfo
# counts the window manager's frame right, unlike xdotool getwindowgeometry.
geometry() {
  xwininfo -id "$wid" | awk -v key="$1" -F: '$1 ~ key {print $2 + 0}'
}

# Sets X, Y, WIDTH and HEIGHT: where the window's client area lies on the
# screen.
client_area() {
  X=$(geometry "Absolute upper-left X")
  Y=$(geometry "Absolute upper-left Y")
  WIDTH=$(geometry "Width")
  HEIGHT=$(geometry "Height")
}

# Takes a screenshot to the file given and finds the picture in it: its left
# rail is the first red column, at picture x 49, and starts at the picture's
# top. Sets the client area (above) and ox, oy, the picture's origin on the
# screen; fails while no rail is drawn.
picture_origin() {
  local shot=$1 rail_x rail_top
  client_area
  import -window root "$shot" 2>/dev/null
  rail_x=$(convert "$shot" -crop "${WIDTH}x1+${X}+$((Y + HEIGHT / 2))" \
    +repage -depth 8 txt:- | awk -F'[,:]' '/#FF0000/ {print $1; exit}')
  [[ -n "$rail_x" ]] || return 1
  rail_top=$(convert "$shot" -crop "1x${HEIGHT}+$((X + rail_x))+${Y}" \
    +repage -depth 8 txt:- | awk -F'[,:]' '/#FF0000/ {print $2; exit}')
  ox=$((X + rail_x - 49))
  oy=$((Y + rail_top))
}

# "R,G,B" of one pixel of a screenshot.
pixel() {
  convert "$1" -format \
    "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" \
    info:
}

# The close box: the window manager asks the program to close. The program
# must end with status 0 and, where its standard error was kept, report no
# leak.
close_window() {
  local status=0
  wmctrl -i -c "$wid"
  wait_for eval '! program_running' ||
    fail "the program is still running after the close box"
  wait "$app" || status=$?
  app=""
  grep -qs "LeakSanitizer" "$work/err.txt" && fail "leaks at exit"
  ((status == 0)) || fail "the program ended with status $status"
}
