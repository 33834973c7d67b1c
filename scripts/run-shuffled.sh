#!/usr/bin/env bash
# Runs every test of a build once more, each program (or each part of one)
# with its tests in a random order, so that no test leans on what an earlier
# one left behind. The order comes from one seed for the whole run, which a
# failure names with the command that repeats it.
# Usage: run-shuffled.sh BUILD_FOLDER [ctest options]
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
shift
seed=$((RANDOM % 99999 + 1))
echo "Shuffled run, seed $seed"
export GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$seed
if ! ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -L gtest "$@"; then
  echo "FAILED shuffled: repeat a failing test with" >&2
  echo "  GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$seed ctest --test-dir $build -R '^<test>\$'" >&2
  exit 1
fi
