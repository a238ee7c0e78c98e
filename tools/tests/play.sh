#!/usr/bin/env bash
# The run command's playing part, tools/play.sh, on a copy of the two programs, ended each time with a
# Ctrl+C as a terminal sends it: to the whole foreground process group. Three runs:
#   private: no display set and no sound server answering, in the run's own prefix;
#   desktop: the test run's display and sound server standing for a desktop's, in the same prefix;
#   named:   no display set, in the same prefix named by QZ_WINEPREFIX, as a user's own prefix.
# In the first two a program of the user's own is started in the prefix while quillam plays: it
# uses the wine server and background programs that the run started, in the first also after the
# run has stopped its private display, on which those were started.
# Checks that the settings written for a folder without any ask for blocks of 1024 frames; that the
# program then quits as its own quit does (it saves Quillam.cfg again) and the command ends; that
# nothing started by the run is left running; that a sound server that answers is used, not a private
# one; that Wine places the windows itself on the private display alone, and that a named prefix keeps
# its setting; that the prefix has Wine's Marlett font and no lock file beside it; and that the user's
# program runs on to its end after the command's end.
# A fourth run names a display that is not there: the command ends at once, non-zero, names the
# display and starts nothing.
# Usage: play.sh <bin folder of the build> <work folder, kept between runs>
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/test-services.sh"
work=$2
folder=$work/bin
prefix=$work/wineprefix
mkdir -p "$folder"
cp "$1/quillam.exe" "$1/zintara3.dll" "$folder/"

failures=0
fail() {
  echo "FAILED ($run): $*"
  failures=$((failures + 1))
}

# Whether Wine places the windows itself in the prefix, as its registry file holds it.
wine_places_windows_in() {  # prefix
  grep -q '^"Managed"="N"' "$1/user.reg" 2>/dev/null
}

# Waits up to the given number of seconds for a child of this script to end; answers its status,
# or fails when it still runs then.
wait_for_end() {  # process id, seconds
  local rounds
  for rounds in $(seq $(($2 * 10))); do
    [ -n "$(process_start "$1")" ] || break
    sleep 0.1
  done
  if [ -n "$(process_start "$1")" ]; then
    fail "still running $2 s later: $(tr '\0' ' ' <"/proc/$1/cmdline")"
    return 255
  fi
  wait "$1"
}

# Starts the run command as a job of its own process group, as a shell on a terminal starts it, with
# Ctrl+C not ignored; its mark is in the environment of everything that it starts. Sets group.
start_play() {  # name, then the environment of the run: a list of env arguments
  run=$1
  shift
  mark="$run-$$-$(date +%s%N)"
  rm -f "$folder/Quillam.cfg" "$folder/Quillam.log"
  set -m
  env "$@" QZ_PLAY_CHECK="$mark" "$root/tools/play.sh" "$folder" >"$work/$run.txt" 2>&1 &
  group=$!
  set +m
}

# Waits up to the given number of seconds for the run command to end, else ends its process group;
# answers its status. The group's leader is a child of this script that has not been waited for: its
# id is still its own.
end_play() {  # seconds
  local status=0
  wait_for_end "$group" "$1" || status=$?
  if [ "$status" -eq 255 ]; then
    kill -9 -- "-$group" 2>/dev/null
    wait "$group" 2>/dev/null
  fi
  return "$status"
}

# Fails on what the run left running, and ends it.
check_nothing_left() {
  local left
  left=$(marked_processes "QZ_PLAY_CHECK=$mark")
  if [ -n "$left" ]; then
    fail "left running: $(cut -d' ' -f3- <<<"$left" | tr '\n' ';')"
    end_marked_processes "$left" "QZ_PLAY_CHECK=$mark"
  fi
}

# A program of the user's own in the prefix: a command interpreter that echoes a line that it reads
# and ends with status 0. Sets user_program.
start_user_program() {
  rm -f "$work/user-program.in"
  mkfifo "$work/user-program.in"
  sleep infinity >"$work/user-program.in" &
  user_input=$!
  printf '@echo off\r\nset /p line=\r\necho %%line%%\r\nexit /b 0\r\n' >"$work/user-program.bat"
  (cd "$work" && WINEPREFIX=$prefix WINEDEBUG=-all QZ_PLAY_USER_PROGRAM="$mark" \
    exec wine cmd.exe /c user-program.bat <user-program.in >user-program.txt 2>&1) &
  user_program=$!
}

