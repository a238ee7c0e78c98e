#!/usr/bin/env bash
# The host program's main window as a desktop's window manager (openbox) frames it. Wine leaves the
# frame to the window manager and tells it no maximum size of a window that the user may resize: the
# window manager offers to maximise it and makes it as large as it is asked to. The frame must never be
# maximised and must stay at most its maximum size, and the window manager's window must keep to the
# frame, so that no part of it is left unpainted; shrunk below the editor, the frame keeps that size
# and shows scroll bars.
# Two runs of the program, each asked in turn to maximise and to take sizes larger and smaller than
# its content, and last to be maximised while it is minimised and then shown again:
#   instrument: the instrument's editor of 632 x 373 pixels, which the frame fits exactly;
#   big editor: a test plug-in's editor larger than the screen, the frame on the screen with scroll bars.
# After each request, once the window manager has carried it out, checks within a bound that neither
# the window manager nor the program holds the frame maximised, that the program does not hold it
# minimised, that the window manager's window is the frame inside its caption and borders, that the
# frame is at most the maximum size it answers, and what the request leads to in particular: the
# editor fitted exactly; the size asked for, with scroll bars; the frame on the screen, with scroll
# bars.
# The display with its window manager, the sound server and the Wine session are the check's own, in
# a prefix of its own kept between runs: the test run's have Wine place the windows itself.
# Usage: window_manager.sh <bin folder of the build> <work folder, kept between runs>
set -u
root=$(cd "$(dirname "$0")/../../.." && pwd)
source "$root/tools/test-services.sh"
source "$root/tools/directsound-config.sh"
bin=$1
work=$2
folder=$work/bin
mkdir -p "$folder"
cp "$bin/quillam.exe" "$bin/zintara3.dll" "$bin/editor_size_plugin.dll" "$folder/"
rm -f "$folder/Quillam.cfg"
write_directsound_config "$folder/Quillam.cfg" 1024

editor=632x373
# Seconds for a program to show its frame, and for the window manager and then the program to carry
# out a request.
start_patience=60
patience=15

failures=0
fail() {
  echo "FAILED ($run, $step): $*"
  failures=$((failures + 1))
}

stop_test_services_at_exit
start_display && start_window_manager && start_sound_server && start_wine_session "$work/wineprefix" ||
  exit 1
wine_places_windows no

width() { echo "${1%x*}"; }
height() { echo "${1#*x}"; }

# The state of the frame as frame_state prints it, and of its window as the window manager keeps it,
# into variables: frame_maximised, frame_window, frame_maximum, frame_inner, frame_client,
# frame_scrollbars; x_size, x_left, x_top, x_state. Sizes as <width>x<height>.
# Fails when the program shows no main window.
read_state() {
  local state field geometry
  state=$(wine "$bin/frame_state.exe" quillam.exe) || return 1
  for field in ${state//$'\r'/}; do
    printf -v "frame_${field%%=*}" '%s' "${field#*=}"
  done
  geometry=$(xwininfo -id "$window")
  x_size=$(awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }' <<<"$geometry")
  x_left=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$geometry")
  x_top=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$geometry")
  x_state=$(xprop -id "$window" _NET_WM_STATE)
}

# Whether the window manager's frame around the window lies on the screen.
on_screen() {
  local screen left right top bottom
  screen=$(xdotool getdisplaygeometry)
  IFS=', ' read -r left right top bottom <<<"$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //')"
  [ "$((x_left - left))" -ge 0 ] && [ "$((x_top - top))" -ge 0 ] &&
    [ "$((x_left + $(width "$x_size") + right))" -le "${screen% *}" ] &&
    [ "$((x_top + $(height "$x_size") + bottom))" -le "${screen#* }" ]
}

# What is not as the expectation given has it, a line each; nothing when all is right. Expectations:
#   fits:       the client area has the editor's size, and no scroll bars show;
#   shrunk W H: the window manager's window is W x H, and the panel shows both scroll bars;
#   on-screen:  the window manager's frame lies on the screen, and the panel shows both scroll bars.
problems() {  # expectation, its arguments
  read_state || { echo "the program shows no main window"; return; }
  grep -q MAXIMIZED <<<"$x_state" && echo "the window manager holds the frame maximised"
  [ "$frame_maximised" = 0 ] || echo "the program holds its frame maximised"
  [ "$frame_minimised" = 0 ] || echo "the program holds its frame minimised"
  [ "$x_size" = "$frame_inner" ] ||
    echo "the window manager's window is $x_size, the frame inside its caption and borders $frame_inner"
  [ "$(width "$frame_window")" -le "$(width "$frame_maximum")" ] &&
    [ "$(height "$frame_window")" -le "$(height "$frame_maximum")" ] ||
    echo "the frame is $frame_window, larger than its maximum size $frame_maximum"
  case $1 in
    fits)
      [ "$frame_client" = "$editor" ] && [ "$frame_scrollbars" = none ] ||
        echo "the client area is $frame_client with scroll bars $frame_scrollbars; the editor is $editor"
      ;;
    shrunk)
      [ "$x_size" = "$2x$3" ] || echo "the window manager's window is $x_size, not the $2x$3 asked for"
      ;;
    on-screen)
      on_screen || echo "the window manager's frame around $x_size at $x_left,$x_top is not on the screen"
      ;;
  esac
  case $1 in
    shrunk | on-screen) [ "$frame_scrollbars" = both ] || echo "scroll bars: $frame_scrollbars, not both" ;;
  esac
}

