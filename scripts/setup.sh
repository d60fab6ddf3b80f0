#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need.
# Idempotent: installs only what is missing. Works as root or through sudo.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libgl-dev libgtest-dev googletest libbenchmark-dev
  # fonts the picture maps its faces to
  fontconfig fonts-liberation fonts-arphic-uming fonts-wqy-zenhei
  # tests in a real X window, sanitizers and fuzzing
  xvfb xauth xdotool x11-utils imagemagick strace wmctrl openbox
  # reading the PDFs the tool writes
  poppler-utils
  clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
