#!/usr/bin/env bash
# Sets up the machine, builds both programs and starts quillam playing zintara3 under Wine
# (tools/play.sh, which Ctrl+C ends as the program's own quit does).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

"$root/tools/bootstrap.sh"
# A display that does not answer ends the command before it builds anything (see tools/play.sh).
source "$root/tools/test-services.sh"
[ -z "${DISPLAY:-}" ] || display_answers run.sh || exit 1
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
# The two programs and what they are made of; the tests are left to tools/test.sh. QZ_JOBS sets how
# many build jobs run at once (default: every core).
cmake --build "$build" -j"${QZ_JOBS:-$(nproc)}" --target quillam zintara3
exec "$root/tools/play.sh" "$build/bin"
