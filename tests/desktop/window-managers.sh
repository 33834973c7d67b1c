#!/usr/bin/env bash
# The game under two desktops' window managers, each on an X server of its
# own (never the test command's shared screen, where other tests run on a
# bare server):
#   - under xfwm4 with xfce4-panel, "Fullscreen = 1" covers the whole screen
#     at 0,0 with the window manager's full-screen state, above the panel;
#   - a close asked for by the window manager (wmctrl -c, as the title bar's
#     close button does) during the warning screen ends the game at once
#     with status 0, under xfwm4 and under openbox;
#   - under openbox and under xfwm4, with "Fullscreen = 1", no resource pack
#     and another window holding the focus, the game's message box comes up
#     in front with the keyboard focus; the game's window, minimised while
#     the box shows, is then brought back (wmctrl -a, as its panel button or
#     Alt+Tab does): the box is in front of it with the focus, and Return
#     ends the game with status 0;
#   - under openbox, in a window ("Fullscreen = 0", as shipped) and without
#     the pack, the box stays in front of the game's window after a click on
#     that window, and Return then ends the game with status 0;
#   - under xfwm4, in a window, the window manager minimises the game's
#     window while its box shows and then brings it back: the box is in
#     front of it with the focus, and Return ends the game with status 0.
# Usage: window-managers.sh <the Orvane program, with rp.pck beside it>
# Exits 77 (skipped) when a package it needs is missing.
set -uo pipefail

program=$(readlink -f "$1")
here=$(dirname "$program")
screen_w=1280 screen_h=800

for tool in Xvfb dbus-daemon openbox xfwm4 xfce4-panel wmctrl xdotool xprop xwininfo xmessage import; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs what these tests need)"
    exit 77
  fi
done

