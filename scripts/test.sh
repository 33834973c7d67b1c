#!/usr/bin/env bash
# Installs what is needed, checks the formatting, then builds and runs every
# test in these steps:
#   tests  the suite, built with the system compiler           build/tests
#          (then every test once more, its program's tests shuffled)
#   asan   the suite under AddressSanitizer and UBSan (clang)  build/asan
#   fuzz   every fuzz target for a short fixed time, from the asan build
#   tsan   the thread tests under ThreadSanitizer (clang)      build/tsan
#   windows  the Windows programs (mingw-w64), tested under Wine  build/windows
# The steps' builds take their turns, one at a time with every core, in the
# order tests, windows, asan, tsan; each step's tests run as soon as its build
# is done, beside the builds that follow. Tests that open a window run on
# Mesa's software OpenGL, under one Xvfb server (a 1280 x 800, 24-bit screen)
# when no display is set. Each step writes build/logs/<step>.log; the summary
# at the end names the steps that failed and shows the end of their logs.
# Arguments go to the suite's ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh

cores=$(nproc)
logs=build/logs
mkdir -p "$logs"
rm -f "$logs"/*.status "$logs"/*.built
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's shader cache would be written into the user's own cache folder (it
# takes no notice of the tests' HOME), by a thread that is still stopping
# while LeakSanitizer looks through the threads at exit.
export MESA_SHADER_CACHE_DISABLE=true
# Mesa's software renderer draws in the calling thread: its worker threads'
# meetings cost more than they give on the tests' small frames, with several
# tests at once on every core.
export LP_NUM_THREADS=0
exec 5>&1 # the steps report their progress here, while their output goes to their logs
started=$SECONDS

xvfb_pid=""
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap stop_xvfb EXIT
if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display number itself and writes it once it is ready.
  # With -noreset it keeps running as it is when its last client leaves:
  # a server that resets then drops the connections it has not finished
  # setting up, and the tests connect and leave side by side.
  : >"$logs/xvfb.display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$logs/xvfb.display" >"$logs/xvfb.log" 2>&1 5>&- &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$logs/xvfb.display" ] && break
    sleep 0.1
  done
  if [ ! -s "$logs/xvfb.display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$logs/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$(head -n 1 "$logs/xvfb.display")"
fi

configure() { # build folder, then cmake options
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_TESTS=ON "$@"
}
clang_options=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

# The leak checker takes a thread's dynamic TLS block that starts 16 bytes
# into a page for one of an old C library, and reads its size from the bytes
# before it: with Mesa's LLVM loaded late by the software GL driver, some
# test programs crashed it at exit, depending only on where the block fell.
# Loaded at start, LLVM's TLS is static, which the checker reads right.
mesa_llvm() {
  local driver
  for driver in /usr/lib/*/dri/swrast_dri.so; do
    [ -e "$driver" ] && ldd "$driver" | awk '/libLLVM/ { print $3; exit }'
  done
}

# The builds take their turns in this order; a step waits for the build
# before its own to end (well or not) before it starts its own build.
build_order=(tests windows asan tsan)
build_turn() { # step name, then the build command
  local name=$1 previous=""
  shift
  for step in "${build_order[@]}"; do
    [ "$step" = "$name" ] && break
    previous=$step
  done
  if [ -n "$previous" ]; then
    while [ ! -e "$logs/$previous.built" ]; do sleep 2; done
  fi
  local status=0
  "$@" || status=$?
  touch "$logs/$name.built"
  return "$status"
}

build_tests() {
  configure build/tests
  cmake --build build/tests -j "$cores"
}
step_tests() {
  build_turn tests build_tests
  ctest --test-dir build/tests --output-on-failure -j "$cores" "$@"
  scripts/run-shuffled.sh build/tests
}

