#!/usr/bin/env python3
"""Sends X client messages about windows, as a desktop's parts send them, on the display that DISPLAY
names: x11-client-message.py [--to-manager] type datum,... window...

The message of the type given goes to each window given, with up to five data separated by commas, each
a number or the name of an atom. With --to-manager it goes to the root window, for the window manager,
about each window (as requests such as _NET_WM_STATE and _NET_CLOSE_WINDOW go); else to each window
itself (as WM_PROTOCOLS messages such as WM_DELETE_WINDOW go). Fails, and says so, when the display does
not answer."""
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
import x11  # noqa: E402


def main(arguments):
    to_manager = arguments[:1] == ["--to-manager"]
    if to_manager:
        arguments = arguments[1:]
    if len(arguments) < 2:
        sys.exit("usage: x11-client-message.py [--to-manager] type datum,... window...")
    message_type, texts, windows = arguments[0], arguments[1].split(","), [int(w, 0) for w in arguments[2:]]
    display = x11.open_display("x11-client-message.py")
    data = [int(t, 0) if t.lstrip("-").isdigit() else x11.atom(display, t) for t in texts if t]
    for window in windows:
        x11.send_client_message(display, window, message_type, data, to_manager)
    x11.lib.XCloseDisplay(display)


main(sys.argv[1:])
