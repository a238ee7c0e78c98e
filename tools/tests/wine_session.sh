#!/usr/bin/env bash
# The Wine session that the test command and the run command start and end (tools/test-services.sh):
# - the test run's programs use a prefix of their own, not the run command's build/wineprefix;
# - at its end a session ends its own programs that never end, and no Wine program that it did not
#   start: neither one started before it in the same prefix nor one started after it, which then uses
#   the wine server and background programs that the session started, and keeps them;
# - the wait for the session's programs to end looks through every process's environment at its
#   start and its end, and once more after it has ended those left, not at every round;
# - a listed process is ended only while it is still the one listed: same start time and mark; one
#   that has ended by the time it is listed is not listed; what the processes left start while they
#   are ended is ended too;
# - the waits end after the seconds that they name, by the clock, also when each of their rounds takes
#   a second, as on a busy machine.
# Usage: wine_session.sh <build folder> <prefix for the check>
set -u
build=$1
prefix=$2
source "$(dirname "$0")/../test-services.sh"

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# The test command's session, in which this script runs.
[ "${WINEPREFIX:-}" = "$build/test-wineprefix" ] && [ "${QZ_WINEPREFIX:-}" = "$WINEPREFIX" ] ||
  fail "the tests run in the prefix ${WINEPREFIX:-(none)}, not in their own $build/test-wineprefix"

# Each Wine program below runs a command interpreter on what it reads, and ends with the end of its
# input, which it gets when the writer is ended.
work=$(mktemp -d)
writers=()
trap 'kill "${writers[@]}" 2>/dev/null; rm -rf "$work"' EXIT
waiting_program() {  # name; sets started
  mkfifo "$work/$1"
  sleep infinity >"$work/$1" &
  writers+=($!)
  QZ_SESSION_CHECK=$$ wine cmd.exe <"$work/$1" >"$work/$1.txt" 2>&1 &
  started=$!
  # Waits until it runs Wine's loader: only then is it among the Wine programs that a session may end.
  wait_until 10 runs_wine "$started" || fail "the Wine program $1 did not start within 10 s"
}

# Waits up to ten seconds for a child of this script to end.
wait_for_end() {  # process id
  wait_while 10 process_runs "$1"
  ! process_runs "$1"
}

# Counts how often every process's environment is looked through.
eval "$(declare -f session_processes | sed '1s/session_processes/all_session_processes/')"
session_processes() {
  echo >>"$work/scans"
  all_session_processes
}

# Runs the command given after a second, as a busy machine may: each round of a wait that asks it
# takes that long.
slowly() {  # command and its arguments
  sleep 1
  "$@"
}
eval "$(declare -f still_running | sed '1s/still_running/quick_still_running/')"
still_running() {
  slowly quick_still_running "$@"
}

# Waits until a process that this script started with a mark carries it: until then, on a busy
# machine, it may still be the forked copy of this shell, whose environment has no mark.
wait_for_mark() {  # process id, variable=value
  wait_until 10 grep -qzxF "$2" "/proc/$1/environ" 2>/dev/null ||
    fail "the process $1 did not carry its mark $2 within 10 s"
}

# Fails when more than the given number of seconds have passed since the moment given (in SECONDS).
within() {  # seconds, moment, what took so long
  [ $((SECONDS - $2)) -le "$1" ] || fail "$3 took $((SECONDS - $2)) s, more than $1 s"
}

began=$SECONDS
wait_while 2 slowly true
within 10 "$began" "a wait of 2 s whose rounds take a second"
began=$SECONDS
answers_while_running $$ slowly false
within 30 "$began" "a wait of 10 s for a service to answer, whose rounds take a second,"

export QZ_WINEPREFIX=$prefix
unset QZ_WINE_SESSION
use_wine_prefix "$prefix"
timeout 120 wineserver -w || fail "the prefix's server, of a check before, did not end within 120 s"