work=$(mktemp -d)
pids=()
game_pid=""
cleanup() {
  stop_game
  stop_desktop
  rm -rf "$work"
}
trap cleanup EXIT
[ -n "${ORVANE_KEEP:-}" ] && trap "stop_desktop; echo kept $work" EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Waits until the command succeeds, a tenth of a second at a time, for at
# most the given seconds.
wait_for() { # seconds, command...
  local tenths=$(($1 * 10))
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Whether the process has ended (a child of the script's stays a zombie until
# it is waited for).
ended() { # pid
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  stat=${stat##*) }
  [ "${stat%% *}" = Z ]
}
all_ended() { # pids...
  local pid
  for pid in "$@"; do ended "$pid" || return 1; done
}

# Starts an X server of its own and a window manager on it; sets DISPLAY.
# The server runs with -noreset: otherwise it resets whenever its last client
# leaves, and drops every connection that it has not finished setting up, so
# that a wmctrl poll below that ends while the window manager connects takes
# the window manager's connection with it ("cannot open display" from a
# server that runs), on a busy machine, where a program can be held between
# its connect and its first request.
xvfb_pid="" xvfb_display="" xvfb_log=""
start_desktop() { # openbox | xfwm4
  local fd_file=$work/display.$1
  : >"$fd_file"
  xvfb_display="" xvfb_log=$work/xvfb.$1.log
  Xvfb -displayfd 3 -screen 0 ${screen_w}x${screen_h}x24 -nolisten tcp -noreset 3>"$fd_file" >"$xvfb_log" 2>&1 &
  xvfb_pid=$!
  pids+=($!)
  wait_for 10 test -s "$fd_file" || desktop_failed "Xvfb did not start"
  xvfb_display=":$(head -n 1 "$fd_file")"
  export DISPLAY=$xvfb_display
  if [ "$1" = openbox ]; then
    openbox --sm-disable >"$work/wm.$1.log" 2>&1 &
    pids+=($!)
  else
    # xfwm4 and its panel read their settings through xfconf, which a
    # session bus of their own starts; in a new home they take their
    # defaults, which put the panel at the top.
    local bus_file=$work/bus.$1
    : >"$bus_file"
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$bus_file" >/dev/null 2>&1 &
    pids+=($!)
    wait_for 10 test -s "$bus_file" || desktop_failed "dbus-daemon did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$bus_file")
    export DBUS_SESSION_BUS_ADDRESS
    mkdir -p "$work/home-$1"
    HOME=$work/home-$1 xfwm4 --compositor=off --sm-client-disable >"$work/wm.$1.log" 2>&1 &
    pids+=($!)
  fi
  wait_for 10 wm_running || desktop_failed "$1 did not start" "$work/wm.$1.log"
  if [ "$1" = xfwm4 ]; then
    HOME=$work/home-$1 xfce4-panel --disable-wm-check >"$work/panel.log" 2>&1 &
    pids+=($!)
    wait_for 20 panel_up || desktop_failed "xfce4-panel did not come up" "$work/panel.log"
  fi
}
wm_running() { wmctrl -m >/dev/null 2>&1; }
# The panel has reserved its strip of the screen: the work area starts below it.
panel_up() {
  local area
  area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  [ -n "$area" ] && [ "$area" != "0,0,$screen_w,$screen_h" ] && [ "${area#0,0,}" = "$area" ]
}
# The desktop could not be set up: says what failed, with its log and the X
# server's, and whether the server still runs and answers; ends the test.
desktop_failed() { # what, logs...
  local log status
  echo "FAILED: $1"
  shift
  for log in "$@" "$xvfb_log"; do
    echo "--- $(basename "$log"):"
    cat "$log"
  done
  if ended "$xvfb_pid"; then
    wait "$xvfb_pid"
    status=$?
    echo "--- the X server has ended, status $status"
  elif [ -z "$xvfb_display" ]; then
    echo "--- the X server runs, and has written no display number"
  elif DISPLAY=$xvfb_display xprop -root >/dev/null 2>&1; then
    echo "--- the X server runs and answers on $xvfb_display"
  else
    echo "--- the X server runs and does not answer on $xvfb_display"
  fi
  exit 1
}
# Ends the desktop's processes. One that has not ended 10 s after SIGTERM is
# killed: xfce4-panel's SIGTERM handler can deadlock on a lock of GLib's that
# the panel held when the signal came.
stop_desktop() {
  unset DBUS_SESSION_BUS_ADDRESS
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  if ! wait_for 10 all_ended "${pids[@]}"; then
    for pid in "${pids[@]}"; do
      ended "$pid" && continue
      echo "note: $(ps -o comm= -p "$pid") (pid $pid) had not ended 10 s after SIGTERM: killed"
      kill -KILL "$pid" 2>/dev/null
    done
  fi
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  pids=()
}

# A home of its own for each run, with the settings file in the game's write
# folder; the program runs from a folder that has what it reads beside it,
# with or without its pack.
prepare_run() { # name, fullscreen (0/1), with pack (yes/no)
  local home=$work/$1/home dir=$work/$1/program
  mkdir -p "$home/.local/share/TYNApps/Kelvane/Orvane" "$dir"
  sed "s/^Fullscreen = .*/Fullscreen = $2/" "$here/config.txt" >"$home/.local/share/TYNApps/Kelvane/Orvane/config.txt"
  # A link of its own: the program looks for its pack beside the file it was started from.
  ln "$program" "$dir/Orvane" 2>/dev/null || cp "$program" "$dir/Orvane"
  for f in keyboard.txt Icon.ico; do [ -e "$here/$f" ] && ln -s "$here/$f" "$dir/$f"; done
  [ "$3" = yes ] && ln -s "$here/rp.pck" "$dir/rp.pck"
  echo "$dir"
}
# The game runs in a session and process group of its own, with the
# processes that it starts (SDL shows a box from a process of its own), so
# that they all end together. The script has no job control: the game's
# subshell leads no group, and setsid makes the session in that process
# itself, whose id, game_pid, is the group's.
start_game() { # name
  local dir=$work/$1/program
  # The script answers the game's box as a person would: the box shows.
  (cd "$dir" && HOME=$work/$1/home LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=0 exec setsid env -u CI -u TYN_HEADLESS \
    timeout -k 5 120 ./Orvane) >"$work/$1.log" 2>&1 &
  game_pid=$!
  game_process=""
}
# Ends the game's whole process group at once.
stop_game() {
  [ -n "$game_pid" ] || return 0
  kill -KILL -- "-$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  game_pid=""
}
game_window="" game_process=""
find_game_window() {
  game_process=$(pgrep -P "$game_pid" | head -n 1)
  [ -n "$game_process" ] || game_process=$game_pid
  game_window=$(xdotool search --all --pid "$game_process" --name '^Orvane$' 2>/dev/null | head -n 1)
  [ -n "$game_window" ]
}
game_runs() { [ -n "$game_process" ] && kill -0 "$game_process" 2>/dev/null; }
# Where each of the game's processes (SDL shows its box from one) waits, for
# the message of a failure in which the game did not answer.
game_stacks() {
  [ -n "$game_pid" ] || return 0
  if ! command -v gdb >/dev/null; then
    echo "(gdb is not installed: the game's stacks cannot be shown)"
    return 0
  fi
  local pid pids
  pids=$(pgrep -g "$game_pid")
  # A child of theirs that has left the group, too.
  for pid in $pids; do pids="$pids $(cat /proc/"$pid"/task/*/children 2>/dev/null)"; done
  pids=$(printf '%s\n' $pids | sort -nu)
  [ -n "$pids" ] && ps -o pid,ppid,pgid,stat,wchan:32,args -p "$(echo $pids | tr ' ' ,)"
  for pid in $pids; do
    echo "the game's process $pid, $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null):"
    timeout 60 gdb -p "$pid" -batch -ex 'thread apply all bt 30' 2>/dev/null | grep -E '^Thread|^#'
  done
}
# For a failure's message: the game's status and output where it has ended,
# else its stacks; then it is ended.
game_ended_or_stacks() { # name
  local status
  if kill -0 "$game_pid" 2>/dev/null; then
    game_stacks
    wait_game 1
  else
    wait_game 1
    status=$?
    echo "the game had ended, with status $status; its output:"
    cat "$work/$1.log"
  fi
}
# Ends with the game's exit status; 124 when it did not end in time, after
# the game's stacks where asked for ("stacks").
wait_game() { # seconds [stacks]
  local tenths=$(($1 * 10))
  for _ in $(seq "$tenths"); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    [ "${2:-}" = stacks ] && game_stacks
    # A game inside its message box takes no notice of SIGTERM.
    stop_game
    return 124
  fi
  wait "$game_pid"
  local status=$?
  game_pid=""
  return "$status"
}
# The window's place and size on the screen: x,y,width,height.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^ *Width/ {w=$2} /^ *Height/ {h=$2} END {print x "," y "," w "," h}'
}
in_fullscreen_state() { xprop -id "$game_window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
covers_screen() { [ "$(geometry "$game_window")" = "0,0,$screen_w,$screen_h" ]; }
# The warning screen has begun once the window shows more than black.
warning_shown() {
  local colours
  colours=$(import -window root -crop 600x300+340+100 -format '%k' info: 2>/dev/null)
  [ -n "$colours" ] && [ "$colours" -gt 1 ]
}

# A close during the warning screen ends the game at once: well before the
# screen's 552 frames (9.2 s at 60 frames a second, more where frames take
# longer) would have run out, which a game that answered the close only after
# the screen would wait for. The limit leaves room for a loaded machine and
# for the sanitizer build, whose close and exit took up to 3.5 s while the
# heaviest tests ran on every core; unloaded, both builds take under 0.7 s.
close_limit_ms=6000
close_during_warning() { # name, desktop
  local name=$1 status start elapsed
  if ! wait_for 60 find_game_window; then
    fail "$2: no window titled \"Orvane\" opened"
    game_ended_or_stacks "$name"
    return 1
  fi
  if ! wait_for 60 warning_shown; then
    fail "$2: the warning screen did not show"
    game_ended_or_stacks "$name"
    return 1
  fi
  # The close must reach a game that runs: one that has already ended would
  # pass the check below for the wrong reason.
  if ! game_runs; then
    fail "$2: the game had ended before the close was sent"
    cat "$work/$name.log"
    wait_game 1
    return 1
  fi
  start=$(date +%s%N)
  if ! wmctrl -i -c "$game_window"; then
    fail "$2: the close could not be sent to the game's window"
    wait_game 1
    return 1
  fi
  wait_game 10 stacks
  status=$?
  elapsed=$((($(date +%s%N) - start) / 1000000))
  if [ "$status" -ne 0 ]; then
    fail "$2: a close during the warning screen ended the game with status $status after $elapsed ms"
    cat "$work/$name.log"
  elif [ "$elapsed" -gt "$close_limit_ms" ]; then
    fail "$2: a close during the warning screen took $elapsed ms to end the game"
  else
    echo "ok: $2: a close during the warning screen ended the game in $elapsed ms, status 0"
  fi
}

box_window=""
# SDL names its box in UTF-8 only, which xdotool's search does not read.
find_box() { box_window=$(wmctrl -l | awk '$4 == "Message" && NF == 4 { print $1; exit }'); [ -n "$box_window" ]; }
# The active window (xfwm4 gives it a second value, 0).
active_window() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# //p' | cut -d, -f1; }
# The box is the active window and has the keyboard's focus, where a key
# goes (a window manager sets the focus first, and the active window once
# the focus has come).
box_focused() {
  local active focus
  active=$(active_window)
  focus=$(xdotool getwindowfocus 2>/dev/null)
  [ -n "$active" ] && [ $((active)) -eq $((box_window)) ] && [ -n "$focus" ] && [ $((focus)) -eq $((box_window)) ]
}
# The first window is in front of the second: later in the window manager's
# stacking order, which lists its windows from the bottom up.
in_front_of() { # window, window
  local id at=0 first=-1 second=-1
  for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr ',' ' '); do
    [ $((id)) -eq $(($1)) ] && first=$at
    [ $((id)) -eq $(($2)) ] && second=$at
    at=$((at + 1))
  done
  [ "$first" -ge 0 ] && [ "$second" -ge 0 ] && [ "$first" -gt "$second" ]
}
box_in_front_with_focus() { in_front_of "$box_window" "$game_window" && box_focused; }
# The command succeeds three times in a row, a tenth of a second apart: a
# state that holds, not one on the way to another.
holds() {
  local _
  for _ in 1 2 3; do
    "$@" || return 1
    sleep 0.1
  done
}
# Where the box is against the game's window, for a failure's message.
box_place() {
  if ! in_front_of "$box_window" "$game_window"; then
    printf "behind the game's window "
  elif ! box_focused; then
    printf "in front of the game's window without the focus "
  else
    printf "in front of the game's window with the focus "
  fi
  printf '(active: %s, box: %s, game: 0x%x)\n' "$(active_window)" "$box_window" "$game_window"
}
# Whether a point of the screen lies in the window: x, y, window.
inside() {
  local x0 y0 w h
  IFS=, read -r x0 y0 w h <<<"$(geometry "$3")"
  [ "$1" -ge "$x0" ] && [ "$1" -lt $((x0 + w)) ] && [ "$2" -ge "$y0" ] && [ "$2" -lt $((y0 + h)) ]
}
game_shows() { xwininfo -id "$game_window" 2>/dev/null | grep -q 'Map State: IsViewable'; }
game_iconic() { xprop -id "$game_window" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
# Return on the box ends the game with status 0.
return_ends_game() { # name, desktop
  local status
  xdotool key Return
  wait_game 10 stacks
  status=$?
  if [ "$status" -ne 0 ]; then
    fail "$2: Return on the box ended the game with status $status"
    cat "$work/$1.log"
    return 1
  fi
}
# The game's window comes back while its box shows, as its panel button or
# Alt+Tab brings it back (wmctrl -a activates it): the box is in front of it
# with the focus, and Return ends the game.
box_over_restored_game() { # name, desktop, what happened before
  wmctrl -i -a "$game_window"
  if ! wait_for 10 game_shows; then
    fail "$2: the game's window did not come back after $3"
    wait_game 1
  elif ! wait_for 10 holds box_in_front_with_focus; then
    fail "$2: after $3 and the window's return the box is $(box_place)"
    wait_game 1
  elif return_ends_game "$1" "$2"; then
    echo "ok: $2: after $3 and the window's return the box is in front of it with the focus; Return ended the game, status 0"
  fi
}
# Another window holds the focus when the game starts.
other="" other_window=""
# xmessage tells no process id: its window is found by its class.
find_other() { other_window=$(xdotool search --all --classname '^xmessage$' 2>/dev/null | head -n 1); [ -n "$other_window" ]; }
other_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$other_window" ] || xdotool getwindowfocus getwindowname 2>/dev/null | grep -qx xmessage; }
focus_other_window() { # desktop
  xmessage -geometry 480x300+40+40 "another window" &
  other=$!
  pids+=($other)
  wait_for 10 find_other && xdotool windowactivate --sync "$other_window" >/dev/null 2>&1
  wait_for 5 other_focused || fail "$1: xmessage did not take the focus"
}
# Starts the game without its pack and waits for its box and its window.
start_box_game() { # name, fullscreen (0/1), desktop
  prepare_run "$1" "$2" no >/dev/null
  start_game "$1"
  box_window=""
  wait_for 60 find_box && wait_for 10 find_game_window && return 0
  fail "$3: no message box came up for the missing pack"
  game_ended_or_stacks "$1"
  return 1
}
# With "Fullscreen = 1", no resource pack and another window holding the
# focus, the box for the missing pack comes up in front with the focus; then
# the game's window, minimised while the box shows, comes back under it.
fullscreen_box() { # name, desktop
  focus_other_window "$2"
  if start_box_game "$1" 1 "$2"; then
    if ! wait_for 5 box_focused; then
      fail "$2: the message box did not get the focus (active: $(xprop -root _NET_ACTIVE_WINDOW))"
      wait_game 1
    else
      echo "ok: $2: the box for the missing pack came up with the focus"
      [ -n "${ORVANE_SCREENSHOTS:-}" ] && import -window root "$ORVANE_SCREENSHOTS/${2%%,*}-missing-pack-box.png"
      box_over_restored_game "$1" "$2" "the full-screen window's minimise"
    fi
  fi
  kill "$other" 2>/dev/null
  wait "$other" 2>/dev/null
}
# In a window, the box comes up in front of the game's window with the focus;
# the window manager minimises the window while the box shows, as the title
# bar's button does, and the window comes back under the box.
minimised_window_box() { # name, desktop
  start_box_game "$1" 0 "$2" || return
  if ! wait_for 5 box_in_front_with_focus; then
    fail "$2: the box came up $(box_place)"
    wait_game 1
    return
  fi
  xdotool windowminimize "$game_window"
  if ! wait_for 10 game_iconic; then
    fail "$2: the game's window was not minimised (state: $(xprop -id "$game_window" WM_STATE))"
    wait_game 1
  else
    box_over_restored_game "$1" "$2" "a minimise"
  fi
}

# 1. xfwm4 with its panel: the whole screen, then a close during the warning;
# the box in full screen, and in a window minimised and restored.
start_desktop xfwm4
prepare_run xfwm4-fullscreen 1 yes >/dev/null
start_game xfwm4-fullscreen
# The window opens framed; the game makes it cover the screen once its
# engine has started, which took up to 11 s for the sanitizer build on two
# cores that four busy loops shared, and more than a minute where SDL's
# audio, closing without a device, waited for its lowest-priority thread.
if wait_for 60 find_game_window && wait_for 60 in_fullscreen_state && wait_for 10 covers_screen; then
  echo "ok: xfwm4: Fullscreen = 1 covers the screen at 0,0 in the full-screen state"
  [ -n "${ORVANE_SCREENSHOTS:-}" ] && wait_for 30 warning_shown && import -window root "$ORVANE_SCREENSHOTS/xfwm4-panel-fullscreen.png"
  close_during_warning xfwm4-fullscreen "xfwm4, full screen"
else
  fail "xfwm4: Fullscreen = 1 gave the window $( [ -n "$game_window" ] && geometry "$game_window"), state: $( [ -n "$game_window" ] && xprop -id "$game_window" _NET_WM_STATE)"
  game_ended_or_stacks xfwm4-fullscreen
fi
fullscreen_box xfwm4-box "xfwm4, full screen"

minimised_window_box xfwm4-window-box "xfwm4, window"
stop_desktop

# 2. openbox: a close during the warning in a window; then the box for a
# missing pack over the game's window, and in full screen.
start_desktop openbox
prepare_run openbox-window 0 yes >/dev/null
start_game openbox-window
close_during_warning openbox-window "openbox, window"

if start_box_game openbox-window-box 0 "openbox, window"; then
  # A click on the game's window where the box does not cover it.
  IFS=, read -r x y w h <<<"$(geometry "$game_window")"
  click_x=$((x + 10)) click_y=$((y + 10))
  inside "$click_x" "$click_y" "$box_window" && click_x=$((x + w - 10)) click_y=$((y + h - 10))
  xdotool mousemove --sync "$click_x" "$click_y" click 1
  # The window manager takes a moment to answer the click.
  sleep 0.5
  if ! in_front_of "$box_window" "$game_window"; then
    fail "openbox, window: after a click on the game's window the box is behind it (active: $(active_window), box: $box_window, game: $game_window)"
    wait_game 1
  elif ! wait_for 2 box_focused; then
    fail "openbox, window: after a click on the game's window the box is in front of it without the focus (active: $(active_window), box: $box_window)"
    wait_game 1
  elif return_ends_game openbox-window-box "openbox, window"; then
    echo "ok: openbox, window: after a click on the game's window the box is in front of it; Return ended the game, status 0"
  fi
fi

fullscreen_box openbox-box openbox
stop_desktop

[ "$failures" -eq 0 ] || exit 1
echo "All window manager cases passed"
