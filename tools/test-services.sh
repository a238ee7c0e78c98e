# Services that Wine programs need, private to one run, so that runs in other trees and other
# programs on the machine never meet them: an X display for windows, a PulseAudio server with a null
# sink for DirectSound, and a Wine session; for the checks of windows as a desktop frames them, a
# window manager on that display.
# Sourced by tools/test.sh, tools/play.sh, tools/run.sh (which asks whether the display answers before
# it builds), the host benchmarks, the scripts' checks and the check of the host's main window under a
# window manager. Each start function answers non-zero, after saying why, when its service does not
# start; the stop functions never fail, so that one service that died never keeps the others from
# being stopped. Every service runs in a session of its own: a Ctrl+C in the terminal reaches the
# script alone, which then stops them in order (see stop_test_services_at_exit).

source "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"

# How long the Wine session, and what a test run started, may take to end on their own before what is
# left of them is ended.
QZ_WINE_END_PATIENCE=${QZ_WINE_END_PATIENCE:-5}

# Writes a message to stderr. A message that finds stderr closed (a terminal that closed, a pipe
# whose reader ended) is lost, and the script goes on.
say() {
  echo "$@" >&2 2>/dev/null || true
}

# Stops the services when the script ends, however it ends: at its end, or by a Ctrl+C, a closed
# terminal, a TERM or a closed output (on a message that finds it closed), each of which ends it with
# the status of its signal. Once the end has begun, those signals are taken no notice of, by the
# script and by what it starts to stop the services: a closed terminal hangs the script up twice (its
# shell passes the hang-up on, and the terminal's end sends one more), a Ctrl+C may come again, and
# the messages of the end may find the output closed.
# A TERM is not taken: it ends the script at once, which stops the services as at its end. Unlike a
# Ctrl+C or a closed terminal it may reach the script alone (a process manager, `kill`): a script
# whose commands must end with it takes it itself (tools/test.sh passes it on to its tests,
# tools/play.sh asks its program to close).
# A folder given goes once the services have stopped: the script's temporary files.
stop_test_services_at_exit() {  # [folder]
  local ignore='trap "" INT HUP TERM PIPE' folder=${1:-}
  trap "$ignore; stop_test_services; rm -rf ${folder@Q}" EXIT
  trap "$ignore; exit 130" INT
  trap "$ignore; exit 129" HUP
  trap "$ignore; exit 141" PIPE
}

service_failed() {
  say "test services: $*"
  return 1
}

# The services of a test run: all private, the Wine session in the tests' own prefix, in which every
# Wine program of the run starts (tools/wine-run.sh).
start_test_services() {  # build folder (absolute)
  start_display || return
  start_sound_server || return
  start_wine_session "$1/test-wineprefix" || return
  export QZ_WINEPREFIX=$WINEPREFIX
  wine_places_windows yes
}

stop_test_services() {
  stop_wine_session
  stop_sound_server
  stop_window_manager
  stop_display
  return 0
}

# Waits up to ten seconds for the command given to succeed while the service's process given runs;
# answers whether it did.
answers_while_running() {  # process id, command...
  local process=$1 ended=$((SECONDS + 10))
  shift
  until "$@"; do
    kill -0 "$process" 2>/dev/null && [ "$SECONDS" -lt "$ended" ] || return 1
    sleep 0.1
  done
}

