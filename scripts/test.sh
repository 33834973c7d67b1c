#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test. Tests that
# open a window run on Mesa's software OpenGL under Xvfb when no display is set.
# Then the Windows programs are built and, under Wine, tested.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_TESTS=ON
cmake --build build/tests
export LIBGL_ALWAYS_SOFTWARE=1
ctest_command=(ctest --test-dir build/tests --output-on-failure -j "$(nproc)" "$@")
if [ -n "${DISPLAY:-}" ]; then
  "${ctest_command[@]}"
else
  xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "${ctest_command[@]}"
fi
scripts/test-windows.sh
