#!/usr/bin/env bash
# Starts quillam playing zintara3 under Wine, from a folder that holds both (tools/run.sh gives it the
# build's bin folder), and returns when it has ended: play.sh folder
# Uses the desktop's X display and sound server when there are any; else starts private ones. Ctrl+C
# (also with the output through a `| tee`, which it ends too), a closed terminal and a TERM end the
# program as its own quit does, settings saved, and then all that this script started.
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
# window is: shown, minimised or on another workspace. A window that asks nothing (the audio
# settings, a file dialog) closes on the request instead, and leaves the frame: the request goes out
# again every few seconds until the program has closed, also while a busy program has not yet read
# the last one (see tools/ask-to-close.py). A question keeps its program from closing and takes no
# notice of the request: then no more go out, so that the answer decides, also about the dialog that
# it may open; the next Ctrl+C asks again, the third ends the program at once. A TERM asks as a
# Ctrl+C does. A TERM or a closed terminal may leave nobody to answer or to press Ctrl+C again: the
# program is ended when none of its windows has closed for close_patience seconds after a request.
# It then waits for an answer, or for its plug-in to close, which it asks once it has saved its
# settings.
setsid wine "$folder/quillam.exe" "$(winepath -w "$folder/zintara3.dll")" &
program=$!
close_patience=10
# The traps only count; the loop below acts. bash runs a trap once for all its signals that come
# while it waits for a command, and a request may take seconds on a busy machine.
asks=0  # each Ctrl+C and TERM, and a closed terminal before them
unattended=no
trap 'asks=$((asks + 1))' INT
trap 'asks=$((asks + 1)); unattended=yes' TERM
trap 'unattended=yes; [ "$asks" -gt 0 ] || asks=1' HUP
# This script writes only once it has been asked to end: a message that finds its output closed (a
# `| tee` that the Ctrl+C ended too) changes nothing, the user is there.
trap : PIPE

# Whether a process still runs: it is there and has not ended. Forks nothing: a Ctrl+C would end
# what it forks.
runs() {  # process id
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# Waits for the program to end. Once it has been asked to close, sends the requests as their time
# comes, each in the background, so that a signal meanwhile is counted at once; and once nobody may be
# there, waits no longer than the patience, which a request under way may yet renew: then the program
# is ended.
acted=0        # the asks acted on
request=       # the request under way, which prints the windows that it goes to into $answer
asked=()       # the windows that the last request went to
next_request=  # when the next one goes out; none while a question waits for its answer
deadline=
while runs "$program"; do
  if [ "$asks" -gt "$acted" ]; then
    acted=$asks
    [ "$acted" -lt 3 ] || { kill -9 "$program" 2>/dev/null || true; break; }
    say "play.sh: asking quillam to close (a third Ctrl+C ends it at once)"
    next_request=$SECONDS
  fi
  # SECONDS counts whole seconds: one more keeps the full patience.
  [ "$unattended" = no ] || [ -n "$deadline" ] || deadline=$((SECONDS + close_patience + 1))
  if [ -n "$request" ] && ! runs "$request"; then
    mapfile -t -u "$answer" asked
    exec {answer}<&-
    status=0
    wait "$request" || status=$?
    request=
    if [ "$status" -eq 3 ]; then
      next_request=  # taken no notice of: a question waits for its answer
    elif [ "$status" -eq 4 ]; then
      # A window closed: the next one is asked at once, and the patience counts from here.
      next_request=$SECONDS
      [ -z "$deadline" ] || deadline=$((SECONDS + close_patience + 1))
    else
      next_request=$((SECONDS + 2))  # one to two seconds later
    fi
  fi
  if [ -z "$request" ] && [ -n "$deadline" ] && [ "$SECONDS" -ge "$deadline" ]; then
    say "play.sh: no window of quillam closed within $close_patience s; ending it"
    kill -9 "$program" 2>/dev/null || true
    break
  fi
  if [ -z "$request" ] && [ -n "$next_request" ] && [ "$SECONDS" -ge "$next_request" ]; then
    # A display that has stopped answering (a hung SSH forwarding) holds no request up for long.
    exec {answer}< <(timeout 10 python3 "$root/tools/ask-to-close.py" "$program" "${asked[@]}")
    request=$!
  fi
  if [ -n "$request$next_request$deadline" ]; then
    sleep 0.1 &
    wait $! || true
  else
    wait "$program" || true
  fi
done
# A request under way has nobody left to ask.
[ -z "$request" ] || kill "$request" 2>/dev/null || true
# The program's status, once it has ended: a signal cuts a wait short.
while runs "$program"; do wait "$program" || true; done
status=0
wait "$program" || status=$?
exit "$status"
