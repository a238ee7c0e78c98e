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
# program runs on to its end after the command's end. A run on the test run's display, while the
# close requests take long, checks that three Ctrl+C in a row end the program at once (see presses).
# Seven runs of the whole run command, tools/run.sh, typed in a terminal of its own (tmux), with no
# sound server set and no display set but in three, each ended otherwise: by Ctrl+C with its output
# through `| tee`, by closing the terminal, by a TERM, and by closing the terminal while the plug-in
# takes a minute to close (a test plug-in in the instrument's place); and on a desktop of the check's
# own, a display with a window manager, by closing the terminal while the program's frame is
# minimised, while its audio settings are open, and the same while the program stalls for seconds at
# a time. Checks that 40 s after the ending at the most the program has closed as its quit does (it
# saved Quillam.cfg again, and its log shows the plug-in disposed, or the program waiting for the
# slow one) and nothing that the command started still runs.
# On the same desktop, runs of the playing part check that a question's answer decides: the
# instrument's own whether to replace a preset file (see replace), and without the plug-in, the
# program's whether to exit (see question), also typed in a terminal with the output through
# `| tee` (see piped_question).
# Ended itself, the check ends what it started.
# A last run names a display that is not there: the command ends at once, non-zero, names the
# display and starts nothing.
# Usage: play.sh <bin folder of the build> <work folder, kept between runs>
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/test-services.sh"
source "$root/tools/tests/terminal.sh"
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
  local ended=$((SECONDS + $2))
  while process_runs "$1" && [ "$SECONDS" -lt "$ended" ]; do
    sleep 0.1
  done
  if process_runs "$1"; then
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

# Fails on what the run left running, and ends it. Wine's background programs of the prefix, which
# the run started, end on their own a few seconds after its last program (longer on a busy machine):
# they are waited for first, also so that the next run starts a Wine session of its own.
check_nothing_left() {
  local left
  WINEPREFIX=$prefix timeout 120 wineserver -w
  left=$(marked_processes "QZ_PLAY_CHECK=$mark")
  if [ -n "$left" ]; then
    fail "left running: $(cut -d' ' -f3- <<<"$left" | tr '\n' ';')"
    end_marked_processes "$left" "QZ_PLAY_CHECK=$mark"
  fi
}

# Ended itself (the test command ended by a Ctrl+C, a closed terminal or a TERM), the check ends at
# once what it started and still runs: the run command runs in a process group or a terminal of its
# own, which the ending does not reach.
mark=
end_check() {
  close_terminals
  end_marked_processes "$(marked_processes "QZ_PLAY_CHECK=$mark")" "QZ_PLAY_CHECK=$mark"
  end_marked_processes "$(marked_processes "QZ_PLAY_USER_PROGRAM=$mark")" "QZ_PLAY_USER_PROGRAM=$mark"
  stop_desktop
  exit 1
}
trap end_check INT HUP TERM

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
}

# Waits until the program's log shows the text, while the run command runs; given up on after three
# minutes (a fresh prefix takes a while). Answers whether the log shows it.
wait_for_log() {  # text, process id of the run command
  local ended=$((SECONDS + 180))
  until grep -qF "$1" "$folder/Quillam.log" 2>/dev/null; do
    process_runs "$2" && [ "$SECONDS" -lt "$ended" ] || break
    sleep 0.1
  done
  grep -qF "$1" "$folder/Quillam.log" 2>/dev/null
}

