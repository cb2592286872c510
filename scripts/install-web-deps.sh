#!/usr/bin/env bash
# Installs what the web version needs beside the desktop build's packages, only when some are
# missing (see scripts/install-deps.sh --web).
set -euo pipefail
exec bash "$(dirname "$0")/install-deps.sh" --web
