#!/usr/bin/env python3
"""Asks a program to close as the close button of its window does: ask-to-close.py process-id

Sends the request that a desktop's close button sends (WM_DELETE_WINDOW) to each X window of the
process (by its _NET_WM_PID) that has a close button and that the user has on the desktop: shown, or
kept by a window manager as minimised or on another workspace. Windows that the program has hidden,
and those without a close button (menus, tooltips, lists, Wine's input method windows), are left
alone. Wine hands the request to the window as the close command of its system menu, which a window
that waits for another one to close takes no notice of, and neither do the host's questions (the
toolkit's message boxes); a plain Win32 message box takes it as Cancel, also one with only Yes and No.
"""
import ctypes
import sys

x11 = ctypes.CDLL("libX11.so.6")
Window = ctypes.c_ulong
Atom = ctypes.c_ulong
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = Atom
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                           ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
x11.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int, Atom, ctypes.POINTER(Atom),
    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong))]
x11.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


class WindowAttributes(ctypes.Structure):  # XWindowAttributes
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", Window), ("window_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(WindowAttributes)]


class ClientMessage(ctypes.Structure):  # an XClientMessageEvent in the size of any XEvent
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("rest", ctypes.c_long * 12)]


# A window that goes while it is looked at is no error: the next one is looked at.
ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ErrorHandler(lambda display, event: 0)
x11.XSetErrorHandler(ignore_errors)

CLIENT_MESSAGE = 33
IS_VIEWABLE = 2          # map state of a window shown on the screen
NORMAL, ICONIC = 1, 3    # states in which a window manager keeps a window the user has
MWM_HINTS_FUNCTIONS = 1  # the Motif hints name the functions the window offers...
MWM_FUNC_ALL = 1         # ... all of them but those named...
MWM_FUNC_CLOSE = 0x20    # ... among which the close button


def children(display, window):
    root, parent, found, count = Window(), Window(), ctypes.POINTER(Window)(), ctypes.c_uint()
    if not x11.XQueryTree(display, window, root, parent, ctypes.byref(found), ctypes.byref(count)):
        return []
    listed = [found[i] for i in range(count.value)]
    if found:
        x11.XFree(found)
    return listed


def descendants(display, window):
    for child in children(display, window):
        yield child
        yield from descendants(display, child)


def numbers(display, window, name):
    """The 32-bit values of a property of the window; none when it has none."""
    kind, size, count, left = Atom(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.POINTER(ctypes.c_ulong)()
    if x11.XGetWindowProperty(display, window, x11.XInternAtom(display, name, 0), 0, 16, 0, 0,
                              kind, size, count, left, data) != 0:
        return []
    values = [data[i] for i in range(count.value)] if size.value == 32 else []
    if data:
        x11.XFree(data)
    return values


def has_close_button(display, window):
    hints = numbers(display, window, b"_MOTIF_WM_HINTS")
    if len(hints) < 2 or not hints[0] & MWM_HINTS_FUNCTIONS:
        return True
    named = bool(hints[1] & MWM_FUNC_CLOSE)
    return named != bool(hints[1] & MWM_FUNC_ALL)


def user_has(display, window):
    attributes = WindowAttributes()
    if not x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
        return False
    if attributes.map_state == IS_VIEWABLE:
        return True
    return numbers(display, window, b"WM_STATE")[:1] in ([NORMAL], [ICONIC])


def ask_to_close(display, window):
    event = ClientMessage(type=CLIENT_MESSAGE, window=window, format=32,
                          message_type=x11.XInternAtom(display, b"WM_PROTOCOLS", 0))
    event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))


def main():
    process = int(sys.argv[1])
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("ask-to-close.py: the X display does not answer: the request was not sent")
    for window in descendants(display, x11.XDefaultRootWindow(display)):
        if (numbers(display, window, b"_NET_WM_PID")[:1] == [process] and has_close_button(display, window)
                and user_has(display, window)):
            ask_to_close(display, window)
    x11.XCloseDisplay(display)


main()
