#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need.
# Idempotent: installs only what is missing. Works as root or through sudo.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  # the English translation, built from its Linguist file
  qt6-l10n-tools qt6-tools-dev
  libgl-dev libgtest-dev googletest libbenchmark-dev
  # fonts the picture maps its faces to
  fontconfig fonts-liberation fonts-arphic-uming fonts-wqy-zenhei
  # tests in a real X window, sanitizers and fuzzing
  xvfb xauth xdotool x11-utils imagemagick strace wmctrl openbox
  # reading the PDFs the tool writes
  poppler-utils
  clang libclang-rt-14-dev
  # the README's version-control lines, run in a repository of their own
  git procps
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
# Node and npm validate the SARIF logs the check writes (npm packages, see
# below); a Node of another source that brings its own npm does as well.
command -v npm >/dev/null || missing+=(nodejs npm)
if [[ ${#missing[@]} -gt 0 ]]; then
  sudo=()
  if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The npm packages the tests use, into a folder of the build (the tests
# install them there themselves when it is missing).
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/test-tools.sh" "$root/build/npm"
