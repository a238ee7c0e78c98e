#!/usr/bin/env bash
# The real plug-in's settings file when writing it fails half-way: the plug-in is closed while its
# process may write no file beyond 64 bytes (as on a full disk), and the settings file it had read must
# stay as it was, with nothing left beside it. Without the limit, the same close rewrites it whole.
# Usage: settings_write_failure.sh <wine-run.sh> <settings_write_check.exe> <zintara3.dll>
set -u
runner=$1
program=$2
plugin=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A settings file whose controller 3 names no parameter (200): the plug-in reads it as unassigned and
# writes 0xFF back in its place.
settings() {  # byte of controller 3
  printf '\011'
  printf '\377\377\377'
  printf '%b' "$1"
  for _ in $(seq 124); do printf '\377'; done
}

# Opens the plug-in on a copy in a folder of its own with the settings file above and closes it; with
# a limit, the program's process may write no file beyond that many bytes when it closes the plug-in.
close_plugin() {  # folder [limit]
  local folder=$1 limit=${2:-} pid
  mkdir "$folder"
  cp "$plugin" "$folder/zintara3.dll"
  settings '\310' >"$folder/zintara.cfg"
  "$runner" "$program" "Z:${folder//\//\\}" &
  pid=$!
  while [ ! -e "$folder/ready" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
  if [ -n "$limit" ] && ! { tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF "$(basename "$program")" &&
    prlimit --pid "$pid" --fsize="$limit"; }; then
    echo "the write limit could not be set on process $pid, which should run $(basename "$program")"
    kill "$pid"
    wait "$pid"
    return 1
  fi
  touch "$folder/go"
  wait "$pid"
}

# The folder must hold the settings file with the given byte for controller 3, and besides it only
# what the test put there.
check_folder() {  # folder byte what
  local left
  if ! cmp -s <(settings "$2") "$1/zintara.cfg"; then
    echo "$3:"
    od -An -tx1 "$1/zintara.cfg"
    return 1
  fi
  left=$(find "$1" -mindepth 1 -printf '%f\n' | sort | tr '\n' ' ')
  [ "$left" = "go ready zintara.cfg zintara3.dll " ] && return 0
  echo "left in the folder: $left"
  return 1
}

# A write beyond the limit fails, as on a full disk, instead of ending the program.
trap '' XFSZ
close_plugin "$work/whole" || exit 1
check_folder "$work/whole" '\377' "the settings file was not rewritten whole" || exit 1
close_plugin "$work/limited" 64 || exit 1
check_folder "$work/limited" '\310' "a failed write changed the settings file"
