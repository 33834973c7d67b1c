#!/usr/bin/env bash
# Installs what is needed, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF
cmake --build build/release --target Orvane
if [ -z "${DISPLAY:-}" ]; then
  echo "Orvane needs a display: run this from a desktop session (DISPLAY is not set)." >&2
  exit 1
fi
cd build/release
exec ./Orvane
