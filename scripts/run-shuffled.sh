#!/usr/bin/env bash
# Runs every test program of a build once as a whole, its tests in a random
# order (a failure names the seed that repeats it), so that no test leans
# on what an earlier one left behind. Usage: run-shuffled.sh BUILD_FOLDER
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT

run_one() {
  local program="$1" log="$2" name seed
  name=$(basename "$program")
  seed=$((RANDOM % 99999 + 1))
  # SDL turns SIGTERM into a quit event, so a program that hangs is killed;
  # the limit is for hangs: a program that starts the whole game several
  # times takes minutes on a busy machine.
  if ! timeout -s KILL 1800 "$program" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1 >"$log/$name" 2>&1; then
    # One write, so that the reports of programs run side by side stay whole.
    printf 'FAILED shuffled: %s --gtest_shuffle --gtest_random_seed=%s\n%s\n' "$name" "$seed" \
      "$(tail -n 30 "$log/$name")" >&2
    return 1
  fi
}
export -f run_one

find tests -name '*_test.cpp' -printf '%f\n' | sed "s#\.cpp\$##; s#^#$build/tests/#" |
  xargs -P "$(nproc)" -I{} bash -c 'run_one "$@"' _ {} "$log"
