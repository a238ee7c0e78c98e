#!/usr/bin/env python3
"""Asks a program to close as the close button of its window does: ask-to-close.py process-id [window...]

Sends the request that a desktop's close button sends (WM_DELETE_WINDOW) to each X window of the
process (by its _NET_WM_PID) that has a close button and that the user has on the desktop: shown, or
kept by a window manager as minimised or on another workspace. Windows that the program has hidden,
and those without a close button (menus, tooltips, lists, Wine's input method windows), are left
alone. Wine hands the request to the window as the close command of its system menu: a window that
asks nothing (a file dialog, the audio settings) takes it as Cancel and closes; a window that waits for
another one to close takes no notice of it, and neither does a question, a dialog with Yes and No
alone, whose close command the host disables.
Prints the windows that the request went to, one a line; those given are the ones that the previous
request went to.
Then waits until the windows have read the request: each answers a ping (_NET_WM_PING) sent after it
once its program has read what came before, which a busy program does late. The status is 3 when every
window has read the request and none closes within two seconds: the program waits for an answer to a
question, which decides what happens, also to a dialog that the answer opens. Else it is 4 when a
window that has read it closes by then, or one that the previous request went to has closed: the
program is closing; else (no window to ask, or one that has not read the request within three
seconds) 0.
"""
import os
import select
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
import x11  # noqa: E402

IS_VIEWABLE = 2          # map state of a window shown on the screen
NORMAL, ICONIC = 1, 3    # states in which a window manager keeps a window the user has
MWM_HINTS_FUNCTIONS = 1  # the Motif hints name the functions the window offers...
MWM_FUNC_ALL = 1         # ... all of them but those named...
MWM_FUNC_CLOSE = 0x20    # ... among which the close button
READ_WAIT = 3            # seconds for which the windows are waited for to read the request
CLOSE_WAIT = 2           # seconds after that for which they are waited for to close
CLOSING, NOTHING_TAKEN = 4, 3  # statuses


def has_close_button(display, window):
    hints = x11.numbers(display, window, "_MOTIF_WM_HINTS")
    if len(hints) < 2 or not hints[0] & MWM_HINTS_FUNCTIONS:
        return True
    named = bool(hints[1] & MWM_FUNC_CLOSE)
    return named != bool(hints[1] & MWM_FUNC_ALL)


def user_has(display, window):
    state = x11.map_state(display, window)
    if state is None:
        return False
    return state == IS_VIEWABLE or x11.numbers(display, window, "WM_STATE")[:1] in ([NORMAL], [ICONIC])


def read_by(display, windows):
    """Pings the windows and answers those that answer within READ_WAIT seconds."""
    ping, stamp = x11.atom(display, "_NET_WM_PING"), os.getpid()
    for window in windows:
        x11.send_client_message(display, window, "WM_PROTOCOLS", [ping, stamp, window])
    read = set()
    ended = time.monotonic() + READ_WAIT
    while read != set(windows) and time.monotonic() < ended:
        # A window answers to the root window, where the window manager pings of its own answer too.
        for data in x11.client_messages(display):
            if data[:2] == [ping, stamp]:
                read.add(data[2])
        select.select([x11.lib.XConnectionNumber(display)], [], [], 0.1)
    return read


def one_closes(display, windows):
    """Whether one of the windows closes within CLOSE_WAIT seconds."""
    ended = time.monotonic() + CLOSE_WAIT
    while windows and time.monotonic() < ended:
        if not all(user_has(display, window) for window in windows):
            return True
        time.sleep(0.1)
    return False


def main():
    process = int(sys.argv[1])
    asked_before = [int(window) for window in sys.argv[2:]]
    display = x11.open_display("ask-to-close.py")
    x11.hear_root_window(display)
    closed = not all(user_has(display, window) for window in asked_before)
    windows = [window for window in x11.descendants(display, x11.lib.XDefaultRootWindow(display))
               if x11.numbers(display, window, "_NET_WM_PID")[:1] == [process]
               and has_close_button(display, window) and user_has(display, window)]
    for window in windows:
        x11.send_client_message(display, window, "WM_PROTOCOLS", [x11.atom(display, "WM_DELETE_WINDOW")])
        print(window)
    read = read_by(display, windows)
    closing = one_closes(display, read)
    x11.lib.XCloseDisplay(display)
    if windows and read == set(windows) and not closing:
        sys.exit(NOTHING_TAKEN)
    sys.exit(CLOSING if closing or closed else 0)


main()
