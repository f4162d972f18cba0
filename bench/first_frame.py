#!/usr/bin/python3
"""Start to first frame, and the wake-ups of an idle show, measured from outside the program.

    first_frame.py terminal QUORVANE [RUNS]   the time from starting the program in a terminal
                                              (a pseudo-terminal that answers like a terminal
                                              emulator) to the display check's first frame
    first_frame.py window QUORVANE [RUNS]     the same in the window, on an Xvfb of its own: the
                                              time to the first drawing of the display check
    first_frame.py idle-terminal QUORVANE [SECONDS]
    first_frame.py idle-window QUORVANE [SECONDS]
                                              wake-ups (voluntary context switches of all its
                                              threads) and CPU a second at the display check

Each start is measured with --sound=on and --sound=off; the median of RUNS (default 10) runs is
printed, with the minimum and the maximum."""

import ctypes
import os
import pty
import select
import signal
import statistics
import struct
import subprocess
import sys
import termios
import fcntl
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "window"))
from window_test import Xvfb  # noqa: E402

FRAME_START = b"\x1b[?2026h"
DEVICE_ATTRIBUTES_QUERY = b"\x1b[c"
DEVICE_ATTRIBUTES_ANSWER = b"\x1b[?62;22c"


def environment(**extra):
    env = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor", LC_ALL="C.UTF-8")
    env.update(extra)
    return env


class PtyRun:
    """The program in a pseudo-terminal of 80 × 25 that answers the device attributes query at
    once, as a terminal emulator does."""

    def __init__(self, argv):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.started = time.monotonic()
        self.process = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                                        env=environment(), start_new_session=True)
        os.close(slave)
        self.output = b""

    def read_until(self, marker, timeout=10):
        deadline = time.monotonic() + timeout
        while marker not in self.output:
            left = deadline - time.monotonic()
            if left <= 0:
                raise RuntimeError("no %r in %r" % (marker, self.output[-200:]))
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                chunk = os.read(self.master, 65536)
                self.output += chunk
                if DEVICE_ATTRIBUTES_QUERY in chunk:
                    os.write(self.master, DEVICE_ATTRIBUTES_ANSWER)
        return time.monotonic()

    def finish(self):
        os.write(self.master, b"\x1b")
        time.sleep(0.1)
        os.write(self.master, b"\x1b")
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.master)


def terminal_start(show, sound):
    run = PtyRun([show, "--sound=" + sound])
    # The display check's first frame: its version line is in it.
    shown = run.read_until(b"K&W Version")
    run.finish()
    return (shown - run.started) * 1000


