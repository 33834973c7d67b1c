#!/usr/bin/env bash
# Builds the Windows programs (Orvane.exe and the engine's tests) with
# mingw-w64 into build/windows and, where Wine is installed, runs the tests
# and a smoke run of Orvane.exe under Wine: on the display when one is set,
# else on a 1280 x 800 Xvfb screen. Arguments go to ctest.
# Installing is left to scripts/install-deps.sh.
# The test command sets ORVANE_BUILD_AFTER (a file whose coming the build
# waits for), ORVANE_BUILT (a file made once the build has ended, well or
# not) and ORVANE_HOST_PACK (the resource pack of the host's build, which the
# Windows build copies beside Orvane.exe instead of building a pack builder
# for this machine and writing its own).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/windows
# Wine keeps a Windows file name in a Linux one in the locale's character
# set: in the POSIX locale that a new login may have, a name with an accented
# letter cannot be made at all, where Windows' file names are Unicode.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then export LC_ALL=C.UTF-8; fi

wine_program()
{
  command -v wine64 || command -v wine || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || true
}

wineserver_program()
{
  command -v wineserver || { [ -x /usr/lib/wine/wineserver ] && echo /usr/lib/wine/wineserver; } || true
}

# The size of the game's window on a screen of width x height: the entry asks
# for a 1024 x 768 client area, which shrinks, with its aspect kept, to fit in
# the screen less 15 pixels across and 80 down (CreateWin,
# engine/platform/windows/run/Entry.cpp; the shipped settings keep it a
# window). Both shrinks come out exact in floating point, as in the game.
window_size()
{
  awk -v dw="$1" -v dh="$2" 'BEGIN {
    w = 1024; h = 768; maxw = dw - 15; maxh = dh - 80
    if (w / h > maxw / maxh) { if (w > maxw) { h = int(maxw / w * h); w = maxw } }
    else if (h > maxh) { w = int(maxh / h * w); h = maxh }
    printf "%dx%d\n", w, h
  }'
}

# Runs Orvane.exe until its window titled "Orvane" is up, of the size the
# screen gives it (window_size), and has run frames for a while, then presses
# Escape until it ends: the program must end with status 0. The engine's
# debugger output is kept in build/windows/smoke.log.
smoke_run()
{
  local wine=$1 log=$build/smoke.log window="" pid program status
  (cd "$build" && WINEDEBUG=-all,+debugstr exec timeout 900 "$wine" Orvane.exe) >"$log" 2>&1 &
  pid=$!
  # The window is looked for among those of the program's own process (Wine
  # gives its windows their process's ID): Linux tests on the same screen
  # open windows titled "Orvane" too.
  for _ in $(seq 1 300); do
    program=$(pgrep -P "$pid" | head -n 1 || true)
    if [ -n "$program" ]; then
      window=$(xdotool search --all --pid "$program" --name '^Orvane$' 2>/dev/null | head -n 1 || true)
    fi
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  local problem="" expected
  # shellcheck disable=SC2046 # the screen's width and height, two words
  expected=$(window_size $(xdotool getdisplaygeometry))
  if [ -z "$window" ]; then
    problem="no window titled \"Orvane\" opened"
  else
    local geometry
    geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    [ "$geometry" = "$expected" ] || problem="the window is $geometry, not $expected"
    sleep 1  # frames run
    kill -0 "$pid" 2>/dev/null || problem="Orvane.exe ended before Escape"
    # The warning screen at the start takes no input while its frames run:
    # Escape is pressed every two seconds until the program has ended.
    while [ -z "$problem" ] && kill -0 "$pid" 2>/dev/null; do
      xdotool key --window "$window" Escape 2>/dev/null || true
      sleep 2
    done
  fi
  # A run that already failed is ended at once, not left to its time limit.
  if [ -n "$problem" ]; then kill "$pid" 2>/dev/null || true; fi
  status=0
  wait "$pid" || status=$?
  if [ -z "$problem" ] && [ "$status" -ne 0 ]; then problem="Orvane.exe ended with status $status"; fi
  if [ -n "$problem" ]; then
    echo "Smoke run of Orvane.exe under Wine FAILED: $problem"
    cat "$log"
    return 1
  fi
  echo "Smoke run of Orvane.exe under Wine: window $expected \"Orvane\", ended with status 0 on Escape"
}