# The session starts the prefix's server; a program that it did not start runs in the prefix after it.
if start_wine_session "$prefix"; then
  after_mark=$QZ_WINE_SESSION
  unset QZ_WINE_SESSION
  waiting_program after
  after=$started
  export QZ_WINE_SESSION=$after_mark
  waiting_program stuck
  stuck=$started
  rm -f "$work/scans"
  began=$SECONDS
  QZ_WINE_END_PATIENCE=2 stop_wine_session 2>"$work/stop.txt"
  within 15 "$began" "the session's end with waits of 2 s, whose rounds take a second,"
  grep -q "cmd.exe" "$work/stop.txt" || fail "the session's end named no program that it ended"
  ! process_runs "$stuck" || fail "the session's own program that never ends still runs after the session"
  [ "$(wc -l <"$work/scans")" -le 3 ] ||
    fail "the wait for the session's end looked through every process's environment $(wc -l <"$work/scans") times"
  # Wine's programs that it shares with the session outlive the session: it still runs commands.
  echo "echo still running" 1<>"$work/after"
  kill "${writers[0]}"
  if ! wait_for_end "$after"; then
    fail "a Wine program that the session did not start, started after it, did not end with its input"
  elif ! grep -q ">still running" "$work/after.txt"; then
    fail "a Wine program that the session did not start, started after it, stopped with the session"
  fi
else
  fail "the Wine session did not start"
fi
timeout 10 wineserver -w

# A program of another session, or of the user, that runs in the prefix before the session starts.
unset QZ_WINE_SESSION
waiting_program other
other=$started
timeout 120 wine cmd.exe /c exit </dev/null >/dev/null 2>&1 ||
  fail "a Wine program in the prefix did not run to its end within 120 s"
if start_wine_session "$prefix"; then
  QZ_WINE_END_PATIENCE=2 stop_wine_session 2>/dev/null
  process_runs "$other" || fail "the session's end ended a Wine program that it did not start"
else
  fail "the Wine session did not start"
fi

# A process of the session, listed with a start time that is not its own: another process now.
sleep infinity &
sleeper=$!
wait_for_mark "$sleeper" "QZ_WINE_SESSION=$QZ_WINE_SESSION"
end_marked_processes "$sleeper 1 sleep infinity" "QZ_WINE_SESSION=$QZ_WINE_SESSION"
process_runs "$sleeper" || fail "a process that was not the one listed was ended"
end_marked_processes "$sleeper $(process_start "$sleeper") sleep infinity" "QZ_WINE_SESSION=$QZ_WINE_SESSION"
! process_runs "$sleeper" || fail "the process listed was not ended"
kill "$sleeper" 2>/dev/null
wait "$sleeper" 2>/dev/null

# A marked process that ends while the marked processes are listed, after its mark was found: it is
# not listed, or a wait for the listed ones to end would wait for it to the end of its patience.
QZ_SESSION_CHECK=$$-ending sleep infinity &
ending=$!
wait_for_mark "$ending" "QZ_SESSION_CHECK=$$-ending"
eval "$(declare -f process_start | sed '1s/process_start/own_process_start/')"
process_start() {
  kill "$ending" 2>/dev/null
  while [ -n "$(own_process_start "$ending")" ]; do sleep 0.1; done
  own_process_start "$@"
}
[ -z "$(marked_processes "QZ_SESSION_CHECK=$$-ending")" ] ||
  fail "a marked process that ended while the marked processes were listed was listed"
eval "$(declare -f own_process_start | sed '1s/own_process_start/process_start/')"
kill "$ending" 2>/dev/null
wait "$ending"

# A marked process that starts others all the time, as a script may while it is ended: what it
# started after the processes left were listed is ended too.
QZ_SESSION_CHECK=$$-starting bash -c 'while :; do sleep 600 & sleep 0.05; done' &
starting=$!
wait_for_mark "$starting" "QZ_SESSION_CHECK=$$-starting"
QZ_WINE_END_PATIENCE=1 end_processes_left processes "QZ_SESSION_CHECK=$$-starting" \
  marked_processes "QZ_SESSION_CHECK=$$-starting" 2>/dev/null
left=$(marked_processes "QZ_SESSION_CHECK=$$-starting")
[ -z "$left" ] || fail "$(wc -l <<<"$left") processes that a process left started while it was ended still run"
end_marked_processes "$left" "QZ_SESSION_CHECK=$$-starting"
kill -9 "$starting" 2>/dev/null
wait "$starting"

# The other program ends with its input, and the prefix's server after it. What this check started
# and still runs, after a failure, is ended.
kill "${writers[@]}" 2>/dev/null
wait_for_end "$other"
timeout 10 wineserver -w
end_marked_processes "$(marked_processes "QZ_SESSION_CHECK=$$")" "QZ_SESSION_CHECK=$$"
[ "$failures" -eq 0 ] && echo "passed"
exit $((failures > 0))
