#!/usr/bin/env python3
"""Sends X client messages about windows, as a desktop's parts send them, on the display that DISPLAY
names: x11-client-message.py [--to-manager] type datum,... window...

The message of the type given goes to each window given, with up to five data separated by commas, each
a number or the name of an atom. With --to-manager it goes to the root window, for the window manager,
about each window (as requests such as _NET_WM_STATE and _NET_CLOSE_WINDOW go); else to each window
itself (as WM_PROTOCOLS messages such as WM_DELETE_WINDOW go). Fails, and says so, when the display does
not answer."""
import ctypes
import sys

CLIENT_MESSAGE = 33
SUBSTRUCTURE_NOTIFY = 1 << 19
SUBSTRUCTURE_REDIRECT = 1 << 20


class ClientMessage(ctypes.Structure):  # an XClientMessageEvent in the size of any XEvent
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("rest", ctypes.c_long * 12)]


def main(arguments):
    to_manager = arguments[:1] == ["--to-manager"]
    if to_manager:
        arguments = arguments[1:]
    if len(arguments) < 2:
        sys.exit("usage: x11-client-message.py [--to-manager] type datum,... window...")
    message_type, data, windows = arguments[0], arguments[1].split(","), [int(w, 0) for w in arguments[2:]]
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("x11-client-message.py: the X display does not answer: the message was not sent")

    def datum(text):
        return int(text, 0) if text.lstrip("-").isdigit() else x11.XInternAtom(display, text.encode(), 0)

    for window in windows:
        event = ClientMessage(type=CLIENT_MESSAGE, window=window, format=32,
                              message_type=x11.XInternAtom(display, message_type.encode(), 0))
        for index, text in enumerate(d for d in data if d):
            event.data[index] = datum(text)
        if to_manager:
            x11.XSendEvent(display, x11.XDefaultRootWindow(display), 0,
                           SUBSTRUCTURE_REDIRECT | SUBSTRUCTURE_NOTIFY, ctypes.byref(event))
        else:
            x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XCloseDisplay(display)


main(sys.argv[1:])
