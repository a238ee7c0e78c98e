#!/usr/bin/env python3
"""Asks a program to close as the close button of its window does: ask-to-close.py process-id [window...]

Sends the request that a desktop's close button sends (WM_DELETE_WINDOW) to each X window of the
process (by its _NET_WM_PID) that has a close button and that the user has on the desktop: shown, or
kept by a window manager as minimised or on another workspace. Windows that the program has hidden,
and those without a close button (menus, tooltips, lists, Wine's input method windows), are left
alone. Wine hands the request to the window as the close command of its system menu, which a window
that waits for another one to close takes no notice of, and neither do the host's questions (the
toolkit's message boxes); a plain Win32 message box takes it as Cancel, also one with only Yes and No.
Prints the windows that the request went to, one a line.
The windows given are those that the previous request went to. When the request would go to just
those again, the program took no notice of that one: it waits for an answer to a question, which
decides what happens, also to a dialog that the answer opens. Then no request is sent, and the status
is 3.
"""
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
import x11  # noqa: E402

IS_VIEWABLE = 2          # map state of a window shown on the screen
NORMAL, ICONIC = 1, 3    # states in which a window manager keeps a window the user has
MWM_HINTS_FUNCTIONS = 1  # the Motif hints name the functions the window offers...
MWM_FUNC_ALL = 1         # ... all of them but those named...
MWM_FUNC_CLOSE = 0x20    # ... among which the close button
NOTHING_TAKEN = 3        # status: the previous request was taken no notice of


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


def main():
    process = int(sys.argv[1])
    asked_before = sorted(int(window) for window in sys.argv[2:])
    display = x11.open_display("ask-to-close.py")
    windows = [window for window in x11.descendants(display, x11.lib.XDefaultRootWindow(display))
               if x11.numbers(display, window, "_NET_WM_PID")[:1] == [process]
               and has_close_button(display, window) and user_has(display, window)]
    if asked_before and sorted(windows) == asked_before:
        x11.lib.XCloseDisplay(display)
        sys.exit(NOTHING_TAKEN)
    for window in windows:
        x11.send_client_message(display, window, "WM_PROTOCOLS", [x11.atom(display, "WM_DELETE_WINDOW")])
        print(window)
    x11.lib.XCloseDisplay(display)


main()