# Waits up to the given number of seconds for the frame to be as the expectation given has it; fails,
# saying what is not, when it is not.
expect() {  # seconds, expectation, its arguments
  local deadline=$((SECONDS + $1)) found
  shift
  found=$(problems "$@")
  while [ -n "$found" ] && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.2
    found=$(problems "$@")
  done
  [ -z "$found" ] || fail "$(paste -sd ';' <<<"$found")"
}

# Whether the window manager has told the window, since the line given of its events, what the
# pattern given matches.
told() {  # line number, pattern
  tail -n +"$(($1 + 1))" "$events" | grep -q "$2"
}

# Whether the window manager keeps the window in the state given: Normal or Iconic (minimised).
window_state_is() {  # Normal | Iconic
  xprop -id "$window" WM_STATE 2>/dev/null | grep -q "window state: $1"
}

# Whether the window manager holds the window maximised.
held_maximised() {
  xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q MAXIMIZED
}

# Sends the window manager the request given about the window, and waits until the command given
# succeeds.
ask_manager() {  # message type, data, command...
  "$root/tools/x11-client-message.py" --to-manager "$1" "$2" "$window"
  shift 2
  wait_until "$patience" "$@" || fail "the window manager did not carry out the request ($*)"
}

# Asks the window manager what a user asks of it through its frame, and waits until it has told the
# window that it did it: a new state, or the size asked for. restore-maximised: minimises the frame,
# maximises it while it is minimised (a task bar's menu offers that) and shows it again.
request() {  # maximise | size W H | restore-maximised
  local seen pattern
  seen=$(wc -l <"$events")
  if [ "$1" = restore-maximised ]; then
    ask_manager WM_CHANGE_STATE 3 window_state_is Iconic
    ask_manager _NET_WM_STATE 1,_NET_WM_STATE_MAXIMIZED_VERT,_NET_WM_STATE_MAXIMIZED_HORZ,1 held_maximised
    ask_manager _NET_ACTIVE_WINDOW 2,0,0 window_state_is Normal
    return
  elif [ "$1" = maximise ]; then
    "$root/tools/x11-client-message.py" --to-manager _NET_WM_STATE \
      1,_NET_WM_STATE_MAXIMIZED_VERT,_NET_WM_STATE_MAXIMIZED_HORZ,1 "$window"
    pattern='(_NET_WM_STATE)'
  else
    xdotool windowsize "$window" "$2" "$3"
    pattern="width $2, height $3,"
  fi
  wait_until "$patience" told "$seen" "$pattern" || fail "the window manager did not carry out the request"
}

# The main X window of the program with the process id given, into window, once it shows.
find_window() {  # process id
  window=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)
  [ -n "$window" ]
}

# One run of the program with the plug-in given: waits for its frame as the first expectation has it,
# then makes each request and checks what it leads to, then closes the program as the close button of
# the window manager's frame does. A step is "request:expectation".
run_program() {  # name, plug-in file, environment assignment, first expectation, steps...
  run=$1
  step=start
  env "$3" wine "$folder/quillam.exe" "$(winepath -w "$folder/$2")" >"$work/$run.txt" 2>&1 &
  local program=$! spy=
  events=$work/$run-events.txt
  if wait_until "$start_patience" find_window "$program"; then
    stdbuf -oL xev -id "$window" -event structure -event property >"$events" 2>&1 &
    spy=$!
    expect "$start_patience" $4
    shift 4
    for step; do
      request ${step%%:*}
      expect "$patience" ${step#*:}
    done
    step=close
    "$root/tools/x11-client-message.py" WM_PROTOCOLS WM_DELETE_WINDOW "$window"
  else
    fail "no window of the program showed"
    kill -9 "$program"
  fi
  wait_until "$patience" eval '! process_runs "$program"' ||
    { fail "the program did not end"; kill -9 "$program"; }
  wait "$program"
  [ -z "$spy" ] || kill "$spy"
}

# A window manager that has maximised a frame takes no other size for it: the maximise comes last.
run_program instrument zintara3.dll EDITOR_SIZE_PLUGIN_RECT= fits \
  "size 900 600:fits" "size 400 300:shrunk 400 300" "size 900 600:fits" "maximise:fits" \
  "restore-maximised:fits"
run_program "big editor" editor_size_plugin.dll "EDITOR_SIZE_PLUGIN_RECT=0 0 1200 1600" on-screen \
  "size 1280 1024:on-screen" "size 600 400:shrunk 600 400" "maximise:on-screen" "restore-maximised:on-screen"

[ "$failures" -eq 0 ] && echo "passed"
exit $((failures > 0))
