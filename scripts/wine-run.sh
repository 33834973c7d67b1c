#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest: scripts/wine-run.sh WINE
# PROGRAM [ARGUMENTS...]. Its output goes through a file, so that a process
# of Wine's that the program started and that outlives it holds the file,
# not CTest's pipe: CTest would wait for that pipe until the test's time
# limit.
set -u
wine=$1
shift
out=$(mktemp)
"$wine" "$@" >"$out" 2>&1 </dev/null
status=$?
cat "$out"
rm -f "$out"
exit $status
