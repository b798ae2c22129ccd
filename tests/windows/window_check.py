#!/usr/bin/env python3
"""Checks Tovi's History window on an X display from outside, as a desktop sees it.

  window_check.py wait TITLE [--size WxH]   waits for a window of that title (and size)
  window_check.py resize TITLE X Y W H      moves and resizes it, as the operator drags
  window_check.py close TITLE               asks it to close, as its close button does

A title ends as given ("History" finds "Tovi — History", however the display writes
the dash). Every wait is for an event; its time limit (a minute) is only a safety net
for a machine too busy to move. Exits 0 when what was asked for held.
"""
import ctypes
import re
import subprocess
import sys
import time

LINE = re.compile(r'^\s*(0x[0-9a-f]+) "(.*)":.*?\s(\d+)x(\d+)[+-]\d+[+-]\d+\s+\+?(-?\d+)\+?(-?\d+)\s*$')


def windows():
    """(id, title, width, height, x, y) of every window on the display."""
    out = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True,
                         text=True, errors="replace").stdout
    found = []
    for line in out.splitlines():
        m = LINE.match(line)
        if m:
            found.append((int(m[1], 16), m[2], int(m[3]), int(m[4]), int(m[5]), int(m[6])))
    return found


def wait_for(title, size=None, seconds=60):
    deadline = time.monotonic() + seconds
    while True:
        shown = [w for w in windows() if w[1].endswith(title) and w[2] > 1 and w[3] > 1]
        if shown and (size is None or any((w[2], w[3]) == size for w in shown)):
            return next(w for w in shown if size is None or (w[2], w[3]) == size)
        if time.monotonic() > deadline:
            sizes = ", ".join(f"{w[2]}x{w[3]}+{w[4]}+{w[5]}" for w in shown) or "none"
            raise AssertionError(f'no window "{title}"' + (f" at {size[0]}x{size[1]}" if size else "")
                                 + f" (those there: {sizes})")
        time.sleep(0.2)


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("client", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def x11():
    lib = ctypes.cdll.LoadLibrary("libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XMoveResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                      ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
    lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    lib.XFlush.argtypes = [ctypes.c_void_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = lib.XOpenDisplay(None)
    if not display:
        raise AssertionError("cannot open the display")
    return lib, display


def resize(window, x, y, width, height):
    lib, display = x11()
    lib.XMoveResizeWindow(display, window, x, y, width, height)
    lib.XFlush(display)
    lib.XCloseDisplay(display)


def close(window):
    lib, display = x11()
    event = XEvent()
    event.client.type = 33  # ClientMessage
    event.client.window = window
    event.client.message_type = lib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = lib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    lib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    lib.XFlush(display)
    lib.XCloseDisplay(display)


def main(args):
    try:
        if args[0] == "wait":
            size = None
            if len(args) > 3 and args[2] == "--size":
                w, h = args[3].split("x")
                size = (int(w), int(h))
            found = wait_for(args[1], size)
            print(f'the window "{found[1]}" is shown at {found[2]}x{found[3]}+{found[4]}+{found[5]}')
        elif args[0] == "resize":
            x, y, w, h = (int(a) for a in args[2:6])
            resize(wait_for(args[1])[0], x, y, w, h)
            found = wait_for(args[1], (w, h))
            print(f'the window "{found[1]}" was made {w}x{h}')
        elif args[0] == "close":
            close(wait_for(args[1])[0])
        else:
            raise AssertionError(f"no such check: {args[0]}")
    except (AssertionError, IndexError, ValueError) as error:
        print(f"window check failed: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