# Ends a service's process, when one was started, and waits for its end.
end_service() {  # process id, or nothing
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# An Xvfb of this run alone, on a display number that it takes itself: two runs starting at once
# never share one, and the tests never act on the user's own desktop.
start_display() {
  local number; number=$(mktemp)
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  QZ_XVFB_PID=$!
  answers_while_running "$QZ_XVFB_PID" test -s "$number" || true
  export DISPLAY=":$(head -n 1 "$number")"
  rm -f "$number"
  [ "$DISPLAY" != ":" ] || service_failed "the X display (Xvfb) did not start"
}

stop_display() {
  end_service "${QZ_XVFB_PID:-}"
  QZ_XVFB_PID=
}

# A window manager (openbox) on the display that DISPLAY names, as a desktop has one: it frames,
# places, maximises and resizes the windows that Wine leaves to it. Answers once it manages the display.
start_window_manager() {
  setsid openbox --sm-disable >/dev/null 2>&1 &
  QZ_WINDOW_MANAGER_PID=$!
  answers_while_running "$QZ_WINDOW_MANAGER_PID" manages_display ||
    service_failed "the window manager (openbox) did not start"
}

# Whether a window manager says on the display that it manages it.
manages_display() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

stop_window_manager() {
  end_service "${QZ_WINDOW_MANAGER_PID:-}"
  QZ_WINDOW_MANAGER_PID=
}

# Whether the X display that DISPLAY names answers; says what to do when it does not. A stale value in
# a terminal or a closed SSH forwarding names one that is not there: programs started on it would run
# without windows, where nobody could ask them to close.
display_answers() {  # name of the command, for the message
  timeout 5 xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
  say "$1: the X display $DISPLAY that DISPLAY names does not answer. Unset DISPLAY to play on a" \
    "private display, or make $DISPLAY answer (start its X server, or reconnect the SSH session that" \
    "forwards it)."
  return 1
}

# A PulseAudio server of this run alone, reached through its own socket: what one run plays and
# records never mixes with another's.
start_sound_server() {
  QZ_PULSE_DIR=$(mktemp -d)
  PULSE_RUNTIME_PATH=$QZ_PULSE_DIR PULSE_STATE_PATH=$QZ_PULSE_DIR \
    setsid pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 \
    --load="module-null-sink sink_name=nul" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$QZ_PULSE_DIR/native" >/dev/null 2>&1 &
  QZ_PULSE_PID=$!
  export PULSE_SERVER="unix:$QZ_PULSE_DIR/native"
  answers_while_running "$QZ_PULSE_PID" pactl info >/dev/null 2>&1 ||
    service_failed "the sound server (PulseAudio with a null sink) did not start"
}

stop_sound_server() {
  end_service "${QZ_PULSE_PID:-}"
  [ -n "${QZ_PULSE_DIR:-}" ] && rm -rf "$QZ_PULSE_DIR"
  QZ_PULSE_PID=
  QZ_PULSE_DIR=
}

# The Wine session of the whole run. The first program of a session starts the wine server and
# Wine's own background programs (services, desktop window, device managers); they inherit that
# program's output and keep it open until the session ends, after the last Wine program of the run.
# A test program that started them would seem to hang at its end, and a session that ends and
# starts again in the middle of a run races its own start and end. So the session starts here,
# with no output of ours, and a command interpreter that waits for input keeps it up until the run
# ends. The input's only writer is a small process that lasts as long as this shell: the shell
# itself must not hold it, or every program it starts, Wine's background programs among them,
# would inherit it and the interpreter would never see the end of its input.
# Every program that the run starts once the session is up carries its mark, QZ_WINE_SESSION, in its
# environment: the end of the session ends those of them that never ended, and no program that another
# session or the user started in the same prefix. The background programs carry no mark: once other
# programs of the prefix run, those use them too, and they end on their own shortly after the last
# program of the prefix has ended.
start_wine_session() {  # prefix (absolute)
  use_wine_prefix "$1" || service_failed "the Wine prefix $1 could not be made" || return
  unset QZ_WINE_SESSION  # the mark of a session that this one runs in, which its programs must not carry
  QZ_WINE_KEEPER_FIFO=$(mktemp -u)
  mkfifo "$QZ_WINE_KEEPER_FIFO"
  setsid tail --pid=$$ -f /dev/null >"$QZ_WINE_KEEPER_FIFO" &
  QZ_WINE_KEEPER_INPUT=$!
  setsid wine cmd.exe <"$QZ_WINE_KEEPER_FIFO" >/dev/null 2>&1 &
  QZ_WINE_KEEPER=$!
  # Returns once the session is up.
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 && kill -0 "$QZ_WINE_KEEPER" 2>/dev/null ||
    service_failed "the Wine session in $WINEPREFIX did not start" || return
  export QZ_WINE_SESSION="$BASHPID-$(date +%s%N)"
}

stop_wine_session() {
  [ -n "${QZ_WINE_KEEPER_INPUT:-}" ] || return 0
  kill "$QZ_WINE_KEEPER_INPUT" 2>/dev/null || true  # the interpreter reads the end of its input and leaves
  QZ_WINE_KEEPER_INPUT=
  rm -f "$QZ_WINE_KEEPER_FIFO"
  # Whatever of the session's own programs still runs after a short wait (a program of the run that
  # never ended) is ended.
  end_processes_left "Wine programs" "QZ_WINE_SESSION=${QZ_WINE_SESSION:-}" session_processes
  # The interpreter leaves at once, but for one whose session never finished starting (a closed
  # terminal ended the program that was starting it): that one waits on, and is ended.
  end_child "$QZ_WINE_KEEPER" "$QZ_WINE_END_PATIENCE"
  QZ_WINE_KEEPER=
  # Wine's background programs and then the server follow, a few seconds after the last program of
  # the prefix; the display must outlive them. While other programs of the prefix still run, they are
  # left to those.
  timeout "$QZ_WINE_END_PATIENCE" wineserver -w 2>/dev/null || true
}

# Waits up to the given number of seconds for a child of this script to end, and ends it then.
end_child() {  # process id, seconds
  wait_while "$2" process_runs "$1"
  ! process_runs "$1" || kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Waits up to the given number of seconds while the command given succeeds; asks it ten times a
# second. The seconds are the clock's, as in every wait here: on a busy machine a round takes far
# longer than its tenth of a second.
wait_while() {  # seconds, command and its arguments
  local ended=$((SECONDS + $1))
  shift
  while "$@" && [ "$SECONDS" -lt "$ended" ]; do
    sleep 0.1
  done
}

# Waits up to the given number of seconds until the command given succeeds; answers whether it did.
wait_until() {  # seconds, command and its arguments
  local ended=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$ended" ] || return 1
    sleep 0.1
  done
}

# Whether a process runs: it is there and is more than the exit status of a child of this script
# that has not been waited for.
process_runs() {  # process id
  [ -n "$(process_start "$1")" ]
}

# Waits up to QZ_WINE_END_PATIENCE seconds for the processes that the command given lists (as
# marked_processes does) to end, and then ends those left, which carry the mark given, and names
# them; and what they started meanwhile, until the command lists none, or only those that were
# ended already and have not gone yet. The command, which looks through every process's environment,
# is asked at the start and once those found have ended (for any that they started meanwhile); in
# between, only the processes found are watched.
end_processes_left() {  # what they are (for the message), variable=value, command and its arguments
  local what=$1 mark=$2 ended=$((SECONDS + QZ_WINE_END_PATIENCE)) left listed=
  shift 2
  left=$("$@")
  while [ -n "$left" ] && [ "$SECONDS" -lt "$ended" ]; do
    sleep 0.1
    left=$(still_running "$left")
    [ -n "$left" ] || left=$("$@")
  done
  [ -z "$left" ] || left=$("$@")
  [ -n "$left" ] || return 0
  say "test services: $what still running after ${QZ_WINE_END_PATIENCE} s, ended:"
  say "$(cut -d' ' -f3- <<<"$left" | sort -u | sed 's/^/  /')"
  while [ -n "$left" ] && [ "$left" != "$listed" ]; do
    end_marked_processes "$left" "$mark"
    listed=$left
    left=$("$@")
  done
}

# Wine's programs of this session, a line each: process id, start time and command line.
session_processes() {
  [ -n "${QZ_WINE_SESSION:-}" ] || return 0  # no session was begun
  marked_processes "QZ_WINE_SESSION=$QZ_WINE_SESSION" | while read -r pid start rest; do
    ! runs_wine "$pid" || echo "$pid $start $rest"
  done
}

# Whether a process runs Wine's loader: not (yet) the forked shell or the script that starts Wine.
runs_wine() {  # process id
  case $(readlink "/proc/$1/exe" 2>/dev/null) in */wine*) return 0 ;; esac
  return 1
}

# The processes whose environment holds the mark given, a line each: process id, start time and
# command line. One that has ended by the time it is listed, or is ending (its command line is gone),
# is left out.
marked_processes() {  # variable=value
  local environ pid start command
  for environ in $(grep -lzxF "$1" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${environ#/proc/}; pid=${pid%/environ}
    start=$(process_start "$pid")
    command=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline" | sed 's/ *$//')
    [ -z "$start" ] || [ -z "$command" ] || echo "$pid $start $command"
  done
}

# The processes of a list as marked_processes prints it that still run: those that ended are left
# out, also when their ids belong to other processes now.
still_running() {  # list
  local pid start rest
  while read -r pid start rest; do
    [ -n "$pid" ] && [ "$(process_start "$pid")" = "$start" ] && echo "$pid $start $rest"
  done <<<"$1"
  return 0
}

# Ends the processes of a list as marked_processes prints it. Each is checked again right before: a
# process that ended meanwhile and left its id to another one is not the one listed, and is left alone.
end_marked_processes() {  # list, variable=value
  local pid start rest
  while read -r pid start rest; do
    if [ -n "$pid" ] && [ "$(process_start "$pid")" = "$start" ] &&
       grep -qzxF "$2" "/proc/$pid/environ" 2>/dev/null; then
      kill -9 "$pid" 2>/dev/null || true
    fi
  done <<<"$1"
}

# When the process started, in clock ticks after boot; nothing when it has gone or only its exit
# status is left (a child of the shell that has not been waited for).
process_start() {  # process id
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 0
  stat=${stat##*) }
  set -- $stat
  [ "$1" != Z ] || return 0
  echo "${20}"
}
