#!/usr/bin/env bash
# The run command's check, tools/tests/play.sh, itself, on a copy of it beside a stand-in for the run
# command's playing part that takes no notice of Ctrl+C in its first run (as a program that waits in
# a dialog, or a close that hangs): the check must end by its own bound, fail and name what still
# ran, and leave nothing of the stand-in running. Hung up itself while the stand-in plays, as the test
# command's end hangs it up, the check must end the stand-in and all it started. Wine is stood in for
# too: nothing here runs it.
# Usage: play_check.sh <work folder>
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/test-services.sh"
work=$1
rm -rf "$work"
mkdir -p "$work/tree/tools/tests" "$work/path" "$work/programs"
cp "$root/tools/tests/play.sh" "$root/tools/tests/terminal.sh" "$work/tree/tools/tests/"
cp "$root/tools/test-services.sh" "$root/tools/wine-prefix.sh" "$root/tools/directsound-config.sh" \
  "$work/tree/tools/"
touch "$work/programs/quillam.exe" "$work/programs/zintara3.dll" "$work/programs/slow_close_plugin.dll"

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Shows the editor at once and keeps a program of its own running in a session of its own, as the
# real one does. Without a sound server (the check's first run) a Ctrl+C is taken no notice of; else
# it saves the settings and ends the program and itself. A display that is named ends it at once:
# the check's runs here name none but the one that is not there.
cat >"$work/tree/tools/play.sh" <<'PLAY'
#!/usr/bin/env bash
folder=$1
[ -z "${DISPLAY:-}" ] || exit 1
settings='<Driver BufferSize="1024"/>'
echo "$settings" >"$folder/Quillam.cfg"
echo "<= PluginSizeChanged" >"$folder/Quillam.log"
setsid sleep infinity &
program=$!
if [ -z "${PULSE_SERVER:-}" ]; then
  trap '' INT
else
  trap 'echo "$settings" >"$folder/Quillam.cfg"; kill "$program"; exit 0' INT
fi
wait "$program"
PLAY
# Wine's command interpreter, as the check's program of the user's own uses it: it echoes the line
# that it reads. Wine's server has nothing to wait for.
cat >"$work/path/wine" <<'WINE'
#!/bin/sh
IFS= read -r line
echo "$line"
WINE
printf '#!/bin/sh\n' >"$work/path/wineserver"
chmod +x "$work/tree/tools/play.sh" "$work/path/wine" "$work/path/wineserver"

# The check's own bounds add up to well under this; a check that waits without one is cut off here.
bound=150
mark="$$-$(date +%s%N)"
env -u DISPLAY PATH="$work/path:$PATH" PULSE_SERVER="unix:$work/no-sound-server" QZ_PLAY_CHECK_CHECK="$mark" \
  timeout "$bound" "$work/tree/tools/tests/play.sh" "$work/programs" "$work/check" >"$work/check.txt" 2>&1
status=$?
if [ "$status" -eq 124 ]; then
  fail "the check still waited for the run command $bound s later"
elif [ "$status" -eq 0 ]; then
  fail "the check passed a run command that does not end on Ctrl+C"
fi
grep -q "FAILED (private): still running [0-9]* s later: .*tools/play.sh" "$work/check.txt" ||
  fail "the check did not name the run command that still ran"
left=$(marked_processes "QZ_PLAY_CHECK_CHECK=$mark")
if [ -n "$left" ]; then
  fail "left running: $(cut -d' ' -f3- <<<"$left" | tr '\n' ';')"
  end_marked_processes "$left" "QZ_PLAY_CHECK_CHECK=$mark"
fi

# The check ended itself while the run command plays (the test command ended by a closed terminal
# hangs up the process group of the check): it ends the run command, which runs in a process group
# of its own, and all that it started.
set -m
env -u DISPLAY PATH="$work/path:$PATH" PULSE_SERVER="unix:$work/no-sound-server" QZ_PLAY_CHECK_CHECK="$mark-ended" \
  "$work/tree/tools/tests/play.sh" "$work/programs" "$work/ended" >"$work/ended.txt" 2>&1 &
ended=$!
set +m
for _ in $(seq 100); do
  [ -e "$work/ended/bin/Quillam.log" ] && break
  sleep 0.1
done
kill -HUP -- "-$ended"
for _ in $(seq 100); do
  left=$(marked_processes "QZ_PLAY_CHECK_CHECK=$mark-ended")
  [ -n "$left" ] || break
  sleep 0.1
done
if [ -n "$left" ]; then
  fail "left running 10 s after the check was hung up: $(cut -d' ' -f3- <<<"$left" | tr '\n' ';')"
  end_marked_processes "$left" "QZ_PLAY_CHECK_CHECK=$mark-ended"
fi
wait "$ended"

if [ "$failures" -eq 0 ]; then
  echo "passed"
else
  echo "The check's output:"
  cat "$work/check.txt"
fi
exit $((failures > 0))