play() {  # name, then the environment of the run: a list of env arguments
  start_play "$@"
  # Up once the editor shows.
  if wait_for_log "<= PluginSizeChanged" "$group"; then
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

# A machine so busy that the command's close requests take two seconds longer: a python3 that starts
# two seconds late, for a run that puts its folder first in PATH.
mkdir -p "$work/slow"
printf '#!/bin/sh\nsleep 2\nexec %s "$@"\n' "$(command -v python3)" >"$work/slow/python3"
chmod +x "$work/slow/python3"

# Three Ctrl+C, 0.3 s apart, as a user presses them who wants the program to end now, on the test
# run's display while the close requests take long: the third ends the program at once, before it
# has closed as its quit does (it does not save Quillam.cfg), and the command ends.
presses() {
  start_play presses -u QZ_WINEPREFIX PATH="$work/slow:$PATH"
  if wait_for_log "<= PluginSizeChanged" "$group"; then
    rm -f "$folder/Quillam.cfg"
    for _ in 1 2 3; do
      kill -INT -- "-$group" 2>/dev/null
      sleep 0.3
    done
    end_play 20
    [ ! -f "$folder/Quillam.cfg" ] ||
      fail "the third Ctrl+C did not end the program at once: it closed as its quit does"
  else
    fail "the program did not show the editor"
  fi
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
presses

play named -u DISPLAY QZ_WINEPREFIX="$prefix"
! wine_places_windows_in "$prefix" || fail "the prefix named by QZ_WINEPREFIX was changed to let Wine place the windows"

# The whole run command, tools/run.sh, typed at an interactive shell in a terminal of its own, as a
# user starts it, with no sound server set, and no display set but the check's desktop in two runs.
# A cmake that does nothing stands for the build, into the work folder, whose bin folder holds the
# copies of the programs.
mkdir -p "$work/path"
printf '#!/bin/sh\n' >"$work/path/cmake"
chmod +x "$work/path/cmake"

# A desktop of the check's own, for the runs that name a display: an X display on which a window
# manager (openbox) frames the program's windows, minimises them and places them. Sets desktop, the
# display's name. Fails, and answers non-zero, when either does not start.
start_desktop() {
  local display=${DISPLAY:-} started=yes
  start_display && start_window_manager || started=no
  desktop=$DISPLAY
  if [ -n "$display" ]; then export DISPLAY=$display; else unset DISPLAY; fi
  [ "$started" = yes ] || { fail "the check's desktop (Xvfb with openbox) did not start"; return 1; }
}

stop_desktop() {
  stop_window_manager
  stop_display
}

# Runs an X client on the check's desktop.
on_desktop() {  # command and its arguments
  DISPLAY=$desktop "$@" 2>/dev/null
}

# The windows of the program that show on the desktop, an X window id a line.
program_windows() {
  on_desktop xdotool search --onlyvisible --classname quillam.exe
}

# Whether at least the given number of the program's windows show.
windows_show() {  # number
  [ "$(program_windows | wc -l)" -ge "$1" ]
}

# Whether a window of the title given shows.
window_shows() {  # title
  [ -n "$(on_desktop xdotool search --onlyvisible --name "^$1\$")" ]
}

# What the user does once the program is up, on the check's desktop; each fails, and answers
# non-zero, when it cannot be done.
# Leaves the program as it is.
nothing() {
  return 0
}

# The program's frame, its one window that shows once it is up; nothing when none shows within 30 s.
frame() {
  wait_until 30 windows_show 1 && program_windows | head -n 1
}

# Minimises the frame, as its minimise button does: the window manager keeps it as an icon.
minimise() {
  local window
  window=$(frame)
  if [ -z "$window" ] || ! on_desktop timeout 10 xdotool windowminimize --sync "$window" ||
    ! on_desktop xprop -id "$window" WM_STATE | grep -q Iconic; then
    fail "the frame ${window:-(none shown)} was not minimised"
    return 1
  fi
}

# Opens File > Audio Settings as a user does: a click on File in the frame's menu bar and, once the
# menu shows, the item's key. Waits until the dialog shows.
settings() {
  local window
  window=$(frame)
  if [ -z "$window" ] || ! on_desktop timeout 10 xdotool windowactivate --sync "$window" \
    mousemove --window "$window" 10 8 click 1 || ! wait_until 30 windows_show 2; then
    fail "the frame's menu File did not open"
    return 1
  fi
  on_desktop xdotool key a
  wait_until 20 window_shows "Audio Settings" ||
    { fail "the audio settings did not show within 20 s of File > Audio Settings"; return 1; }
}

# Opens the audio settings (see settings) and leaves the program no time at all, as a machine busy
# with other work may, for seven seconds from just before the end that follows, and once the settings
# have closed, for nine more: it reads the requests late and closes a window at a time, each within
# ten seconds of the one before, but not both.
stalled_settings() {
  local program
  settings || return
  program=$(marked_processes "QZ_PLAY_CHECK=$mark" | awk '$3 ~ /quillam\.exe$/ { print $1 }')
  kill -STOP $program
  (
    sleep 7
    kill -CONT $program
    wait_while 30 window_shows "Audio Settings"
    kill -STOP $program
    sleep 9
    kill -CONT $program
  ) &
}

# Starts the run command in a terminal of its own (see type_in_terminal), with its mark in the
# environment of everything that it starts, on the display given or, with none, on none set. Sets
# command, its process id. Fails, and answers non-zero, when the terminal does not open or the
# command does not start in it.
start_in_terminal() {  # name, output: terminal|tee, display
  run=$1
  mark="$run-$$-$(date +%s%N)"
  rm -f "$folder/Quillam.cfg" "$folder/Quillam.log"
  local shown=()
  [ -z "$3" ] || shown=(DISPLAY="$3")
  if ! type_in_terminal "$run" "$2" env -u DISPLAY -u PULSE_SERVER -u QZ_WINEPREFIX "${shown[@]}" \
    PATH="$work/path:$PATH" QZ_PLAY_CHECK="$mark" "$root/tools/run.sh" "$work"; then
    fail "the terminal (tmux) did not open"
  elif command=$(command_in_terminal "$run"); [ -z "$command" ]; then
    fail "the run command did not start in its terminal within 10 s: $(terminal capture-pane -p -t "$run")"
  else
    return 0
  fi
  close_terminals
  return 1
}

# Checks that 40 s at the most after what ended the run command (the patience of ten seconds and the
# close on a busy machine) the program's log shows the text given and the program has saved its
# settings (its Quillam.cfg was removed before), and that nothing that the command started still runs.
closed_within_40_s() {  # text once closed, what ended the command
  local ended=$((SECONDS + 40))
  until grep -qF "$1" "$folder/Quillam.log" && [ -f "$folder/Quillam.cfg" ] &&
    [ -z "$(marked_processes "QZ_PLAY_CHECK=$mark")" ] || [ "$SECONDS" -ge "$ended" ]; do
    sleep 0.1
  done
  grep -qF "$1" "$folder/Quillam.log" || fail "the program's log does not show \"$1\" 40 s after the $2"
  [ -f "$folder/Quillam.cfg" ] || fail "the program did not save its settings within 40 s of the $2"
}

# Fails on what the run in a terminal left running, shows what the terminal showed when anything
# failed, and closes the terminal.
end_terminal_run() {
  check_nothing_left
  if [ "$failures" -gt 0 ]; then
    [ -e "$work/$run.txt" ] || terminal capture-pane -p -t "$run" >"$work/$run.txt" 2>/dev/null
    cat "$work/$run.txt"
  fi
  close_terminals
}

# Once the program's log shows the first text, does what the user does first and then ends the run
# command as given (see end_in_terminal); then checks that the program closed (see closed_within_40_s)
# and that nothing that the command started still runs.
stop_in_terminal() {  # what the user does first, how: ctrl-c|hangup|term, text once up, text once closed
  if ! wait_for_log "$3" "$command"; then
    fail "the program's log did not show \"$3\": $(cat "$folder/Quillam.log" 2>/dev/null)"
  elif "$1"; then
    rm -f "$folder/Quillam.cfg"
    end_in_terminal "$run" "$2"
    closed_within_40_s "$4" "$2"
  fi
  end_terminal_run
}

# A run in a terminal of its own: started, then ended once the program is up (see stop_in_terminal).
in_terminal() {  # name, output, display, what the user does first, how, text once up, text once closed
  start_in_terminal "$1" "$2" "$3" && stop_in_terminal "$4" "$5" "$6" "$7"
}

# Answers the question of the title given (a pattern) with the key given, as a user does.
answer() {  # title, key
  local window
  window=$(on_desktop xdotool search --onlyvisible --name "^$1\$" | head -n 1)
  [ -n "$window" ] && on_desktop timeout 10 xdotool windowactivate --sync "$window" key "$2"
}

# The run command on the check's desktop with no plug-in beside the program, which says so, offers
# the file dialog and, when that is cancelled, asks whether to exit. A Ctrl+C closes what asks nothing
# in the program's place until the question comes; its answer decides: a No, given after the user has
# read the question, leaves the file dialog that it opens to the user; after the next Ctrl+C a Yes ends
# the program, its settings saved.
question() {
  start_play question -u QZ_WINEPREFIX DISPLAY="$desktop"
  if ! wait_for_log "not found" "$group" || ! wait_until 20 window_shows "Plugin not found"; then
    fail "the program did not say that its plug-in is not there"
  else
    kill -INT -- "-$group"
    if ! wait_until 20 window_shows 'Exit\?'; then
      fail "the program did not ask whether to exit within 20 s of the Ctrl+C"
    else
      sleep 10  # the user reads the question, well after it has taken no notice of a request
      if answer 'Exit\?' alt+n && wait_until 20 window_shows "Choose a plugin to open"; then
        sleep 5
        window_shows "Choose a plugin to open" ||
          fail "the file dialog that the answer No opened was closed; the program asks whether to exit again"
      else
        fail "the answer No did not open the file dialog"
      fi
      rm -f "$folder/Quillam.cfg"
      kill -INT -- "-$group"
      wait_until 20 window_shows 'Exit\?' && answer 'Exit\?' alt+y ||
        fail "the second Ctrl+C did not lead to the question whether to exit, or it could not be answered"
    fi
  fi
  end_play 20
  [ -f "$folder/Quillam.cfg" ] || fail "the program did not save its settings when the answer Yes ended it"
  check_nothing_left
  [ "$failures" -eq 0 ] || cat "$work/$run.txt"
}

# Opens the instrument's own question whether to replace a preset file, as a user does: a click on
# Save (the program's) in its editor, which fills the frame below the menu bar (632 x 373 pixels, the
# button at 299, 322), and in the file dialog that opens, the name of the file given, which is there.
# Waits until the question shows.
ask_to_replace() {  # file
  local window height
  window=$(frame)
  height=$(on_desktop xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: [0-9]*x//p')
  if [ -z "$window" ] || ! on_desktop timeout 10 xdotool windowactivate --sync "$window" \
    mousemove --window "$window" 314 $((height - 373 + 328)) click 1 ||
    ! wait_until 20 window_shows "Save As"; then
    fail "the editor's Save did not open the file dialog"
    return 1
  fi
  window=$(on_desktop xdotool search --onlyvisible --name "^Save As\$" | head -n 1)
  on_desktop timeout 20 xdotool windowactivate --sync "$window" type "Z:${1//\//\\}"
  on_desktop xdotool key Return
  wait_until 20 window_shows Zintara3 ||
    { fail "the instrument did not ask within 20 s whether to replace $1"; return 1; }
}

# The instrument's own question whether to replace a preset file (see ask_to_replace): a plain Win32
# message box of Yes and No, which a Ctrl+C leaves to the user: a Yes, given after the user has read
# the question, saves the preset into the file; after the next Ctrl+C the program closes, its
# settings saved.
replace() {
  local preset=$work/preset.fxp
  : >"$preset"
  start_play replace -u QZ_WINEPREFIX DISPLAY="$desktop"
  if ! wait_for_log "<= PluginSizeChanged" "$group"; then
    fail "the program did not show the editor"
  elif ask_to_replace "$preset"; then
    kill -INT -- "-$group"
    sleep 10  # the user reads the question, well after it has taken no notice of a request
    if answer Zintara3 alt+y; then
      wait_until 20 test -s "$preset" || fail "the answer Yes did not save the preset within 20 s"
    else
      fail "the question whether to replace the preset closed on the Ctrl+C, answered without the user"
    fi
    rm -f "$folder/Quillam.cfg"
    kill -INT -- "-$group" 2>/dev/null
  fi
  end_play 20
  [ -f "$folder/Quillam.cfg" ] || fail "the program did not save its settings when the next Ctrl+C closed it"
  check_nothing_left
  [ "$failures" -eq 0 ] || cat "$work/$run.txt"
}

# The run command typed in a terminal with its output through `| tee`, on the check's desktop with no
# plug-in beside the program: the Ctrl+C ends tee too, and the next one, which asks again while the
# question whether to exit (see question) is open, finds the output closed. But the user is there:
# the question waits for its answer well past the ten seconds after which a program that nobody may
# answer is ended. The answer Yes then ends it, its settings saved.
piped_question() {
  start_in_terminal piped-question tee "$desktop" || return
  if ! wait_for_log "not found" "$command" || ! wait_until 20 window_shows "Plugin not found"; then
    fail "the program did not say that its plug-in is not there"
  else
    end_in_terminal "$run" ctrl-c
    if ! wait_until 20 window_shows 'Exit\?'; then
      fail "the program did not ask whether to exit within 20 s of the Ctrl+C"
    else
      end_in_terminal "$run" ctrl-c
      sleep 15
      rm -f "$folder/Quillam.cfg"
      if answer 'Exit\?' alt+y; then
        closed_within_40_s "=> StopDriver" "answer Yes"
      else
        fail "the program was ended while its question waited for the answer"
      fi
    fi
  fi
  end_terminal_run
}

up="<= PluginSizeChanged"
disposed="=> DisposePlugin"
start_desktop || desktop=
# piped: Ctrl+C with the output through `| tee`: it ends tee too, and the command's messages then go
# to a pipe that nobody reads. hangup: the terminal closed. term: a TERM, as a process manager or
# timeout sends it. minimised: the terminal closed while the frame is minimised on a desktop, where
# the window manager has unmapped it. settings: the terminal closed while the audio settings are
# open, which close on the request in the frame's place. stalled: the same on a machine so busy that
# the program closes its windows, one at a time, over more than ten seconds (see stalled_settings).
#           name      output   display    first            ended by
in_terminal piped     tee      ""         nothing          ctrl-c "$up" "$disposed"
in_terminal hangup    terminal ""         nothing          hangup "$up" "$disposed"
in_terminal term      tee      ""         nothing          term   "$up" "$disposed"
if [ -n "$desktop" ]; then
  in_terminal minimised terminal "$desktop" minimise         hangup "$up" "$disposed"
  in_terminal settings  terminal "$desktop" settings         hangup "$up" "$disposed"
  in_terminal stalled   terminal "$desktop" stalled_settings hangup "$up" "$disposed"
  replace
  rm "$folder/zintara3.dll"
  question
  piped_question
  cp "$1/zintara3.dll" "$folder/"
fi
stop_desktop
# The terminal closed while the plug-in takes longer to close than the command waits (it takes a
# minute): nobody can press Ctrl+C again, and the program, which has saved its settings by then, is
# ended.
cp "$1/slow_close_plugin.dll" "$folder/zintara3.dll"
in_terminal slow terminal "" nothing hangup "<= PluginNameChanged [Slow Close - Ombix Tests]" \
  "Waiting for plugin Slow Close - Ombix Tests to close"
cp "$1/zintara3.dll" "$folder/"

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