# The sanitizer build serves both the suite and the fuzz targets; once it is
# built, the fuzz runs start beside the suite.
build_asan() {
  configure build/asan "${clang_options[@]}" -DORVANE_SANITIZE=address,undefined -DORVANE_FUZZ=ON \
    -DORVANE_BENCH=OFF
  cmake --build build/asan -j "$cores"
}
step_asan() {
  build_turn asan build_asan
  run_step fuzz step_fuzz &
  local fuzz=$! status=0
  LD_PRELOAD=$(mesa_llvm) ctest --test-dir build/asan --output-on-failure -j "$cores" -LE fuzz || status=$?
  wait "$fuzz"
  return "$status"
}

step_fuzz() {
  ctest --test-dir build/asan/tests/fuzz --output-on-failure -j "$cores"
}

# The Windows step takes the suite's resource pack, which its build made.
step_windows() {
  ORVANE_HOST_PACK=$PWD/build/tests/rp.pck ORVANE_BUILD_AFTER=$logs/tests.built ORVANE_BUILT=$logs/windows.built \
    scripts/test-windows.sh
}

build_tsan() {
  configure build/tsan "${clang_options[@]}" -DORVANE_SANITIZE=thread -DORVANE_BENCH=OFF
  cmake --build build/tsan -j "$cores" --target thread_tests
}
step_tsan() {
  build_turn tsan build_tsan
  ctest --test-dir build/tsan --output-on-failure -j "$cores" -L threads
}

# Runs a step with its output in its log, stopping it at its first failing
# command, and notes how it ended and how long it took.
run_step() { # name, function, arguments
  local name=$1 start=$SECONDS status
  shift
  echo "[$name] started" >&5
  set +e
  (
    set -e
    "$@"
  ) >"$logs/$name.log" 2>&1
  status=$?
  set -e
  echo "$status $((SECONDS - start))" >"$logs/$name.status"
  if [ "$status" -eq 0 ]; then echo "[$name] passed" >&5; else echo "[$name] FAILED" >&5; fi
}

steps=(tests asan fuzz tsan windows)
pids=()
run_step tests step_tests "$@" &
pids+=($!)
run_step asan step_asan &
pids+=($!)
run_step tsan step_tsan &
pids+=($!)
run_step windows step_windows &
pids+=($!)
wait "${pids[@]}"

echo
echo "Summary:"
failed=()
passed_tests=0
failed_tests=0
for name in "${steps[@]}"; do
  status="not run" seconds=0
  if [ -f "$logs/$name.status" ]; then read -r status seconds <"$logs/$name.status"; fi
  counts=$(grep -E "^[0-9]+% tests passed" "$logs/$name.log" 2>/dev/null | tail -n 1 || true)
  # A step that ran no tests says why on its last line.
  [ -n "$counts" ] || counts=$(tail -n 1 "$logs/$name.log" 2>/dev/null || true)
  if [[ $counts =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    failed_tests=$((failed_tests + BASH_REMATCH[1]))
    passed_tests=$((passed_tests + BASH_REMATCH[2] - BASH_REMATCH[1]))
  fi
  if [ "$status" = 0 ]; then
    result=passed
  else
    result=FAILED
    failed+=("$name")
  fi
  printf '  %-7s %-7s %5s s  %s\n' "$name" "$result" "$seconds" "${counts:-no output}"
done
for name in "${failed[@]}"; do
  echo
  echo "=== $name: the end of $logs/$name.log"
  tail -n 80 "$logs/$name.log" 2>/dev/null || true
done
# The first failures' own lines last, where a short excerpt of the output
# (a CI page's end) still shows them.
for name in "${failed[@]}"; do
  echo
  echo "=== $name: its first failures"
  grep -E -A3 ": Failure$|: error: |Exception thrown|terminate called|Segmentation fault|\*\*\*Exception" \
    "$logs/$name.log" 2>/dev/null | head -n 16 || true
done
echo
echo "Wall time: $((SECONDS - started)) s on $cores cores"
echo "total: $passed_tests passed, $failed_tests failed"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed steps: ${failed[*]}"
  exit 1
fi
