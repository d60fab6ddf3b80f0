#!/usr/bin/env bash
# The command line of a window program: --help prints the usage on standard
# output and ends with 0, with or without a display, and opens no window;
# ladderview-basic, which does not compare, says so on standard error when
# given --compare, and shows FILE.
#
# Usage: arguments_test.sh PROGRAM
set -uo pipefail
program=$1
name=$(basename "$program")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
printf 'SOR\nXIC I0.0\nOTE Q0.0\nEOR\nEND\n' >temp.txt

failed=0
fail() {
  echo "FAIL $*"
  failed=1
}

for flag in --help -h; do
  for platform in none offscreen; do
    if [[ $platform == none ]]; then
      env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        timeout 30 "$program" "$flag" >out.txt 2>err.txt
    else
      QT_QPA_PLATFORM=offscreen timeout 30 "$program" "$flag" >out.txt 2>err.txt
    fi
    code=$?
    what="$flag ($platform)"
    ((code == 0)) || fail "$what: exit code $code, expected 0"
    head -1 out.txt | grep -q "^Usage: .*$name \[options\] \[FILE\]$" ||
      fail "$what: the usage does not start standard output: $(head -1 out.txt)"
    grep -q -- "--compare <NEW>" out.txt || fail "$what: --compare not told"
    [[ -s err.txt ]] && fail "$what: standard error is $(cat err.txt)"
  done
done

if [[ $name == ladderview-basic ]]; then
  # The window opens on FILE; the line comes before it.
  QT_QPA_PLATFORM=offscreen timeout 5 "$program" temp.txt --compare new.txt \
    >out.txt 2>err.txt
  expected="$name: does not compare; new.txt not opened (ladderview --compare compares)"
  grep -qxF "$expected" err.txt ||
    fail "--compare: standard error lacks '$expected': $(cat err.txt)"
fi
((failed == 0)) && echo "ok: $name's command line"
exit $failed
