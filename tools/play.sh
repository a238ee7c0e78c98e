#!/usr/bin/env bash
# Starts quillam playing zintara3 under Wine, from a folder that holds both (tools/run.sh gives it the
# build's bin folder), and returns when it has ended: play.sh folder
# Uses the desktop's X display and sound server when there are any; else starts private ones. Ctrl+C,
# a closed terminal, a closed output (a pipe whose reader ended: Ctrl+C also ends a `| tee`) and a
# TERM end the program as its own quit does, settings saved, and then all that this script started.
# A display that DISPLAY names but that does not answer ends it at once, before it starts anything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=$(cd "$1" && pwd)
source "$root/tools/test-services.sh"
[ -z "${DISPLAY:-}" ] || display_answers play.sh || exit 1

# Without settings the program starts silent and asks about the audio in a dialog, which nobody can
# answer on a private display: settings that play DirectSound go beside it then, at blocks of 1024
# frames (a key sounds about 0.1 s after the press; DirectSound's own 4096 frames take 0.3 s).
# Settings that are there already are left as they are.
source "$root/tools/directsound-config.sh"
[ -e "$folder/Quillam.cfg" ] || write_directsound_config "$folder/Quillam.cfg" 1024

stop_test_services_at_exit
private_display=no
if [ -z "${DISPLAY:-}" ]; then
  start_display
  private_display=yes
fi
# A sound server that answers here, PulseAudio's or PipeWire's; else a private one that plays into
# a null sink, so that the program runs, silent.
pactl info >/dev/null 2>&1 || start_sound_server
start_wine_session "$(build_wine_prefix "$(dirname "$folder")")"
# A prefix that the user named is left as it is.
[ -n "${QZ_WINEPREFIX:-}" ] || wine_places_windows "$private_display"

# The program in a session of its own, so that a Ctrl+C reaches this script alone, which asks the
# program to close as the close button of its window does (tools/ask-to-close.py), wherever the
# window is: shown, minimised or on another workspace. A window that is no question (the audio
# settings, a file dialog) closes on the request instead, and leaves the frame: the request goes
# out again every second or two until the program has closed. A question keeps its program from
# closing and takes no notice of the request: then no more go out, so that the answer decides, also
# about the dialog that it may open; the next Ctrl+C asks again, the third ends the program at
# once. A TERM asks as a Ctrl+C does. A TERM, a closed terminal or a closed output
# (noticed on the next message) may leave nobody to answer or to press Ctrl+C again: the program is
# ended at once when it has not closed close_patience seconds after the first request. It then
# waits for an answer, or for its plug-in to close, which it asks once it has saved its settings.
setsid wine "$folder/quillam.exe" "$(winepath -w "$folder/zintara3.dll")" &
program=$!
close_patience=10
close_requests=0
close_deadline=
next_request=
asked=  # the windows that the last request went to
request_close() {
  local status=0
  # A display that has stopped answering (a hung SSH forwarding) does not hold the script up.
  asked=$(timeout 5 python3 "$root/tools/ask-to-close.py" "$program" $asked) || status=$?
  if [ "$status" -eq 3 ]; then
    next_request=  # taken no notice of: a question waits for its answer
  else
    # SECONDS counts whole seconds: the next one goes out one to two seconds later.
    next_request=$((SECONDS + 2))
  fi
}
ask_to_close() {
  close_requests=$((close_requests + 1))
  if [ "$close_requests" -lt 3 ]; then
    say "play.sh: asking quillam to close (a third Ctrl+C ends it at once)"
    asked=
    request_close
  else
    kill -9 "$program" 2>/dev/null || true
  fi
}
close_unattended() {
  [ -z "$close_deadline" ] || return 0
  close_deadline=asking  # a signal while the request goes out asks no more
  [ "$close_requests" -gt 0 ] || ask_to_close
  # Counted from the request; SECONDS counts whole seconds, so one more keeps the full patience.
  close_deadline=$((SECONDS + close_patience + 1))
}
trap 'interrupted=yes; ask_to_close' INT
trap 'interrupted=yes; ask_to_close; close_unattended' TERM
trap 'interrupted=yes; close_unattended' PIPE
# A closed terminal hangs up twice: its shell passes the hang-up on, and the terminal's end sends one
# more, which must not cut short the request that the first one sends.
trap 'trap "" HUP; interrupted=yes; close_unattended' HUP

# Whether the program still runs: its process is there and has not ended. Forks nothing, so that a
# Ctrl+C meanwhile cannot cut it short.
program_runs() {
  local stat
  read -r stat 2>/dev/null <"/proc/$program/stat" || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# Waits for the program to end. Once it has been asked to close, asks again when the time has come,
# and once there is a deadline, waits no longer than that: then it is ended.
status=
while [ -z "$status" ]; do
  while [ -n "$next_request$close_deadline" ] && program_runs; do
    if [ -n "$close_deadline" ] && [ "$SECONDS" -ge "$close_deadline" ]; then
      say "play.sh: quillam did not close within $close_patience s; ending it"
      kill -9 "$program" 2>/dev/null || true
      break
    fi
    [ -z "$next_request" ] || [ "$SECONDS" -lt "$next_request" ] || request_close
    sleep 0.1 || true
  done
  interrupted=no
  ended=0
  wait "$program" || ended=$?
  [ "$interrupted" = yes ] && [ "$ended" -gt 128 ] || status=$ended
done
exit "$status"
