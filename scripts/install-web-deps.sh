#!/usr/bin/env bash
# Installs what the web version needs beside the desktop build's packages, only when some are
# missing: Debian's emscripten (with the nodejs modules it runs on, acorn among them, found
# through NODE_PATH=/usr/share/nodejs, which the web preset sets) and Debian's chromium for the
# browser check in tests/web (its node modules come from npm there).
set -euo pipefail

packages=(emscripten node-acorn chromium)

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
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
fi
if ! { $sudo apt-get update -qq &&
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"; }; then
  echo "Package installation failed. Check the network and apt sources, then run:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