# Gives the user's program its line after the run command's end and checks that it runs to its end.
finish_user_program() {
  local status
  printf 'the program ran to its end\r\n' 1<>"$work/user-program.in"
  kill "$user_input"
  wait "$user_input" 2>/dev/null
  status=0
  wait_for_end "$user_program" 30 || status=$?
  [ "$status" -eq 0 ] || fail "the user's program in the prefix ended with status $status"
  grep -q "the program ran to its end" "$work/user-program.txt" ||
    fail "the user's program in the prefix did not run to its end: $(tr '\r\n' '  ' <"$work/user-program.txt")"
  local left
  left=$(marked_processes "QZ_PLAY_USER_PROGRAM=$mark")
  end_marked_processes "$left" "QZ_PLAY_USER_PROGRAM=$mark"
  # Wine's programs that it shared with the run command follow it.
  WINEPREFIX=$prefix timeout 10 wineserver -w
}

play() {  # name, then the environment of the run: a list of env arguments
  start_play "$@"
  # Up once the editor shows (or given up on after three minutes: a fresh prefix takes a while).
  local waited
  for waited in $(seq 1800); do
    grep -q "<= PluginSizeChanged" "$folder/Quillam.log" 2>/dev/null && break
    [ -n "$(process_start "$group")" ] || break
    sleep 0.1
  done
  if grep -q "<= PluginSizeChanged" "$folder/Quillam.log" 2>/dev/null; then
    grep -q 'BufferSize="1024"' "$folder/Quillam.cfg" ||
      fail "the settings written ask for no block size of 1024 frames: $(grep BufferSize "$folder/Quillam.cfg")"
    ! grep -q "Audio inactive\|No audio driver" "$folder/Quillam.log" || fail "the audio did not start"
    if [ "$run" = desktop ] && marked_processes "QZ_PLAY_CHECK=$mark" | grep -q "pulseaudio"; then
      fail "a private sound server started while the desktop's answers"
    fi
  else
    fail "the program did not show the editor"
  fi
  [ "$run" = named ] || start_user_program
  rm -f "$folder/Quillam.cfg"
  kill -INT -- "-$group" 2>/dev/null
  end_play 60
  [ -f "$folder/Quillam.cfg" ] || fail "the program did not save its settings when ended with Ctrl+C"
  [ "$run" = named ] || finish_user_program
  check_nothing_left
  [ "$failures" -eq 0 ] || cat "$work/$run.txt"
}

# The prefix is set up again, as a fresh one, but for Wine's own files: those are kept between runs.
rm -f "$prefix"/.done-* "$prefix/drive_c/windows/Fonts/marlett.ttf" "$prefix.lock"
play private -u DISPLAY -u PULSE_SERVER -u QZ_WINEPREFIX
wine_places_windows_in "$prefix" || fail "Wine does not place the windows itself on the private display"
[ -f "$prefix/drive_c/windows/Fonts/marlett.ttf" ] || fail "the prefix has no Marlett font"
[ ! -e "$prefix.lock" ] || fail "the prefix's set-up left $prefix.lock beside it"

play desktop -u QZ_WINEPREFIX
! wine_places_windows_in "$prefix" || fail "Wine places the windows itself on the desktop's display"

play named -u DISPLAY QZ_WINEPREFIX="$prefix"
! wine_places_windows_in "$prefix" || fail "the prefix named by QZ_WINEPREFIX was changed to let Wine place the windows"

# A display number that no X server of this machine has taken.
absent=987
while [ -e "/tmp/.X11-unix/X$absent" ]; do absent=$((absent + 1)); done
start_play absent -u QZ_WINEPREFIX DISPLAY=":$absent"
status=0
end_play 20 || status=$?
[ "$status" -ne 0 ] || fail "the command ended with status 0 on a display that does not answer"
grep -q "X display :$absent .*Unset DISPLAY" "$work/$run.txt" ||
  fail "the command did not name the display :$absent and say what to do: $(cat "$work/$run.txt")"
check_nothing_left
[ ! -e "$folder/Quillam.cfg" ] || fail "the command wrote settings for a display that does not answer"

[ "$failures" -eq 0 ] && echo "passed"
exit $((failures > 0))
