#!/usr/bin/env bash
# Sets up the machine (tools/bootstrap.sh), builds everything and runs every test under Wine.
# Usage: tools/test.sh [build-folder] [ctest arguments...]
# QZ_JOBS sets how many build and test jobs run at once (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
jobs=${QZ_JOBS:-$(nproc)}

"$root/tools/bootstrap.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$jobs"
build=$(cd "$build" && pwd)

# One X display, one sound server and one Wine session for the whole run, all of this run alone.
# A run without any of them, or one that runs no test, tests nothing and fails. However the run ends
# (the tests' end, Ctrl+C, a closed terminal, a TERM, an output that has closed), they are stopped,
# and with them the run's Wine programs that are left.
# The temporary files of the run, of its services and of its tests go to a folder of the run's own,
# which goes with the services: also those that a test that was ended could not remove. The services
# start with it already, as Wine finds the server of a prefix under TMPDIR: with another one the tests
# would start a second server in the run's prefix beside its session.
run_temp=$(mktemp -d)
export TMPDIR=$run_temp
source "$root/tools/test-services.sh"
stop_test_services_at_exit "$run_temp"
if ! start_test_services "$build"; then
  say "tools/test.sh: a service the tests need did not start; nothing was tested"
  exit 1
fi

# ctest and its tests in a session of their own, with nothing to read, which no terminal's signal
# reaches: what ends this script (Ctrl+C, a closed terminal, a TERM also when sent to it alone, an
# output that has closed) passes its signal on to their process group; so also when ctest ends by a
# signal of its own (its output closed).
# Everything that the run starts from here on carries its mark in its environment, however deep: also
# what its tests start in sessions of their own (their own displays, window managers, sound servers
# and Wine programs), and what the test runs that they start start in turn (each run's mark is a
# variable of its own: theirs leave this one in place). However the run ends, what of it still runs
# some seconds after the tests have ended, or were ended, is ended and named before the services stop.
run_mark="QZ_TEST_RUN_${BASHPID}_$(date +%s%N)=1"
export "$run_mark"
group=
end_tests() {  # signal, exit status
  trap "" INT HUP TERM PIPE
  [ -z "$group" ] || kill -"$1" -- "-$group" 2>/dev/null || true
  end_run "$2"
}
end_run() {  # exit status
  end_processes_left "processes of the run" "$run_mark" marked_processes "$run_mark"
  exit "$1"
}
trap 'end_tests INT 130' INT
trap 'end_tests HUP 129' HUP
trap 'end_tests TERM 143' TERM
trap 'end_tests TERM 141' PIPE
cd "$build"
# bash starts a command in the background with Ctrl+C (INT) and QUIT ignored, which the tests would
# inherit and could not take: they are given back.
(trap - INT QUIT; exec setsid ctest --output-on-failure --no-tests=error -j"$jobs" "$@") </dev/null &
group=$!
status=0
wait "$group" || status=$?
[ "$status" -le 128 ] || end_tests TERM "$status"
end_run "$status"
