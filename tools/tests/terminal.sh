# Terminals of a check's own, in which a command is typed at an interactive shell as a user types it,
# and which the check ends as a user does: Ctrl+C, or the terminal closed; or by a TERM. The terminals
# are tmux's, of a server of the check's own (no configuration), whose socket lies in a folder of its
# own under the system's temporary folder: the path of a Unix socket may be 107 bytes long at most,
# which the work folder ($work, where the commands' output goes) of a tree that lies deep may pass.
# Sourced by tools/tests/play.sh and tools/tests/test_command.sh.

terminal_folder=

terminal() {  # tmux arguments
  tmux -f /dev/null -S "$terminal_folder/socket" "$@"
}

# Opens a terminal of the name given and types the command into its shell: its output goes to the
# terminal, or through `| tee` to the terminal and to $work/<name>.txt. The command's process id,
# which leads the process group of the command line, goes to $work/<name>.pid as it starts. Answers
# non-zero, after tmux has said why, when the terminal does not open.
type_in_terminal() {  # name, output: terminal|tee, command and its arguments
  local name=$1 output=$2 line
  shift 2
  rm -f "$work/$name.txt" "$work/$name.pid"
  line=$(printf '%q ' bash -c 'echo $$ >"$0" && exec "$@"' "$work/$name.pid" "$@")
  [ "$output" = terminal ] || line+="2>&1 | tee $(printf %q "$work/$name.txt")"
  [ -n "$terminal_folder" ] || terminal_folder=$(mktemp -d) || return
  terminal new-session -d -s "$name" -x 250 -y 50 env HISTFILE= bash --norc --noprofile || return
  terminal send-keys -t "$name" -l "$line" && terminal send-keys -t "$name" Enter
}

# The process id of the command typed in the terminal, once it has started; nothing when it has not
# within ten seconds.
command_in_terminal() {  # name
  local ended=$((SECONDS + 10))
  until [ -s "$work/$1.pid" ] || [ "$SECONDS" -ge "$ended" ]; do
    sleep 0.1
  done
  cat "$work/$1.pid" 2>/dev/null
}

# Ends what runs in the terminal: by a Ctrl+C typed, which reaches the whole command line (tee too);
# by closing the terminal, which hangs the command line up twice: its shell passes the hang-up on,
# and the terminal's end sends one more, at a moment of its own (here a little later, while what
# the first one set off may be under way); or by a TERM to the command, as a process manager or
# timeout sends it. What the terminal showed by then goes to $work/<name>.txt when the output did
# not go there already.
end_in_terminal() {  # name, how: ctrl-c|hangup|term
  local command
  command=$(cat "$work/$1.pid" 2>/dev/null)
  [ -e "$work/$1.txt" ] || terminal capture-pane -p -t "$1" >"$work/$1.txt"
  case $2 in
    ctrl-c) terminal send-keys -t "$1" C-c ;;
    hangup)
      terminal kill-session -t "$1"
      sleep 0.05
      [ -z "$command" ] || kill -HUP -- "-$command" 2>/dev/null
      ;;
    term) [ -z "$command" ] || kill -TERM "$command" ;;
  esac
}

# Closes every terminal that is still open, and with it the shells in them, and removes the server's
# folder.
close_terminals() {
  [ -n "$terminal_folder" ] || return 0
  terminal kill-server 2>/dev/null
  rm -rf "$terminal_folder"
  terminal_folder=
}
