#!/usr/bin/python3
"""The terminal recording (--record=FILE.cast) of headless runs: an asciicast v2 file whose
frames, replayed into a terminal emulator (pyte), show at every wait the screen that the screen
log of the same run has for it, at the same moment. Where Debian's asciinema is installed, it
reads the file too.

Run: test_recording.py --show QUORVANE
"""

import argparse
import fcntl
import json
import os
import pty
import shutil
import subprocess
import sys
import tempfile
import termios
import tty
import unittest

import pyte

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_terminal import GLYPHS, differing_cells, environment  # noqa: E402

SHOW = None

# The screen log's glyphs (code page 437, code 0 as a blank) back to their codes.
CODE_OF_LOG_GLYPH = {glyph: code for code, glyph in enumerate(GLYPHS)}
CODE_OF_LOG_GLYPH.update({bytes([c]).decode("cp437"): c for c in range(0x80, 0x100)})
CODE_OF_LOG_GLYPH[" "] = 0x20


def cells_of(record):
    """The screen log record's screen as 4000 bytes of text memory."""
    cells = bytearray()
    for text, attrs in zip(record["text"], record["attr"]):
        for column, glyph in enumerate(text):
            cells.append(CODE_OF_LOG_GLYPH[glyph])
            cells.append(int(attrs[2 * column:2 * column + 2], 16))
    return bytes(cells)


def wrong_cells(screen, record):
    """The cells where the emulator does not show the record's screen. The record's time is cut
    to the millisecond, so either blink phase may be the one it was in."""
    cells = cells_of(record)
    return min((differing_cells(screen, cells, True, visible, "direct")
                for visible in (True, False)), key=len)


def record_run(tmp, name, args):
    cast = os.path.join(tmp, name + ".cast")
    log = os.path.join(tmp, name + ".jsonl")
    result = subprocess.run([SHOW, "--display=headless", "--record=" + cast,
                             "--screen-log=" + log] + args, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            env=environment(), timeout=120)
    with open(cast, encoding="utf-8") as f:
        lines = f.read().splitlines()
    with open(log, encoding="utf-8") as f:
        records = [json.loads(line) for line in f]
    return result, json.loads(lines[0]), [json.loads(line) for line in lines[1:]], records


class Recording(unittest.TestCase):

    def check_replay(self, args, status=0):
        with tempfile.TemporaryDirectory() as tmp:
            result, header, events, records = record_run(tmp, "run", args)
        self.assertEqual(result.returncode, status, result.stderr)
        self.assertEqual((header["version"], header["width"], header["height"]), (2, 80, 25))
        self.assertIsInstance(header["timestamp"], int)
        self.assertIn("TERM", header["env"])
        times = [event[0] for event in events]
        self.assertEqual(times, sorted(times), "the frames come in the order of their times")
        self.assertEqual({event[1] for event in events}, {"o"})

        screen = pyte.Screen(80, 25)
        stream = pyte.ByteStream(screen)
        position = 0
        for index, record in enumerate(records):
            # A wait's frame comes at its moment (the log cuts it to the millisecond): what was
            # written before is on the screen, and one of the frames within that millisecond, or
            # none when nothing changed, shows the wait.
            t = record["t"]
            while position < len(events) and events[position][0] < t:
                stream.feed(events[position][2].encode())
                position += 1
            wrong = wrong_cells(screen, record)
            while wrong and position < len(events) and events[position][0] < t + 0.001:
                stream.feed(events[position][2].encode())
                position += 1
                wrong = wrong_cells(screen, record)
            self.assertEqual(wrong[:3], [], "wait %d (%s at %.3f s): %d cells differ" %
                             (index, record["wait"], t, len(wrong)))
        self.assertEqual(records[-1]["wait"], "exit")
        return events

    def test_the_whole_show_in_autodemo(self):
        events = self.check_replay(["--keys=x", "D"])
        self.assertGreater(events[-1][0], 300.0, "the show's own times")

    def test_monochrome_silent_mode_and_an_early_quit(self):
        self.check_replay(["--keys=m x x S x x x {Esc}"])

    def test_fast_mode_where_waits_come_in_the_same_moment(self):
        # Fast Mode lasts to the end of the overview, whose closing box brings normal speed back
        # and waits for a key that the script does not give.
        self.check_replay(["--keys=x F"], status=3)

    def test_a_recording_that_cannot_be_created_is_a_bad_command_line(self):
        result = subprocess.run([SHOW, "--display=headless", "--record=/nonexistent/dir/x.cast"],
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, env=environment(), timeout=60)
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"cannot write /nonexistent/dir/x.cast", result.stderr)

    def test_a_recording_that_cannot_be_written_in_full_is_status_4(self):
        result = subprocess.run([SHOW, "--display=headless", "--keys=x", "--record=/dev/full",
                                 "D"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, env=environment(), timeout=60)
        self.assertEqual(result.returncode, 4)
        self.assertEqual(result.stderr, b"quorvane: cannot write /dev/full: No space left on device\n")

    @unittest.skipUnless(shutil.which("asciinema"), "asciinema is not installed")
    def test_asciinema_reads_it(self):
        with tempfile.TemporaryDirectory() as tmp:
            _, _, events, _ = record_run(tmp, "run", ["--keys=x {Esc}"])
            status, played = in_raw_pty(["asciinema", "cat", os.path.join(tmp, "run.cast")])
        self.assertEqual(status, 0, played[-500:])
        self.assertEqual(played, "".join(event[2] for event in events).encode())


def in_raw_pty(argv):
    """Runs `argv` in a raw pseudo-terminal (it wants one); its exit status and its output."""
    master, slave = pty.openpty()
    tty.setraw(slave)
    process = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave,
                               start_new_session=True,
                               preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    output = bytearray()
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the other side is closed
            break
        if not chunk:
            break
        output += chunk
    os.close(master)
    return process.wait(60), bytes(output)


def main():
    global SHOW
    parser = argparse.ArgumentParser()
    parser.add_argument("--show", required=True)
    args, rest = parser.parse_known_args()
    SHOW = args.show
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
