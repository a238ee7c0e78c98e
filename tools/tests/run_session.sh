#!/usr/bin/env bash
# A test of the test command's run has its Wine programs served by the run's Wine session, the one
# wine server of the run's prefix: with a second server of their own beside it (as a TMPDIR other than
# the session's would start), two servers would keep the prefix's registry, and the background programs
# of the second would hold the test's output open until they end.
# Usage: run_session.sh <a test program of the build>
set -u
source "$(dirname "$0")/../wine-prefix.sh"
if ! "$(dirname "$0")/../wine-run.sh" "$1" --gtest_list_tests >/dev/null; then
  echo "FAILED: the test program did not run"
  exit 1
fi
# A server works in a folder named after the device and the inode of its prefix.
prefix=$(build_wine_prefix "$(cd "$(dirname "$1")/.." && pwd)")
folder=$(printf 'server-%x-%x' $(stat -L -c '%d %i' "$prefix"))
servers=0
for server in $(pgrep -x 'wineserver(64)?'); do
  [ "$(basename "$(readlink "/proc/$server/cwd")")" != "$folder" ] || servers=$((servers + 1))
done
if [ "$servers" -gt 1 ]; then
  echo "FAILED: $servers wine servers serve the prefix $prefix"
  exit 1
fi
