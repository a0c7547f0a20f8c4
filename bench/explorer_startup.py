#!/usr/bin/env python3
"""Start-up of the distribution window: from starting the program to its window being mapped
on an X server (Xvfb without a window manager, so that the first MapNotify on the root window
is the program's own). Each run is a fresh process.

    explorer_startup.py PROGRAM [RUNS]    prints: mapped <TAB> median ms <TAB> slowest ms
"""
import ctypes
import ctypes.util
import os
import statistics
import subprocess
import sys
import tempfile
import time

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


def main():
    program = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    work = tempfile.mkdtemp()
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24",
                             "-nolisten", "tcp"], pass_fds=[write_fd], stderr=subprocess.DEVNULL)
    os.close(write_fd)
    display = os.read(read_fd, 16).decode().strip()
    os.environ["DISPLAY"] = ":" + display
    xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    xlib.XPending.argtypes = [ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    dpy = xlib.XOpenDisplay(None)
    root = xlib.XDefaultRootWindow(dpy)
    xlib.XSelectInput(dpy, root, SUBSTRUCTURE_NOTIFY_MASK)
    xlib.XFlush(dpy)
    event = ctypes.create_string_buffer(192)
    times = []
    try:
        for _ in range(runs):
            start = time.monotonic()
            app = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   env=dict(os.environ, XDG_RUNTIME_DIR=work))
            mapped = None
            while mapped is None and time.monotonic() - start < 20:
                while xlib.XPending(dpy):
                    xlib.XNextEvent(dpy, event)
                    if int.from_bytes(event.raw[:4], "little") == MAP_NOTIFY and mapped is None:
                        mapped = time.monotonic()
                time.sleep(0.0005)
            app.terminate()
            app.wait()
            while xlib.XPending(dpy):
                xlib.XNextEvent(dpy, event)
            if mapped is None:
                sys.exit("the window was not mapped within 20 s")
            times.append((mapped - start) * 1000)
    finally:
        xvfb.terminate()
    print(f"mapped\t{statistics.median(times):.1f}\t{max(times):.1f}")


if __name__ == "__main__":
    main()
