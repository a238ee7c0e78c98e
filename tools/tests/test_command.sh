#!/usr/bin/env bash
# The test command, tools/test.sh, with its services (tools/test-services.sh), typed at an interactive
# shell in a terminal of its own (tmux) and ended there while a test runs: by closing the terminal,
# by Ctrl+C with the output through `| tee`, and by a TERM to the command alone, as a process manager
# or `kill` sends it. It runs in a stand-in tree, beside copies of the real scripts, with three tests.
# The first starts a Wine program of the run that no ending reaches (one in a session of its own, as
# the run command starts quillam) and that never ends by itself, and then waits for it: the end of
# the run ends it, five seconds after the tests, and says so on an output that has closed by then.
# The second, as the scripts' checks do, starts a display, a window manager, a sound server and a
# Wine session of its own, each in a session of its own, and stops them at its end; its Wine program
# never ends either, so that its stop takes longer than the run waits for its tests. The third takes
# a minute, beside the others or after them: ended with the command, ctest does not run it, or any
# test left, without the services.
# A last run closes the terminal while the Wine session starts, in a build folder of its own, with
# Wine stood in for (see there).
# Checks that 20 s after the ending at the most nothing that the command started still runs: neither
# those programs, nor ctest and its tests, nor any service of the run or of its tests; and that the
# second test's temporary files are gone.
# Usage: test_command.sh <work folder; the Wine prefix of the stand-in build in it is kept between runs>
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/test-services.sh"
source "$root/tools/tests/terminal.sh"
# Deep in the folder given, where no path of a socket fits (a Unix socket's path has at most 107
# bytes): the check's terminals must work wherever a tree lies.
work=$1/a-folder-as-deep-as-one-of-a-tree-that-lies-deep-in-the-file-system-of-its-machine
tree=$work/tree
build=$work/build
rm -rf "$tree"
mkdir -p "$tree/tools" "$build"
cp "$root/tools/test.sh" "$root/tools/test-services.sh" "$root/tools/wine-prefix.sh" "$tree/tools/"
# The machine is set up: the test command's set-up has nothing to do.
printf '#!/bin/sh\n' >"$tree/tools/bootstrap.sh"
cat >"$tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(test_command_check NONE)
enable_testing()
add_test(NAME stuck COMMAND ${CMAKE_SOURCE_DIR}/stuck.sh ${CMAKE_BINARY_DIR})
add_test(NAME services COMMAND ${CMAKE_SOURCE_DIR}/services.sh ${CMAKE_BINARY_DIR})
add_test(NAME minute COMMAND sleep 60)
CMAKE
# A command interpreter that waits for input that never comes (its input is its own fifo), in a
# session of its own; its prompt shows once it runs. The test waits for it.
cat >"$tree/stuck.sh" <<'STUCK'
#!/usr/bin/env bash
rm -f "$1/stuck.in" "$1/stuck.txt"
mkfifo "$1/stuck.in"
setsid wine cmd.exe <>"$1/stuck.in" >"$1/stuck.txt" 2>&1 &
wait
STUCK
# Services of the test's own, in the run's prefix, and a command interpreter like the one above in
# their Wine session; its prompt shows once it runs. The test waits for it. The sound server's
# temporary folder, which the test's stop removes, goes to services-temp.txt.
cat >"$tree/services.sh" <<'SERVICES'
#!/usr/bin/env bash
source "$(dirname "$0")/tools/test-services.sh"
stop_test_services_at_exit
rm -f "$1/services.in" "$1/services.txt"
mkfifo "$1/services.in"
start_display && start_window_manager && start_sound_server && start_wine_session "$1/test-wineprefix" ||
  exit 1
echo "$QZ_PULSE_DIR" >"$1/services-temp.txt"
setsid wine cmd.exe <>"$1/services.in" >"$1/services.txt" 2>&1 &
wait
SERVICES
chmod +x "$tree/tools/bootstrap.sh" "$tree/stuck.sh" "$tree/services.sh"

failures=0
fail() {
  echo "FAILED ($run): $*"
  failures=$((failures + 1))
}

