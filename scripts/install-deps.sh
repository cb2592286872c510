#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing.
# Used by scripts/play, scripts/test and .ci/run (python3 runs the content generators and the
# allocation check, with the standard library only; clang-format checks the formatting).
# With --fuzz, also clang and its runtime with libFuzzer (scripts/fuzz); with --web, Debian's
# emscripten (with the nodejs modules it runs on, acorn among them, found through
# NODE_PATH=/usr/share/nodejs, which the web preset sets), vorbis-tools to encode its sounds and
# chromium for the browser test.
set -euo pipefail

packages=(
  cmake g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  nlohmann-json3-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  xvfb xauth xdotool
  python3 clang-format
)
[ "${1:-}" = "--fuzz" ] && packages+=(clang libclang-rt-14-dev)
[ "${1:-}" = "--web" ] && packages+=(emscripten node-acorn vorbis-tools chromium)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
  else
    echo "Cannot install packages: not root and no sudo. As root, run:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi
if ! { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"; }; then
  echo "Package installation failed. Check the network and apt sources, then run:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
