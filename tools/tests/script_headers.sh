#!/usr/bin/env bash
# The scripts of tools/ that other scripts source say in their first comment which scripts of tools/
# source them ("Sourced by ..."): each one named there sources it, and each one that sources it is
# named. A reader who changes such a script learns there what else it changes.
# Usage: script_headers.sh
set -u
cd "$(dirname "$0")/../.."

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# The scripts of tools/ that source the one given, a path a line.
sourcing() {  # name of the script
  grep -lE "^[[:space:]]*source .*/$1\"[[:space:]]*$" tools/*.sh | sort
}

# The scripts of tools/ that the first comment of the script given names as its sourcing ones.
named_in_header() {  # path of the script
  sed -n '1,/^[^#]/p' "$1" | sed -n 's/^# \{0,1\}//p' | tr '\n' ' ' |
    grep -o 'Sourced by [^.]*\(\.[^ ][^.]*\)*' | grep -o 'tools/[a-z_-]*\.sh' | sort -u
}

for script in tools/*.sh; do
  name=$(basename "$script")
  users=$(sourcing "$name")
  named=$(named_in_header "$script")
  [ -n "$users" ] || [ -n "$named" ] || continue
  [ -n "$(sed -n '1,/^[^#]/p' "$script" | grep 'Sourced by')" ] ||
    fail "$script is sourced by $(echo $users) and does not say so in its first comment"
  for user in $named; do
    grep -qxF "$user" <<<"$users" || fail "$script says that $user sources it, which it does not"
  done
  for user in $users; do
    grep -qxF "$user" <<<"$named" || fail "$script is sourced by $user, which its first comment does not name"
  done
done

[ "$failures" -eq 0 ] && echo "passed"
exit $((failures > 0))