# Ended itself (the test command that runs this check ended by a Ctrl+C, a closed terminal or a TERM),
# the check ends at once what it started and still runs: the terminals are its own, which the ending
# does not reach.
mark=
end_check() {
  close_terminals
  end_marked_processes "$(marked_processes "QZ_TEST_COMMAND_CHECK=$mark")" "QZ_TEST_COMMAND_CHECK=$mark"
  exit 1
}
trap end_check INT HUP TERM

# Waits until <build folder>/stuck.txt and services.txt show that the moment of the ending has come
# (the Wine programs of the first two tests run), while the test command runs; given up on after
# three minutes (a fresh prefix takes a while). Answers whether it has come.
wait_for_moment() {  # build folder, process id of the test command
  local ended=$((SECONDS + 180))
  until [ -s "$1/stuck.txt" ] && [ -s "$1/services.txt" ]; do
    process_runs "$2" && [ "$SECONDS" -lt "$ended" ] || return 1
    sleep 0.1
  done
}

# Starts the test command in a terminal of its own (see type_in_terminal), building into the folder
# given, and ends it as given once the moment has come (see wait_for_moment). Its mark is in the
# environment of everything that it starts.
test_command() {  # name, output: terminal|tee, how: ctrl-c|hangup|term, build folder, env arguments...
  run=$1
  mark="$run-$$-$(date +%s%N)"
  local output=$2 how=$3 build=$4 command left temp when="when given up on"
  shift 4
  rm -f "$build/stuck.txt" "$build/services.txt" "$build/services-temp.txt"
  if ! type_in_terminal "$run" "$output" env "$@" QZ_TEST_COMMAND_CHECK="$mark" "$tree/tools/test.sh" "$build"; then
    fail "the terminal (tmux) did not open"
  elif command=$(command_in_terminal "$run"); [ -z "$command" ]; then
    fail "the test command did not start in its terminal within 10 s"
  elif ! wait_for_moment "$build" "$command"; then
    fail "the test command did not come to the moment of its ending"
  else
    end_in_terminal "$run" "$how"
    when="20 s after the $how"
    local ended=$((SECONDS + 20))
    while [ -n "$(marked_processes "QZ_TEST_COMMAND_CHECK=$mark")" ] && [ "$SECONDS" -lt "$ended" ]; do
      sleep 0.1
    done
  fi
  left=$(marked_processes "QZ_TEST_COMMAND_CHECK=$mark")
  if [ -n "$left" ]; then
    fail "left running $when: $(cut -d' ' -f3- <<<"$left" | tr '\n' ';')"
    end_marked_processes "$left" "QZ_TEST_COMMAND_CHECK=$mark"
  fi
  temp=$(cat "$build/services-temp.txt" 2>/dev/null)
  if [ -n "$temp" ] && [ -e "$temp" ]; then
    fail "the temporary folder of a test's sound server is left $when: $temp"
    rm -rf "$temp"
  fi
  if [ "$failures" -gt 0 ]; then
    [ -e "$work/$run.txt" ] || terminal capture-pane -p -t "$run" >"$work/$run.txt" 2>/dev/null
    cat "$work/$run.txt"
  fi
  close_terminals
}

test_command hangup terminal hangup "$build"
test_command piped tee ctrl-c "$build"
test_command term terminal term "$build"

# The terminal closed while the Wine session starts: the program that was starting the session ends
# with the terminal, the session never finishes starting, and its command interpreter takes no notice
# of the end of its input. Stood in for by a Wine whose start of the session waits (it says so in
# the files where the tests' programs show their prompts) and whose interpreter never ends, in a
# prefix that is set up already.
starting=$work/starting
mkdir -p "$starting/path" "$starting/test-wineprefix"
touch "$starting/test-wineprefix/$prefix_ready"
cat >"$starting/path/wine" <<WINE
#!/bin/sh
case "\$*" in
  "cmd.exe /c exit") echo "the session starts" | tee "$starting/services.txt" >"$starting/stuck.txt"
    exec sleep 600 ;;
  cmd.exe) exec sleep 600 ;;
esac
WINE
printf '#!/bin/sh\n' >"$starting/path/wineserver"
chmod +x "$starting/path/wine" "$starting/path/wineserver"
test_command starting terminal hangup "$starting" PATH="$starting/path:$PATH"

[ "$failures" -eq 0 ] && echo "passed"
exit $((failures > 0))