# The Wine runs, on the screen that the caller chose.
run_on_screen()
{
  local wine wineserver
  wine=$(wine_program)
  wineserver=$(wineserver_program)
  export WINEPREFIX=$build/wineprefix WINEDEBUG=-all
  # No Mono or Gecko: nothing here needs them, and Wine would offer to fetch
  # them. No XAudio2: Wine 8's crashes making a mastering voice where there
  # is no sound device (it reads address 0 inside XAudio2_9.dll; the engine's
  # calls are not the cause: tests/wine/xaudio2-without-device.sh shows it),
  # so the engine runs on without sound, as it does on a Windows without
  # XAudio2. A program that crashes ends at once instead of waiting in Wine's
  # debugger.
  export WINEDLLOVERRIDES="mscoree,mshtml=;xaudio2_7,xaudio2_8,xaudio2_9=;winedbg.exe="
  export LIBGL_ALWAYS_SOFTWARE=1
  # Mesa's software renderer draws in the calling thread (scripts/test.sh).
  export LP_NUM_THREADS=0
  # Under Wine, Mesa allocates from the Linux C library with its default
  # settings, which give the top of the heap back whenever a frame frees its
  # large blocks and take it again the next frame, a page fault at a time:
  # that cost five times the drawing. The thresholds are set as the
  # stand-in sets them in the Linux programs' heap (crt_heap.cpp), only
  # larger, so that no frame's blocks come and go from the system.
  export GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456:glibc.malloc.mmap_threshold=33554432
  # Run wine on each test program, and keep one server up for all of them.
  # shellcheck disable=SC2064 # the server's path is fixed now
  trap "'$wineserver' -k >/dev/null 2>&1 || true" EXIT
  "$wineserver" -p
  # Start Wine's own background processes (services, the desktop) now, away
  # from the tests: those a test started would hold its output open after
  # it ended, and programs starting together would race to make them.
  "$wine" rundll32.exe user32.dll,GetDesktopWindow >/dev/null 2>&1 </dev/null

  local status=0
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@" || status=$?
  smoke_run "$wine" || status=1
  return $status
}

if [ "${1:-}" = "--on-screen" ]; then
  shift
  run_on_screen "$@"
  exit
fi

start=$SECONDS
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "Windows step skipped: mingw-w64 (g++-mingw-w64-x86-64-posix) is not installed."
  exit 0
fi
built() {
  if [ -n "${ORVANE_BUILT:-}" ]; then touch "$ORVANE_BUILT"; fi
  ORVANE_BUILT=""
}
trap built EXIT
if [ -n "${ORVANE_BUILD_AFTER:-}" ]; then
  while [ ! -e "$ORVANE_BUILD_AFTER" ]; do sleep 2; done
fi
# The resource pack beside Orvane.exe, and beside the test programs, which
# start the game on it: the build writes it with a pack builder built for
# this machine, or copies the host build's pack when there is one.
host_pack=""
if [ -n "${ORVANE_HOST_PACK:-}" ] && [ -s "$ORVANE_HOST_PACK" ]; then host_pack=$ORVANE_HOST_PACK; fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_TESTS=ON -DORVANE_BENCH=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run.sh;$(wine_program)" \
  -DORVANE_HOST_PACK="$host_pack"
cmake --build "$build"
built

wine=$(wine_program)
if [ -z "$wine" ] || [ -z "$(wineserver_program)" ]; then
  echo "Windows tests skipped: Wine (wine64) is not installed; the Windows programs were built only."
  exit 0
fi

# One Wine prefix of the build's own, made once and quietly.
if [ ! -f "$build/wineprefix/system.reg" ]; then
  echo "Making the Wine prefix in $build/wineprefix"
  WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    "$wine" wineboot -i >"$build/wineboot.log" 2>&1 || { cat "$build/wineboot.log"; exit 1; }
  # The Windows the game is made for.
  WINEPREFIX=$build/wineprefix WINEDEBUG=-all "$wine" winecfg /v win10 >>"$build/wineboot.log" 2>&1 ||
    { cat "$build/wineboot.log"; exit 1; }
  WINEPREFIX=$build/wineprefix "$(wineserver_program)" -w
fi

status=0
if [ -n "${DISPLAY:-}" ]; then
  "$0" --on-screen "$@" || status=$?
else
  # -noreset, as the test command's own server: one that resets when its last
  # client leaves drops the connections it has not finished setting up.
  xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp -noreset" "$0" --on-screen "$@" || status=$?
fi
echo "Windows step: $((SECONDS - start)) s"
exit $status
