"""The few calls of the X library that the scripts' X tools make (tools/ask-to-close.py,
tools/x11-client-message.py), through ctypes: no X module of Python is needed."""
import ctypes
import sys

lib = ctypes.CDLL("libX11.so.6")
Window = ctypes.c_ulong
Atom = ctypes.c_ulong
lib.XOpenDisplay.restype = ctypes.c_void_p
lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
lib.XDefaultRootWindow.restype = Window
lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
lib.XInternAtom.restype = Atom
lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
lib.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                           ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
lib.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int, Atom, ctypes.POINTER(Atom),
    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong))]
lib.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
lib.XSelectInput.argtypes = [ctypes.c_void_p, Window, ctypes.c_long]
lib.XPending.argtypes = [ctypes.c_void_p]
lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
lib.XConnectionNumber.argtypes = [ctypes.c_void_p]
lib.XFree.argtypes = [ctypes.c_void_p]
lib.XCloseDisplay.argtypes = [ctypes.c_void_p]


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


lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(WindowAttributes)]


class ClientMessage(ctypes.Structure):  # an XClientMessageEvent in the size of any XEvent
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("rest", ctypes.c_long * 12)]


CLIENT_MESSAGE = 33
SUBSTRUCTURE_NOTIFY = 1 << 19
SUBSTRUCTURE_REDIRECT = 1 << 20

# A window that goes while it is looked at is no error: the next one is looked at.
_ignore_errors = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, event: 0)
lib.XSetErrorHandler(_ignore_errors)


def open_display(tool):
    """The display that DISPLAY names; ends the tool named, saying so, when it does not answer."""
    display = lib.XOpenDisplay(None)
    if not display:
        sys.exit(f"{tool}: the X display does not answer: the request was not sent")
    return display


def atom(display, name):
    return lib.XInternAtom(display, name.encode(), 0)


def descendants(display, window):
    """Every window below the window given, depth first."""
    root, parent, found, count = Window(), Window(), ctypes.POINTER(Window)(), ctypes.c_uint()
    if not lib.XQueryTree(display, window, root, parent, ctypes.byref(found), ctypes.byref(count)):
        return
    children = [found[i] for i in range(count.value)]
    if found:
        lib.XFree(found)
    for child in children:
        yield child
        yield from descendants(display, child)


def numbers(display, window, name):
    """The 32-bit values of a property of the window; none when it has none."""
    kind, size, count, left = Atom(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.POINTER(ctypes.c_ulong)()
    if lib.XGetWindowProperty(display, window, atom(display, name), 0, 16, 0, 0,
                              kind, size, count, left, data) != 0:
        return []
    values = [data[i] for i in range(count.value)] if size.value == 32 else []
    if data:
        lib.XFree(data)
    return values


def map_state(display, window):
    """The window's map state (2: shown on the screen); None when the window has gone."""
    attributes = WindowAttributes()
    if not lib.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
        return None
    return attributes.map_state


def send_client_message(display, window, message_type, data, to_manager=False):
    """Sends the window a client message of the type given with up to five 32-bit data; to the root
    window about it, for the window manager, with to_manager."""
    event = ClientMessage(type=CLIENT_MESSAGE, window=window, format=32, message_type=atom(display, message_type))
    for index, datum in enumerate(data):
        event.data[index] = datum
    if to_manager:
        lib.XSendEvent(display, lib.XDefaultRootWindow(display), 0,
                       SUBSTRUCTURE_REDIRECT | SUBSTRUCTURE_NOTIFY, ctypes.byref(event))
    else:
        lib.XSendEvent(display, window, 0, 0, ctypes.byref(event))


def hear_root_window(display):
    """From now on, the messages that clients send to the root window (for the window manager) come
    to this client too: see client_messages."""
    lib.XSelectInput(display, lib.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY)


def client_messages(display):
    """The data of the client messages that have come, each a list of five 32-bit values; sends what
    is waiting to be sent first."""
    event = ClientMessage()
    while lib.XPending(display):
        lib.XNextEvent(display, ctypes.byref(event))
        if event.type == CLIENT_MESSAGE:
            yield list(event.data)