class XDamage:
    """Tells when something is drawn on an X screen, and reads pixels off it."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.xd = ctypes.CDLL("libXdamage.so.1")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.c_void_p
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XGetPixel.restype = ctypes.c_ulong
        self.x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.xd.XDamageCreate.restype = ctypes.c_ulong
        self.xd.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.xd.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                            ctypes.c_ulong]
        self.dpy = self.x.XOpenDisplay(display.encode())
        self.root = self.x.XDefaultRootWindow(self.dpy)
        base, error = ctypes.c_int(), ctypes.c_int()
        self.xd.XDamageQueryExtension(ctypes.c_void_p(self.dpy), ctypes.byref(base),
                                      ctypes.byref(error))
        self.damage = self.xd.XDamageCreate(self.dpy, self.root, 3)  # report non-empty
        self.x.XFlush(ctypes.c_void_p(self.dpy))
        self.fd = self.x.XConnectionNumber(self.dpy)

    def wait_for_drawing(self, timeout):
        event = ctypes.create_string_buffer(192)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.x.XPending(self.dpy) == 0:
                select.select([self.fd], [], [], 0.005)
                continue
            self.x.XNextEvent(self.dpy, event)
            self.xd.XDamageSubtract(self.dpy, self.damage, 0, 0)
            self.x.XFlush(ctypes.c_void_p(self.dpy))
            return True
        return False

    def pixels(self, x, y, width, height):
        image = self.x.XGetImage(self.dpy, self.root, x, y, width, height, 0xFFFFFF, 2)
        if not image:
            return []
        found = [self.x.XGetPixel(image, i, j) & 0xFFFFFF for j in range(height)
                 for i in range(width)]
        return found


def window_start(xvfb, damage, show, sound, screen):
    width, height = screen
    left, top = (width - 720) // 2, (height - 400) // 2
    started = time.monotonic()
    process = subprocess.Popen([show, "--display=window", "--scale=1", "--sound=" + sound],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, env=dict(xvfb.env, **environment()))
    shown = None
    while shown is None:
        if not damage.wait_for_drawing(10):
            raise RuntimeError("nothing drawn")
        # The display check's version line, in its light red, in the window's top row of cells.
        if 0xFF5555 in damage.pixels(left, top, 9 * 19, 16):
            shown = time.monotonic()
    process.send_signal(signal.SIGTERM)
    process.wait(10)
    while damage.wait_for_drawing(0.05):
        pass
    return (shown - started) * 1000


def report(what, times):
    print("%-28s median %6.1f ms   min %6.1f   max %6.1f   (%d runs)" %
          (what, statistics.median(times), min(times), max(times), len(times)))


def thread_switches(pid):
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/status" % (pid, task)) as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches"):
                    total += int(line.split()[1])
    return total


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle(pid, seconds):
    time.sleep(1.0)  # past the start, the sound device and the first frames
    switches, cpu, at = thread_switches(pid), cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - at
    return ((thread_switches(pid) - switches) / elapsed,
            100.0 * (cpu_seconds(pid) - cpu) / elapsed)


def main():
    what, show = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    if what == "terminal":
        for sound in ("on", "off"):
            terminal_start(show, sound)  # warm-up
            report("terminal, sound " + sound, [terminal_start(show, sound) for _ in range(count)])
    elif what == "window":
        xvfb = Xvfb()
        try:
            damage = XDamage(xvfb.display)
            for sound in ("on", "off"):
                window_start(xvfb, damage, show, sound, (1600, 1200))
                report("window, sound " + sound,
                       [window_start(xvfb, damage, show, sound, (1600, 1200))
                        for _ in range(count)])
        finally:
            xvfb.stop()
    elif what == "idle-terminal":
        run = PtyRun([show, "--sound=on"])
        run.read_until(b"K&W Version")
        rate, cpu = idle(run.process.pid, count)
        print("terminal, idle at the display check: %.2f wake-ups/s, %.2f %% CPU" % (rate, cpu))
        os.write(run.master, b"x")
        run.read_until(b"Press any key", 30)
        rate, cpu = idle(run.process.pid, count)
        print("terminal, idle at the title's prompt: %.2f wake-ups/s, %.2f %% CPU" % (rate, cpu))
        run.finish()
    elif what == "idle-window":
        xvfb = Xvfb()
        try:
            process = subprocess.Popen([show, "--display=window", "--sound=on"],
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL,
                                       env=dict(xvfb.env, **environment()))
            rate, cpu = idle(process.pid, count)
            print("window, idle at the display check: %.2f wake-ups/s, %.2f %% CPU" % (rate, cpu))
            window = subprocess.run(["xdotool", "search", "--sync", "--name", "QUORVANE"],
                                    env=xvfb.env, stdout=subprocess.PIPE, text=True,
                                    timeout=10).stdout.split()[0]
            subprocess.run(["xdotool", "key", "--window", window, "x"], env=xvfb.env, timeout=10)
            time.sleep(12)  # the title: its panel, the tune, to its first prompt
            rate, cpu = idle(process.pid, count)
            print("window, idle at the title's prompt: %.2f wake-ups/s, %.2f %% CPU" % (rate, cpu))
            process.send_signal(signal.SIGTERM)
            process.wait(10)
        finally:
            xvfb.stop()

if __name__ == "__main__":
    main()
