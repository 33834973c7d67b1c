#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds everything and runs
# every test, then every test program once more with its tests shuffled. Tests
# that open a window run on Mesa's software OpenGL under Xvfb when no display
# is set. Then the Windows programs are built and, under Wine, tested.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
cmake -S . -B build/tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_TESTS=ON
cmake --build build/tests
export LIBGL_ALWAYS_SOFTWARE=1
with_display() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$@"
  fi
}
with_display ctest --test-dir build/tests --output-on-failure -j "$(nproc)" "$@"
with_display scripts/run-shuffled.sh build/tests
scripts/test-windows.sh
