#!/usr/bin/python3
"""Measures the window's figures under Xvfb (not a test): the time from the start of the program
to the first frame in the window, the CPU the program takes while it waits at a prompt and while
it animates, and the latency from SDL's key event to the keyboard buffer.

    figures.py DEMO [SECONDS]     (DEMO: the quorvane_window_demo program)

With SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 in the environment it measures
SDL's software renderer instead of the accelerated one (under Xvfb, Mesa's software OpenGL)."""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_test  # noqa: E402
from window_test import Demo, Xvfb  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime, all threads


def cpu_share(xvfb, seconds, *args, ready="wait"):
    demo = Demo(xvfb, *args)
    demo.wait_for(ready)
    demo.window()
    time.sleep(1)
    start_cpu, start = cpu_seconds(demo.process.pid), time.monotonic()
    server_cpu = cpu_seconds(xvfb.process.pid)
    while time.monotonic() - start < seconds:
        demo._read(0.5)  # keep its pipe drained
    used = cpu_seconds(demo.process.pid) - start_cpu
    server = cpu_seconds(xvfb.process.pid) - server_cpu
    elapsed = time.monotonic() - start
    frames = [int(line.split()[1]) for line in demo.lines if line.startswith("presented ")]
    demo.process.terminate()  # closes the window, as its close button does
    demo.finish()
    return 100 * used / elapsed, 100 * server / elapsed, frames[-1] if frames else 0


def main():
    window_test.DEMO = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
    xvfb = Xvfb()
    try:
        first = []
        for _ in range(10):
            demo = Demo(xvfb, "card", "--scale=1")
            first.append(float(demo.wait_for("first-frame-ms").split()[1]))
            demo.wait_for("wait")
            demo.key("x")
            demo.finish()
        print(f"first frame: median {statistics.median(first):.0f} ms, "
              f"min {min(first):.0f}, max {max(first):.0f} (10 starts)")

        for label, args in (("at a prompt, nothing blinking", ("keys", "--bright")),
                            ("at a prompt, a blinking cell on screen", ("keys",)),
                            ("animating (a block moves every tick)", ("animate",))):
            ready = "drawn" if args[0] == "animate" else "wait prompt-light"
            ours, server, frames = cpu_share(xvfb, seconds, *args, "--scale=2", ready=ready)
            print(f"CPU {label}: {ours:.2f}% of a core (the X server {server:.2f}%), "
                  f"{frames} frames presented in all")

        demo = Demo(xvfb, "keys", "--scale=1")
        demo.wait_for("wait prompt-light")
        demo.window()
        demo.key("x")
        demo.wait_for("echo")
        demo.key(*(["a", "b", "c", "d", "e"] * 10), "q")
        demo.finish()
        latencies = [int(line.split()[4]) for line in demo.lines[1:]
                     if line.startswith("typed ")][1:]
        print(f"key latency, SDL event to the keyboard buffer: median "
              f"{statistics.median(latencies)} us, max {max(latencies)} us "
              f"({len(latencies)} keys)")
    finally:
        xvfb.stop()


if __name__ == "__main__":
    main()
