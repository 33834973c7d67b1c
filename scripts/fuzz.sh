#!/usr/bin/env bash
# Exploratory fuzzing, to run when a reader of outside input changes:
#   scripts/fuzz.sh SECONDS [READER ...]
# builds the fuzz targets under AddressSanitizer and UBSan into build/asan (as
# scripts/test.sh does) and fuzzes each target named (every one without
# names) for SECONDS, one after the other. What a target finds is kept in
# build/asan/tests/fuzz/<reader>/: new inputs in corpus/ (kept from run to
# run), an input that fails as crash-*, leak-*, timeout-* or oom-*. Fix the
# fault, then keep the input as tests/fuzz/regressions/<reader>/<name>, which
# the test command's fuzz step runs every time.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [READER ...]" >&2
  exit 2
fi
seconds=$1
shift
export LIBGL_ALWAYS_SOFTWARE=1 MESA_SHADER_CACHE_DISABLE=true
# Message boxes of refused files are printed and answered at once.
export TYN_HEADLESS=1

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_TESTS=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORVANE_SANITIZE=address,undefined -DORVANE_FUZZ=ON >/dev/null
readers=("$@")
if [ ${#readers[@]} -eq 0 ]; then
  for file in tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$file" .cpp)
    readers+=("${name%_fuzz}")
  done
fi
targets=()
for reader in "${readers[@]}"; do targets+=("${reader}_fuzz"); done
cmake --build build/asan -j "$(nproc)" --target "${targets[@]}"

failed=()
for reader in "${readers[@]}"; do
  work=build/asan/tests/fuzz/$reader
  mkdir -p "$work/corpus"
  corpora=("$work/corpus")
  for folder in "tests/fuzz/corpus/$reader" "tests/fuzz/regressions/$reader"; do
    [ -d "$folder" ] && corpora+=("$folder")
  done
  echo "== ${reader}_fuzz for $seconds s"
  if ! "build/asan/tests/fuzz/${reader}_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/" "${corpora[@]}"; then
    failed+=("$reader")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo
  echo "Found failing inputs for: ${failed[*]}"
  for reader in "${failed[@]}"; do
    ls build/asan/tests/fuzz/"$reader"/{crash,leak,timeout,oom}-* 2>/dev/null || true
  done
  echo "Fix each fault, then keep its input in tests/fuzz/regressions/<reader>/."
  exit 1
fi
echo "No failing input found."
