#!/usr/bin/env bash
# The run command, tools/run.sh, up to its build, with a cmake that only notes its arguments and then
# fails, so that the command goes no further:
# - it builds with as many jobs as QZ_JOBS names;
# - a display that DISPLAY names but that does not answer ends it at once, non-zero, naming the
#   display and saying what to do, before it builds anything.
# Usage: run.sh <work folder>
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$1
rm -rf "$work"
mkdir -p "$work/path"
cat >"$work/path/cmake" <<'CMAKE'
#!/bin/sh
echo "$*" >>"$QZ_RUN_CHECK_CMAKE"
case " $* " in *" --build "*) exit 1 ;; esac
CMAKE
chmod +x "$work/path/cmake"

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

run() {  # the environment of the run: a list of env arguments
  rm -f "$work/cmake.txt"
  env "$@" PATH="$work/path:$PATH" QZ_RUN_CHECK_CMAKE="$work/cmake.txt" \
    timeout 300 "$root/tools/run.sh" "$work/build" >"$work/run.txt" 2>&1
}

# A number of jobs that is not the number of cores, which the build takes without QZ_JOBS.
jobs=$(($(nproc) + 1))
run -u DISPLAY QZ_JOBS=$jobs
grep -q -- "--build .* -j$jobs " "$work/cmake.txt" ||
  fail "the build did not take QZ_JOBS=$jobs: cmake $(grep -- --build "$work/cmake.txt")"

# A display number that no X server of this machine has taken.
absent=987
while [ -e "/tmp/.X11-unix/X$absent" ]; do absent=$((absent + 1)); done
run DISPLAY=":$absent" && fail "the command ended with status 0 on a display that does not answer"
grep -q "X display :$absent .*Unset DISPLAY" "$work/run.txt" ||
  fail "the command did not name the display :$absent and say what to do: $(cat "$work/run.txt")"
[ ! -e "$work/cmake.txt" ] || fail "the command went on to build on a display that does not answer"

[ "$failures" -eq 0 ] && echo "passed"
exit $((failures > 0))
