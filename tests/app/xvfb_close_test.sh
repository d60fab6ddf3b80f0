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

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
require_tools xvfb-run xdotool wmctrl openbox
enter_x_server "$@"
# The sanitized suite runs this test while the machine is busy.
wait_seconds=30

cp "$listing" "$work/temp.txt"

start_window_manager
start_program "$program" 2>"$work/err.txt"
wait_for_window
# Let the first redraw and the platform's start-up (D-Bus among it) finish.
sleep 1
close_window
echo "ok: closed, exit status 0, no leak reported"
