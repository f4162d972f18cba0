#!/usr/bin/python3
"""A soak run: the show headless for many hours of virtual time, with every output (the WAV and
terminal recordings, the last screen's PNG and both logs), whose memory must stay flat however
long it runs.

The viewer answers the display check and then one prompt in every thirtieth of the time, so the
show goes on through most of its scenes in steps, with its music and long silences between them,
and is stopped at its length, waiting at a prompt (exit status 3). The same run is made at a quarter of the length and at the whole
length: the longer may not take more memory than the shorter (a little slack for the allocator),
and neither more than the budget. The recordings go to /dev/null: they are rendered and written
in full, without hours of samples on the disk.

Run: soak.py --show QUORVANE [--hours H] [--budget-mb MB]
"""

import argparse
import os
import subprocess
import sys
import tempfile

SLACK_KB = 2 * 1024  # the growth allowed between the quarter and the whole run


def run(show, hours, tmp):
    """One run of `hours` virtual hours; returns its exit status and peak RSS in KB."""
    seconds = int(hours * 3600)
    step = max(1, seconds // 30)
    keys = " ".join(["x"] + ["@%d:y" % (step * k) for k in range(1, 30)])
    argv = [show, "--display=headless", "--max-seconds=%d" % seconds, "--keys=" + keys,
            "--wav=/dev/null", "--record=/dev/null", "--png=" + os.path.join(tmp, "last.png"),
            "--screen-log=" + os.path.join(tmp, "screen.jsonl"),
            "--speaker-log=" + os.path.join(tmp, "speaker.jsonl")]
    child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    return os.waitstatus_to_exitcode(status), usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--show", required=True)
    parser.add_argument("--hours", type=float, default=12.0)
    parser.add_argument("--budget-mb", type=float, default=30.0)
    args = parser.parse_args()
    failed = False
    peaks = []
    with tempfile.TemporaryDirectory() as tmp:
        for hours in (args.hours / 4, args.hours):
            status, peak = run(args.show, hours, tmp)
            peaks.append(peak)
            print("%6.2f virtual hours: exit status %d, peak RSS %.1f MB" %
                  (hours, status, peak / 1024))
            if status != 3:
                print("  the run did not last its length", file=sys.stderr)
                failed = True
            if peak > args.budget_mb * 1024:
                print("  over the budget of %.0f MB" % args.budget_mb, file=sys.stderr)
                failed = True
    if peaks[1] > peaks[0] + SLACK_KB:
        print("memory grew with the length of the run", file=sys.stderr)
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
