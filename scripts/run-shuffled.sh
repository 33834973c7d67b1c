#!/usr/bin/env bash
# Runs every test program of a build once more, each as a whole with its
# tests shuffled across all its files, so that no test leans on what an
# earlier one left behind, whichever file it is in. The order comes from one
# seed for the whole run, which a failure names with the command that
# repeats it. The programs are those of CTest's tests labelled gtest, run
# side by side, one a core.
# Usage: run-shuffled.sh BUILD_FOLDER
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
seed=${ORVANE_SHUFFLE_SEED:-$((RANDOM % 99999 + 1))}
logs="$build/shuffled"
rm -rf "$logs"
mkdir -p "$logs"
echo "Shuffled run, seed $seed"

# Each program once (its folder, then its path), the longest first.
ctest --test-dir "$build" --show-only=json-v1 -L gtest | python3 -c '
import json, os, sys
seen = []
for test in json.load(sys.stdin)["tests"]:
    program = test["command"][0]
    if program not in seen:
        seen.append(program)
first = ("game_play_tests", "game_tests", "tools_tests", "render_tests")
seen.sort(key=lambda p: first.index(os.path.basename(p)) if os.path.basename(p) in first else len(first))
for program in seen:
    print(os.path.dirname(program), program)
' >"$logs/programs"

run_one() { # folder, program, seed, logs
  local name status=0
  name=$(basename "$2")
  (cd "$1" && timeout 3600 "$2" --gtest_shuffle --gtest_random_seed="$3") >"$4/$name.log" 2>&1 || status=$?
  echo "$status $name" >>"$4/results"
  if [ "$status" -ne 0 ]; then echo "FAILED shuffled: $name (status $status)"; else echo "passed shuffled: $name"; fi
}
export -f run_one
xargs -P "$(nproc)" -L 1 bash -c 'run_one "$0" "$1" '"$seed"' '"$logs" <"$logs/programs"

failed=$(awk '$1 != 0 { print $2 }' "$logs/results" | tr "\n" " ")
if [ -n "$failed" ]; then
  for name in $failed; do
    echo
    echo "=== $name, shuffled with seed $seed: its failures"
    grep -E '^\[  FAILED  \]|Failure$' "$logs/$name.log" | head -n 40 || true
  done
  echo >&2
  echo "FAILED shuffled: repeat a program's order with" >&2
  while read -r folder program; do
    case " $failed " in *" $(basename "$program") "*)
      echo "  (cd $folder && $program --gtest_shuffle --gtest_random_seed=$seed)" >&2 ;;
    esac
  done <"$logs/programs"
  exit 1
fi
echo "All $(wc -l <"$logs/programs") programs passed shuffled (seed $seed)"
