#!/usr/bin/env bash
# Shows what Wine's own XAudio2 does with the engine's calls on this machine
# (tests/wine/XAudio2WithoutDevice.cpp, built with mingw-w64): once as the
# machine is, and once with ALSA's null device as the default device. Where
# there is no sound device, Wine 8's XAudio2 reads address 0 inside
# XAudio2_9.dll while making the mastering voice, instead of refusing it; with
# the null device the same calls succeed.
#   tests/wine/xaudio2-without-device.sh [WORK FOLDER, default build/wine-xaudio2]
# Ends with status 1 when XAudio2 ended the program, 0 when every run ended
# cleanly.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(realpath -m "${1:-build/wine-xaudio2}")
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
mkdir -p "$work/alsa-null/alsa"
printf 'pcm.!default {\n  type null\n}\n' >"$work/alsa-null/alsa/asoundrc"
x86_64-w64-mingw32-g++-posix -std=c++17 -O1 -g -static -o "$work/XAudio2WithoutDevice.exe" \
  tests/wine/XAudio2WithoutDevice.cpp -lole32

# A prefix of the program's own, with Wine's XAudio2 as it comes; a crash
# ends the program at once instead of waiting in Wine's debugger.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine" wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }
fi
# shellcheck disable=SC2064 # the server's path is fixed now
trap "'$wineserver' -k >/dev/null 2>&1 || true" EXIT

crashed=0
run()
{
  local status=0
  echo "== $1"
  # ALSA's complaints about missing cards go to the error output.
  "${@:2}" "$wine" "$work/XAudio2WithoutDevice.exe" 2>/dev/null || status=$?
  case $status in
    0) echo "-> the mastering voice was made and released" ;;
    2) echo "-> the mastering voice was refused with a failure code" ;;
    3) echo "-> XAudio2 ended the program with an exception"; crashed=1 ;;
    *) echo "-> ended with status $status" ;;
  esac
}
run "This machine's sound devices" env
run "ALSA's null device as the default" env XDG_CONFIG_HOME="$work/alsa-null"
exit $crashed
