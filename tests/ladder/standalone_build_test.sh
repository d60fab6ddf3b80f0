#!/bin/bash
# The core (ladder/) configures and builds as a project of its own, with Qt
# and GoogleTest out of reach of CMake: no Qt or GoogleTest path may reach
# its build, and without GoogleTest the tests are left out, not an error.
# With --with-tests it then builds the core's tests against the installed
# GoogleTest and runs them, still without Qt.
#   tests/ladder/standalone_build_test.sh SOURCE_DIR [--with-tests]
set -euo pipefail
source_dir=$(cd "${1:?usage: $0 SOURCE_DIR [--with-tests]}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "standalone_build_test: $*" >&2
  exit 1
}

cmake -S "$source_dir/ladder" -B "$work/bare" -G Ninja --no-warn-unused-cli \
  -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure"; }
grep -q "GoogleTest not found" "$work/configure.log" ||
  fail "the tests were not left out without GoogleTest"
cmake --build "$work/bare" -j 2 >"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; fail "build"; }
[[ -f "$work/bare/libladder.a" ]] || fail "no libladder.a"
if grep -Eiq 'qt6|gtest' "$work/bare/build.ninja"; then
  fail "the bare build reaches Qt or GoogleTest"
fi

if [[ ${2:-} == --with-tests ]]; then
  cmake -S "$source_dir/ladder" -B "$work/tested" -G Ninja --no-warn-unused-cli \
    -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON >/dev/null
  cmake --build "$work/tested" -j 2
  if grep -iq 'qt6' "$work/tested/build.ninja"; then
    fail "the tested build reaches Qt"
  fi
  (cd "$work/tested" && ctest --output-on-failure)
fi
echo "ladder/ builds on its own"
