#!/usr/bin/python3
"""The CPU and the output of the show in a real terminal (tmux) while four cable chases run at a
continue prompt, against the same prompt with nothing moving: the animation probe runs in a
detached tmux session of 80 x 25, and its /proc/PID/stat (user and system time) and /proc/PID/io
(bytes written) are read at the start and at the end of the measured span.

    animation_in_tmux.py PROBE [SECONDS]     (default 20 s)"""

import os
import subprocess
import sys
import time


def tmux(socket, *args, env=None):
    return subprocess.run(["tmux", "-L", socket, *args], check=True, capture_output=True,
                          text=True, env=env).stdout


def sample(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    cpu = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    with open(f"/proc/{pid}/io") as f:
        written = int(next(line for line in f if line.startswith("wchar:")).split()[1])
    return cpu, written


def measure(probe, seconds, colorterm, still):
    socket = f"quorvane-animation-{os.getpid()}-{time.monotonic_ns()}"
    command = [probe] + (["--still"] if still else [])
    # A server of its own, whose panes get our environment with COLORTERM as asked.
    env = {k: v for k, v in os.environ.items() if k != "COLORTERM"}
    if colorterm:
        env["COLORTERM"] = colorterm
    tmux(socket, "new-session", "-d", "-x", "80", "-y", "25", *command, env=env)
    try:
        pid = int(tmux(socket, "list-panes", "-F", "#{pane_pid}").split()[0])
        time.sleep(2.0)  # start-up and the prompt's flash
        cpu0, written0 = sample(pid)
        started = time.monotonic()
        time.sleep(seconds)
        cpu1, written1 = sample(pid)
        span = time.monotonic() - started
        return 100.0 * (cpu1 - cpu0) / span, (written1 - written0) / span
    finally:
        subprocess.run(["tmux", "-L", socket, "kill-server"], capture_output=True)


def main():
    probe = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
    print(f"The probe in tmux at a continue prompt, {seconds:.0f} s each:")
    for colorterm, depth in (("truecolor", "24-bit colour"), (None, "TERM of tmux alone")):
        for still, what in ((False, "four chases"), (True, "nothing moving")):
            cpu, rate = measure(probe, seconds, colorterm, still)
            print(f"  {what:15} {depth:19} {cpu:6.2f} % of a core  {rate:8.0f} bytes/s")


if __name__ == "__main__":
    main()
