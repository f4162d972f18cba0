#!/usr/bin/python3
"""The terminal backend in real terminals.

A probe program (terminal_probe.cpp) runs the machine on the terminal backend. These tests drive
it through a pseudo-terminal, with pyte as the terminal that reads what it writes, and through
tmux for the stop and resume of a shell's job control. They check the glyphs and colours on
screen, the keys decoded from every dialect, the terminal given back after every way out, the
message for a terminal that is too small, and that the stream, replayed frame by frame, shows
exactly the text memory.

Run: test_terminal.py --probe PROBE --show QUORVANE [TestClass ...]
     test_terminal.py --replay STREAM FRAMES direct|256|16   (for the benchmark)
"""

import argparse
import fcntl
import os
import pty
import re
import resource
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

import pyte

PROBE = None
SHOW = None
# How much longer everything may take than in the optimised build: the build with the sanitizers
# runs some three times slower, and more on a loaded machine. Deadlines are for what must come;
# a wait that ends when its condition holds costs nothing more for being generous.
TIME_SCALE = float(os.environ.get("QUORVANE_TEST_TIME_SCALE", "1"))


class ReplayScreen(pyte.Screen):
    """pyte's screen with REP, which pyte lacks: the character before, drawn again."""

    last_character = None

    def draw(self, data):
        super().draw(data)
        if data:
            self.last_character = data[-1]

    def repeat(self, count=1, *_):
        if self.last_character is not None:
            self.draw(self.last_character * max(count, 1))


class ReplayStream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, b="repeat")


def seconds(base):
    """A deadline of `base` seconds in the optimised build, scaled for this one."""
    return base * TIME_SCALE


def process_state(pid):
    """The state letter of process `pid` in /proc (S while it sleeps, R while it runs), or None
    once it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return None


def bytes_read(pid):
    """How many bytes process `pid` has read with read(2) so far."""
    with open("/proc/%d/io" % pid) as f:
        for line in f:
            if line.startswith("rchar:"):
                return int(line.split()[1])
    raise AssertionError("no rchar for %d" % pid)


def wait_until(condition, timeout=10.0):
    """Whether `condition` holds within `timeout` seconds (scaled), looking every 20 ms."""
    deadline = time.monotonic() + seconds(timeout)
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.02)
    return True

# Code page 437 as the terminal shows it: the graphic glyphs of the control codes, 0x00 and 0xFF
# as blanks.
LOW_GLYPHS = "\u0020☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
GLYPHS = [LOW_GLYPHS[c] if c < 0x20 else bytes([c]).decode("cp437") for c in range(256)]
GLYPHS[0x7F] = "⌂"
GLYPHS[0xFF] = " "
FULL_BLOCK = 0xDB

VGA = ["000000", "0000aa", "00aa00", "00aaaa", "aa0000", "aa00aa", "aa5500", "aaaaaa",
       "555555", "5555ff", "55ff55", "55ffff", "ff5555", "ff55ff", "ffff55", "ffffff"]
ANSI_OF_VGA = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]
ANSI_NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]
CUBE_LEVELS = [0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF]


def cube_hex(rgb_hex):
    levels = []
    for i in range(3):
        channel = int(rgb_hex[2 * i:2 * i + 2], 16)
        best = min(range(6), key=lambda k: (abs(channel - CUBE_LEVELS[k]), k))
        levels.append(CUBE_LEVELS[best])
    return "%02x%02x%02x" % tuple(levels)


def expected_colors(code, attr, blink_enabled, blink_visible):
    """The VGA colours (indices) a cell shows: (fg, bg)."""
    bg = (attr >> 4) & 7 if blink_enabled else attr >> 4
    fg = attr & 15
    if blink_enabled and attr & 0x80 and not blink_visible:
        fg = bg
    return fg, bg


def color_as_pyte(index, depth):
    if depth == "direct":
        return VGA[index]
    if depth == "256":
        return cube_hex(VGA[index])
    return ANSI_NAMES[ANSI_OF_VGA[index] & 7]


def differing_cells(screen, cells, blink_enabled, blink_visible, depth, top=0, left=0):
    """The cells of `screen` (a pyte screen) that do not show the 4000-byte text memory."""
    wrong = []
    for row in range(25):
        line = screen.buffer[top + row]
        for column in range(80):
            code = cells[(row * 80 + column) * 2]
            attr = cells[(row * 80 + column) * 2 + 1]
            shown = line[left + column]
            glyph = GLYPHS[code]
            fg, bg = expected_colors(code, attr, blink_enabled, blink_visible)
            if code == FULL_BLOCK and shown.data == " ":
                # What the viewer sees of a full block: the whole cell in its colour.
                ok = shown.bg == color_as_pyte(fg, depth)
            else:
                ok = shown.data == glyph and shown.bg == color_as_pyte(bg, depth)
                if glyph != " " and shown.fg != color_as_pyte(fg, depth):
                    ok = False
            if not ok:
                wrong.append((row + 1, column + 1, glyph, shown.data, fg, bg, shown.fg, shown.bg))
    return wrong


def environment(depth="direct", term="xterm-256color"):
    env = dict(os.environ)
    env.pop("COLORTERM", None)
    env["TERM"] = term
    if depth == "direct":
        env["COLORTERM"] = "truecolor"
    elif depth == "16":
        env["TERM"] = "xterm"
    env["LC_ALL"] = "C.UTF-8"
    env["ASAN_OPTIONS"] = "detect_leaks=0"
    return env


class FrameReplayer:
    """Runs the probe's frames scenario and replays its stream frame by frame into pyte."""

    def run(self, which, depth, count=None):
        with tempfile.TemporaryDirectory() as tmp:
            log_path = os.path.join(tmp, "frames.log")
            argv = [PROBE, "frames", log_path, which] + ([str(count)] if count else [])
            result = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    env=environment(depth), timeout=seconds(120))
            with open(log_path, "rb") as f:
                log = f.read()
        return result, log

    def check(self, test, which, depth, count=None):
        result, log = self.run(which, depth, count)
        test.assertEqual(result.returncode, 0)
        stream = result.stdout
        screen = ReplayScreen(80, 25)
        feeder = ReplayStream(screen)
        begin, end_marker = b"\x1b[?2026h", b"\x1b[?2026l"
        position = self.prefix(stream)
        frames = 0
        unchanged = 0
        record = 4005
        previous = None
        for offset in range(0, len(log), record):
            length = struct.unpack_from("<I", log, offset)[0]
            flags = log[offset + 4]
            cells = log[offset + 5:offset + record]
            blink_enabled, blink_visible = bool(flags & 1), bool(flags & 2)
            state = (cells, blink_enabled, blink_visible)
            if length == 0:
                unchanged += 1
                if previous is not None:
                    # Nothing written: the frame must show nothing new.
                    test.assertEqual(
                        differing_cells(screen, cells, blink_enabled, blink_visible, depth), [])
                continue
            # The log gives each frame's length; the stream is the frames back to back. The
            # first frame and every frame of more than 1024 bytes are synchronized updates,
            # the others bare.
            end = position + length
            chunk = stream[position:end]
            test.assertEqual(len(chunk), length, "frame %d: bytes written" % frames)
            wrapped = frames == 0 or length > 1024
            test.assertEqual(chunk.startswith(begin) and chunk.endswith(end_marker), wrapped,
                             "frame %d of %d bytes: synchronized output" % (frames, length))
            if not wrapped:
                test.assertNotIn(b"\x1b[?2026", chunk)
            test.assertFalse(re.search(rb"[\x00-\x07\x0e-\x1a\x1c-\x1f\x7f]", chunk),
                             "a raw control byte in frame %d" % frames)
            test.assertNotIn(b"\xc2\x80", chunk)
            feeder.feed(chunk)
            position = end
            frames += 1
            wrong = differing_cells(screen, cells, blink_enabled, blink_visible, depth)
            test.assertEqual(wrong[:5], [], "frame %d (%s): %d cells differ" %
                             (frames, which, len(wrong)))
            previous = state
        test.assertGreater(frames, 50)
        # After the last frame, the terminal is given back.
        test.assertTrue(stream[position:].startswith(b"\x1b[?2026l"), stream[position:][:40])
        return frames, unchanged

    @staticmethod
    def prefix(stream):
        """The bytes that take the terminal, before the first frame."""
        return stream.index(b"\x1b[?2026h")


class CrossCheck(unittest.TestCase):
    """Every frame of a long run, replayed into pyte, shows the text memory."""

    def test_random_frames_in_24_bit_colour(self):
        FrameReplayer().check(self, "random", "direct", 700)

    def test_committed_frames_in_each_colour_depth(self):
        for depth in ("direct", "256", "16"):
            with self.subTest(depth=depth):
                frames, unchanged = FrameReplayer().check(self, "committed", depth)
                self.assertGreaterEqual(unchanged, 2)

    def test_the_stream_ends_with_the_last_screen_in_the_normal_screen(self):
        result, _ = FrameReplayer().run("committed", "direct")
        tail = result.stdout[result.stdout.rindex(b"\x1b[?1049l") + len(b"\x1b[?1049l"):]
        lines = tail.split(b"\r\n")
        self.assertGreater(len(lines), 20)
        self.assertIn("Bright backgrounds".encode(), tail)


class PtyTerminal:
    """A probe run in a pseudo-terminal, with pyte as the terminal it writes to."""

    def __init__(self, argv, rows=30, columns=100, depth="direct", kitty=False, env=None):
        self.rows, self.columns = rows, columns
        self.kitty = kitty
        self.master, self.slave = pty.openpty()
        self.resize(rows, columns, signal_child=False)
        self.termios_before = termios.tcgetattr(self.slave)
        self.output = bytearray()
        self.screen = ReplayScreen(columns, rows)
        self.feeder = ReplayStream(self.screen)
        self.stderr = tempfile.TemporaryFile()  # closed with the terminal
        self.status = None
        env = environment(depth) if env is None else env
        pid = os.fork()
        if pid == 0:
            try:
                os.setsid()
                fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
                os.dup2(self.slave, 0)
                os.dup2(self.slave, 1)
                os.dup2(self.stderr.fileno(), 2)
                os.close(self.master)
                resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        self.pid = pid

    def resize(self, rows, columns, signal_child=True):
        self.rows, self.columns = rows, columns
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        if signal_child:
            self.screen.resize(rows, columns)

    def pump(self, timeout=0.05):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return False
        if not data:
            return False
        self.output += data
        if b"\x1b[?u" in data and self.kitty:
            os.write(self.master, b"\x1b[?0u")
        if b"\x1b[c" in data:
            os.write(self.master, b"\x1b[?62;22c")
        for private in (b"\x1b[?u", b"\x1b[>1u", b"\x1b[<u"):
            data = data.replace(private, b"")
        self.feeder.feed(data)
        return True

    def wait_for(self, condition, timeout=10.0):
        deadline = time.monotonic() + seconds(timeout)
        while time.monotonic() < deadline:
            if condition():
                return True
            self.pump()
            if self.exited():
                self.drain()
                return condition()
        return condition()

    def wait_for_prompt(self, row):
        """Waits until the prompt on terminal row `row` waits for its key. A prompt empties the
        keyboard buffer when it starts to wait, after its flash, so a key typed before then is
        lost: its "(ESC quits)" comes after the flash, and the probe sleeps again only once it
        has emptied the buffer."""
        return (self.wait_for(lambda: "(ESC quits)" in self.text(row)) and
                self.wait_for(lambda: process_state(self.pid) == "S"))

    def text(self, row):
        """Row `row` (1-based, terminal rows) of the screen."""
        return "".join(self.screen.buffer[row - 1][c].data for c in range(self.columns))

    def screen_text(self):
        return "\n".join(self.text(r) for r in range(1, self.rows + 1))

    def send(self, data):
        os.write(self.master, data)

    def exited(self):
        if self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = status
        return self.status is not None

    def drain(self):
        while self.pump(0.05):
            pass

    def wait_exit(self, timeout=10.0):
        deadline = time.monotonic() + seconds(timeout)
        while not self.exited():
            if time.monotonic() > deadline:
                os.kill(self.pid, signal.SIGKILL)
                _, self.status = os.waitpid(self.pid, 0)
                raise AssertionError("the probe did not end: " + self.screen_text())
            self.pump()
        self.drain()
        return self.status

    def errors(self):
        self.stderr.seek(0)
        return self.stderr.read().decode(errors="replace")

    def close(self):
        if not self.exited():
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        os.close(self.master)
        os.close(self.slave)
        self.stderr.close()


def origin(rows, columns):
    return 1 + (rows - 25) // 2, 1 + (columns - 80) // 2


class Screen(unittest.TestCase):
    """Glyphs and colours in the terminal, blink, bright backgrounds, and the screen left behind."""

    def setUp(self):
        self.term = PtyTerminal([PROBE, "show"])
        self.top, self.left = origin(30, 100)

    def tearDown(self):
        self.term.close()

    def cell(self, row, column):
        return self.term.screen.buffer[self.top + row - 2][self.left + column - 2]

    def block_colour(self, row, column):
        """The colour of a full block, which is written as a blank in its colour."""
        shown = self.cell(row, column)
        self.assertEqual(shown.data, " ")
        return shown.bg

    def test_glyphs_colours_blink_and_the_last_screen(self):
        term = self.term
        self.assertTrue(term.wait_for_prompt(self.top + 24), term.screen_text())
        self.assertEqual(term.text(self.top)[self.left - 1:self.left + 22],
                         "QUORVANE terminal probe")
        # Every code as its glyph, in grey on black; nothing outside the centred screen.
        for code in range(256):
            shown = self.cell(3 + code // 16, 10 + 2 * (code % 16))
            glyph, fg, bg = GLYPHS[code], VGA[7], VGA[0]
            if code == FULL_BLOCK:
                glyph, bg = " ", VGA[7]
            if glyph == " ":
                fg = shown.fg  # a blank's is not seen
            self.assertEqual((shown.data, shown.fg, shown.bg), (glyph, fg, bg), "code %02x" % code)
        self.assertEqual(term.text(1).strip(), "")
        self.assertEqual(term.text(self.top)[:self.left - 1].strip(), "")
        # The sixteen colours exactly, brown included, and the eight backgrounds.
        self.assertEqual([self.block_colour(20, 10 + 2 * k) for k in range(16)], VGA)
        self.assertEqual([self.cell(21, 10 + 2 * k).bg for k in range(8)], VGA[:8])
        self.assertEqual(self.cell(22, 20).fg, "aa5500")
        # Blink: both phases are seen, the dark one in the background colour.
        phases = set()
        deadline = time.monotonic() + seconds(5)
        while time.monotonic() < deadline and len(phases) < 2:
            term.pump(0.02)
            phases.add(self.cell(22, 10).fg)
        self.assertEqual(phases, {"ffff55", "000000"})
        self.assertEqual(self.cell(22, 10).data, "B")

        term.send(b"x")
        self.assertTrue(term.wait_for(lambda: self.cell(23, 10).data == "b"))
        term.wait_for_prompt(self.top + 24)
        # Blink off: bit 7 gives a bright background, and nothing blinks.
        self.assertEqual((self.cell(23, 10).fg, self.cell(23, 10).bg), ("0000aa", "ffffff"))
        self.assertEqual((self.cell(22, 10).fg, self.cell(22, 10).bg), ("ffff55", "555555"))

        term.send(b"x")
        self.assertEqual(term.wait_exit(), 0)
        tail = bytes(term.output[term.output.rindex(b"\x1b[?1049l"):])
        self.assertIn(b"\x1b[?1049lElapsed time:   0.02\x1b[38;2;255;255;255;48;2;0;0;170mobe", tail)
        self.assertIn(b"BLINK", tail)
        self.assertEqual(termios.tcgetattr(term.slave), term.termios_before)

    def test_an_unchanged_screen_writes_nothing(self):
        term = self.term
        self.assertTrue(term.wait_for_prompt(self.top + 24), term.screen_text())
        # Only the blinking word changes while the show waits: a few bytes a phase.
        before = len(term.output)
        deadline = time.monotonic() + 1.0
        while time.monotonic() < deadline:
            term.pump(0.05)
        written = bytes(term.output[before:])
        self.assertLess(len(written), 10 * 80)
        self.assertNotIn(b"QUORVANE", written)


class Keys(unittest.TestCase):
    """Keys from every terminal dialect arrive as BIOS keys."""

    CASES = [
        (b"a", "61 1e"), (b"Z", "5a 2c"), (b"7", "37 08"), (b" ", "20 39"), (b"\r", "0d 1c"),
        (b"\x7f", "08 0e"), (b"\x08", "08 0e"), (b"\t", "09 0f"),
        (b"\x1b[A", "e0 48"), (b"\x1bOB", "e0 50"), (b"\x1b[C", "e0 4d"), (b"\x1bOD", "e0 4b"),
        (b"\x1b[H", "e0 47"), (b"\x1b[1~", "e0 47"), (b"\x1b[7~", "e0 47"), (b"\x1bOH", "e0 47"),
        (b"\x1b[F", "e0 4f"), (b"\x1b[4~", "e0 4f"), (b"\x1b[8~", "e0 4f"),
        (b"\x1b[5~", "e0 49"), (b"\x1b[6~", "e0 51"), (b"\x1b[2~", "e0 52"), (b"\x1b[3~", "e0 53"),
        (b"\x1bOP", "00 3b"), (b"\x1b[11~", "00 3b"), (b"\x1b[[A", "00 3b"),
        (b"\x1b[[E", "00 3f"), (b"\x1b[15~", "00 3f"), (b"\x1b[21~", "00 44"),
        (b"\x1b[23~", "00 85"), (b"\x1b[24~", "00 86"), (b"\x1b[1;2P", "00 54"),
        ("é".encode(), "82 00"),
    ]

    def test_each_dialect_and_split_and_lone_escapes(self):
        with tempfile.TemporaryDirectory() as tmp:
            log = os.path.join(tmp, "keys.log")
            term = PtyTerminal([PROBE, "keys", log])

            def logged():
                with open(log) as f:
                    return [line[:5] for line in f.read().split("\n") if line]

            def type_key(data, key):
                # One key at a time, each read before the next: the keyboard buffer holds 15.
                term.send(data)
                expected.append(key)
                self.assertTrue(term.wait_for(lambda: len(logged()) == len(expected)),
                                (logged(), expected))

            try:
                self.assertTrue(term.wait_for(lambda: "Type keys" in term.screen_text()))
                expected = []
                for data, key in self.CASES:
                    type_key(data, key)
                # A sequence split over two reads (the second part sent once the probe has read
                # the first), and a lone Esc resolved by its timeout before the next key comes.
                before = bytes_read(term.pid)
                term.send(b"\x1b[")
                self.assertTrue(term.wait_for(lambda: bytes_read(term.pid) >= before + 2))
                type_key(b"B", "e0 50")
                type_key(b"\x1b", "1b 01")
                term.send(b"q")
                expected.append("71 10")
                self.assertEqual(term.wait_exit(), 0, term.errors())
                self.assertEqual(logged(), expected)
            finally:
                term.close()

    def test_the_kitty_protocol_makes_a_lone_escape_immediate(self):
        term = PtyTerminal([PROBE, "show"], kitty=True)
        try:
            top, left = origin(30, 100)
            self.assertTrue(term.wait_for_prompt(top + 24))
            self.assertIn(b"\x1b[>1u", term.output)
            term.send(b"\x1b[27u")
            self.assertEqual(term.wait_exit(timeout=0.15 + 5), 0)
            tail = bytes(term.output[term.output.rindex(b"\x1b[<u"):])
            self.assertIn(b"\x1b[?1049l", tail)
            self.assertIn(b"Quitting early?\r\n\r\nBe sure to come back later", tail)
        finally:
            term.close()


class Restore(unittest.TestCase):
    """The terminal is given back on every way out, and a signal still ends the program."""

    RESTORE = b"\x1b[?7h\x1b[?25h\x1b[?1049l"

    def run_until_prompt(self, kitty=False):
        term = PtyTerminal([PROBE, "show"], kitty=kitty)
        top, _ = origin(30, 100)
        self.assertTrue(term.wait_for_prompt(top + 24), term.errors())
        return term

    def assert_given_back(self, term):
        self.assertEqual(termios.tcgetattr(term.slave), term.termios_before)
        tail = bytes(term.output[-200:])
        self.assertTrue(tail.endswith(self.RESTORE), tail)
        self.assertIn(b"\x1b[?2026l", tail)

    def test_each_signal_restores_then_ends_the_program_by_that_signal(self):
        cases = [("Ctrl-C", b"\x03", signal.SIGINT), ("Ctrl-\\", b"\x1c", signal.SIGQUIT),
                 ("SIGTERM", None, signal.SIGTERM), ("SIGHUP", None, signal.SIGHUP),
                 ("SIGQUIT", None, signal.SIGQUIT), ("SIGSEGV", None, signal.SIGSEGV),
                 ("SIGABRT", None, signal.SIGABRT), ("SIGBUS", None, signal.SIGBUS)]
        for name, keys, sig in cases:
            with self.subTest(way=name):
                term = self.run_until_prompt()
                try:
                    if keys:
                        term.send(keys)
                    else:
                        os.kill(term.pid, sig)
                    status = term.wait_exit()
                    self.assertTrue(os.WIFSIGNALED(status), "status %r" % status)
                    self.assertEqual(os.WTERMSIG(status), sig)
                    self.assert_given_back(term)
                finally:
                    term.close()

    def test_ctrl_c_under_the_kitty_protocol_is_the_interrupt(self):
        term = self.run_until_prompt(kitty=True)
        try:
            term.send(b"\x1b[99;5u")
            status = term.wait_exit()
            self.assertTrue(os.WIFSIGNALED(status))
            self.assertEqual(os.WTERMSIG(status), signal.SIGINT)
            self.assertEqual(termios.tcgetattr(term.slave), term.termios_before)
            self.assertIn(b"\x1b[<u" + self.RESTORE, bytes(term.output[-200:]))
        finally:
            term.close()

    def test_esc_quits_with_the_farewell_left_on_screen(self):
        term = self.run_until_prompt()
        try:
            term.send(b"\x1b")
            self.assertEqual(term.wait_exit(), 0)
            self.assertEqual(termios.tcgetattr(term.slave), term.termios_before)
            tail = bytes(term.output[term.output.rindex(self.RESTORE):])
            self.assertEqual(
                tail[len(self.RESTORE):],
                b"Quitting early?\r\n\r\n"
                b"Be sure to come back later then, and rerun this program,\r\n"
                b"because you won't want to miss a moment of it.\r\n")
        finally:
            term.close()

    def test_a_run_stopped_where_its_chapter_ends_gives_the_terminal_back(self):
        # Started at the customers' passage, in real time: the passage from its first screen on,
        # a key at each prompt, and the run ends where the passage ends.
        term = PtyTerminal([SHOW, "--sound=off", "--start=customers", "--stop=customers"])
        top, _ = origin(30, 100)
        try:
            self.assertTrue(term.wait_for(lambda: "display check" in term.screen_text()),
                            term.errors())
            term.send(b"x")
            seen = ""
            for _ in range(20):
                if not term.wait_for_prompt(top + 24):
                    break
                seen += term.screen_text()
                term.send(b"x")
                # The prompt has taken the key once it clears its row.
                term.wait_for(lambda: "(ESC quits)" not in term.text(top + 24))
            self.assertEqual(term.wait_exit(), 0, term.errors())
            self.assertIn("Every one of them wanted", seen)
            self.assertNotIn("Thanks for watching", seen)
            # As at Esc: the terminal's own settings and screen back, then the last screen left
            # below the shell's prompt (here the passage's end), and no farewell.
            self.assertEqual(termios.tcgetattr(term.slave), term.termios_before)
            tail = bytes(term.output[term.output.rindex(self.RESTORE):])
            self.assertIn("▀".encode(), tail)
            self.assertNotIn(b"Quitting", tail)
        finally:
            term.close()

    def test_std_exit_from_elsewhere_restores_too(self):
        with tempfile.TemporaryDirectory() as tmp:
            term = PtyTerminal([PROBE, "keys", os.path.join(tmp, "keys.log")])
            try:
                self.assertTrue(term.wait_for(lambda: "Type keys" in term.screen_text()))
                term.send(b"E")
                status = term.wait_exit()
                self.assertTrue(os.WIFEXITED(status))
                self.assertEqual(os.WEXITSTATUS(status), 7)
                self.assert_given_back(term)
            finally:
                term.close()

    def test_without_a_terminal_it_says_which_displays_work(self):
        for stdin, stdout in ((subprocess.DEVNULL, None), (None, subprocess.PIPE)):
            result = subprocess.run([SHOW], stdin=stdin, stdout=stdout or subprocess.PIPE,
                                    stderr=subprocess.PIPE, timeout=seconds(10))
            self.assertEqual(result.returncode, 2)
            self.assertIn(b"--display=headless", result.stderr)
            self.assertIn(b"--display=window", result.stderr)
            self.assertEqual(result.stdout, b"")

    def test_a_terminal_the_show_cannot_draw_in_is_refused_before_a_byte(self):
        # An editor's shell says "dumb"; an unknown name, no name, or one with control bytes in
        # it (shown back as "?").
        for term in ("dumb", "eterm-color", "vt100", None, "", "x\x1b]0;owned\x07"):
            with self.subTest(term=term):
                env = environment("direct")
                if term is None:
                    del env["TERM"]
                else:
                    env["TERM"] = term
                pty_terminal = PtyTerminal([SHOW], env=env)
                try:
                    self.assertEqual(pty_terminal.wait_exit(), 2 << 8)
                    self.assertEqual(bytes(pty_terminal.output), b"")
                    self.assertEqual(termios.tcgetattr(pty_terminal.slave),
                                     pty_terminal.termios_before)
                    errors = pty_terminal.errors()
                    self.assertIn("TERM", errors)
                    self.assertIn("xterm", errors)
                    self.assertIn("--display=window", errors)
                    self.assertNotIn("\x1b", errors)
                finally:
                    pty_terminal.close()

    def test_the_virtual_clock_writes_an_80_by_25_stream_to_a_pipe(self):
        # One key for the display check, then AutoDemo runs the show to its end.
        result = subprocess.run([SHOW, "--clock=virtual", "D"], input=b"x",
                                stdout=subprocess.PIPE, timeout=seconds(60),
                                env=environment("direct"))
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.startswith(b"\x1b[?1049h"))
        # The last screen stays: the elapsed time on row 1 of what the last scene left.
        last_screen = result.stdout[result.stdout.rfind(b"\x1b[?1049l"):]
        self.assertRegex(last_screen, rb"Elapsed time: +[0-9]+\.[0-9][0-9]")
        self.assertNotIn(b"\x1b[?u", result.stdout)  # no queries without a terminal

    def test_the_virtual_clock_bounds_no_terminal_run_but_piped_keys_run_out(self):
        # An unattended show runs on and on (the headless runs' bound took it 3 s to reach).
        show = subprocess.Popen([SHOW, "--clock=virtual", "--unattended"],
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, env=environment("direct"))
        try:
            time.sleep(seconds(6))
            self.assertIsNone(show.poll(), show.stderr.read() if show.poll() else "")
        finally:
            show.kill()
            show.communicate()
        # Keys from a pipe are a script: used up at a prompt only the viewer can answer, the run
        # stops there at once.
        result = subprocess.run([SHOW, "--clock=virtual"], input=b"x", stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=seconds(30),
                                env=environment("direct"))
        self.assertEqual(result.returncode, 3)
        self.assertIn(b"waits at prompt-light", result.stderr)

    def test_control_bytes_from_a_pipe_are_keys_not_signals(self):
        # Without a terminal no Ctrl-C, Ctrl-Z or Ctrl-\ was typed: the byte is a key like y,
        # after the x before it has answered the display check, and Esc quits at the next prompt.
        def stream(keys):
            result = subprocess.run([SHOW, "--clock=virtual"], input=keys, stdout=subprocess.PIPE,
                                    timeout=seconds(30), env=environment("direct"))
            return result.returncode, result.stdout
        status, expected = stream(b"xy\x1b")
        self.assertEqual(status, 0)
        self.assertIn(b"Quitting early?", expected)
        for name, byte in (("Ctrl-C", b"\x03"), ("Ctrl-Z", b"\x1a"), ("Ctrl-\\", b"\x1c")):
            with self.subTest(key=name):
                self.assertEqual(stream(b"x" + byte + b"\x1b"), (0, expected))


class SmallTerminal(unittest.TestCase):
    """A terminal smaller than 80 × 25 gets a message, and the show waits for it to grow."""

    def test_the_show_waits_until_the_terminal_is_large_enough(self):
        term = PtyTerminal([PROBE, "show", "--autodemo"], rows=20, columns=60)
        try:
            self.assertTrue(term.wait_for(lambda: "at least 80 × 25" in term.screen_text()),
                            term.screen_text())
            self.assertIn("This one has 60 × 20.", term.screen_text())
            # The AutoDemo prompt would give up after two seconds; the held clock keeps it.
            deadline = time.monotonic() + 3.0
            while time.monotonic() < deadline:
                term.pump(0.1)
            self.assertFalse(term.exited())
            self.assertNotIn("Press any key", term.screen_text())
            term.resize(25, 80)
            self.assertTrue(term.wait_for(lambda: "Press any key" in term.text(25)),
                            term.screen_text())
            self.assertEqual(term.text(1)[:23], "QUORVANE terminal probe")
            # The clock runs again: the prompt gives up by itself, and the show goes on.
            self.assertTrue(term.wait_for(lambda: term.screen.buffer[22][9].data == "b",
                                          timeout=6))
            term.wait_for_prompt(25)
            term.send(b"x")
            self.assertEqual(term.wait_exit(), 0)
        finally:
            term.close()

    def test_esc_or_ctrl_c_at_the_wait_ends_the_program(self):
        for name, key, ended in (("Esc", b"\x1b", lambda s: os.WIFEXITED(s) and
                                  os.WEXITSTATUS(s) == 0),
                                 ("Ctrl-C", b"\x03", lambda s: os.WIFSIGNALED(s) and
                                  os.WTERMSIG(s) == signal.SIGINT)):
            with self.subTest(key=name):
                term = PtyTerminal([PROBE, "show", "--autodemo"], rows=24, columns=80)
                try:
                    self.assertTrue(term.wait_for(
                        lambda: "Esc or Ctrl-C ends it." in term.screen_text()), term.screen_text())
                    term.send(key)
                    self.assertTrue(ended(term.wait_exit(timeout=5)), name)
                    self.assertEqual(termios.tcgetattr(term.slave), term.termios_before)
                    # The terminal is given back, and nothing of the show's screen follows.
                    self.assertTrue(bytes(term.output).endswith(Restore.RESTORE))
                finally:
                    term.close()


def child_of(parent):
    """The process whose parent is `parent` (the one the shell runs)."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == parent:
                return int(entry)
    raise AssertionError("no child of %d" % parent)


class Suspend(unittest.TestCase):
    """Ctrl-Z gives the shell its terminal back; fg brings the show back, redrawn."""

    servers = 0  # the tmux servers started so far, one for each test

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket] + list(args), check=True,
                              stdout=subprocess.PIPE, text=True).stdout

    def capture(self):
        return self.tmux("capture-pane", "-p", "-t", "t")

    def wait_for(self, text, timeout=10.0):
        return wait_until(lambda: text in self.capture(), timeout)

    def probe(self):
        """The probe's process: the one the pane's shell runs."""
        return child_of(int(self.tmux("display-message", "-p", "-t", "t", "#{pane_pid}")))

    def wait_for_prompt(self):
        """As PtyTerminal.wait_for_prompt: the prompt's "(ESC quits)", which comes after its
        flash, and then the probe asleep, past the emptying of the keyboard buffer."""
        if not self.wait_for("(ESC quits)"):
            return False
        probe = self.probe()
        return wait_until(lambda: process_state(probe) == "S")

    def setUp(self):
        if shutil.which("tmux") is None:
            self.skipTest("tmux is not installed")
        # A server of its own for every test: the one killed after the test before may still be
        # going away on its socket.
        Suspend.servers += 1
        self.socket = "quorvane-test-%d-%d" % (os.getpid(), Suspend.servers)
        self.tmp = tempfile.TemporaryDirectory()
        self.tmux("-f", "/dev/null", "new-session", "-d", "-s", "t", "-x", "100", "-y", "30",
                  "env", "-i", "PATH=/usr/bin:/bin", "TERM=tmux-256color", "LC_ALL=C.UTF-8",
                  "PS1=$ ", "ASAN_OPTIONS=detect_leaks=0", "bash", "--norc", "--noprofile")
        self.tmux("set-option", "-g", "default-terminal", "tmux-256color")

    def tearDown(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], stderr=subprocess.DEVNULL)
        self.tmp.cleanup()

    def test_ctrl_z_and_fg(self):
        before = os.path.join(self.tmp.name, "before")
        self.tmux("send-keys", "-t", "t", "stty -g > %s; %s show" % (before, PROBE), "Enter")
        self.assertTrue(self.wait_for("Press any key"), self.capture())
        screen = self.capture()
        self.assertIn("☺ ☻ ♥ ♦", screen)
        self.assertIn("α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩", screen)
        self.tmux("send-keys", "-t", "t", "C-z")
        self.assertTrue(self.wait_for("Stopped"), self.capture())
        flags = self.tmux("display-message", "-p", "-t", "t",
                          "#{alternate_on} #{cursor_flag} #{wrap_flag}")
        self.assertEqual(flags.split(), ["0", "1", "1"])
        self.tmux("send-keys", "-t", "t", "stty -g | cmp -s - %s && echo SAME-TTY" % before,
                  "Enter")
        self.assertTrue(self.wait_for("SAME-TTY"), self.capture())
        self.tmux("send-keys", "-t", "t", "clear; fg; echo status=$?", "Enter")
        self.assertTrue(self.wait_for("QUORVANE terminal probe"), self.capture())
        self.assertTrue(self.wait_for_prompt(), self.capture())
        self.assertIn("☺ ☻ ♥ ♦", self.capture())
        self.tmux("send-keys", "-t", "t", "x")
        self.assertTrue(self.wait_for("bright"), self.capture())
        self.assertTrue(self.wait_for_prompt(), self.capture())
        self.tmux("send-keys", "-t", "t", "x")
        self.assertTrue(self.wait_for("status=0"), self.capture())
        self.assertIn("Elapsed time:   0.02", self.capture())
        self.tmux("send-keys", "-t", "t", "stty -g | cmp -s - %s && echo SAME-AFTER" % before,
                  "Enter")
        self.assertTrue(self.wait_for("SAME-AFTER"), self.capture())

    def test_fg_after_running_in_the_background_takes_the_screen_back_at_once(self):
        # Stopped by Ctrl-Z or by SIGSTOP at the prompt, continued in the background (with a key
        # typed there, which the shell reads), then fg: the show is redrawn and answers a key
        # without waiting for an Enter.
        for way in ("Ctrl-Z", "SIGSTOP"):
            with self.subTest(way=way):
                self.tmux("send-keys", "-t", "t", "clear", "Enter")
                self.tmux("send-keys", "-t", "t", "%s show" % PROBE, "Enter")
                self.assertTrue(self.wait_for_prompt(), self.capture())
                probe = self.probe()
                if way == "Ctrl-Z":
                    self.tmux("send-keys", "-t", "t", "C-z")
                    self.assertTrue(self.wait_for("Stopped"), self.capture())
                    self.tmux("send-keys", "-t", "t", "clear; bg", "Enter")
                else:
                    os.kill(probe, signal.SIGSTOP)
                    self.assertTrue(self.wait_for("Stopped"), self.capture())
                    self.tmux("send-keys", "-t", "t", "clear", "Enter")
                    os.kill(probe, signal.SIGCONT)
                self.assertTrue(wait_until(lambda: process_state(probe) in ("S", "R")),
                                "the probe did not go on in the background")
                self.tmux("send-keys", "-t", "t", "k")
                self.tmux("send-keys", "-t", "t", "C-u")
                self.tmux("send-keys", "-t", "t", "fg; echo status=$?", "Enter")
                self.assertTrue(self.wait_for("QUORVANE terminal probe"), self.capture())
                self.assertTrue(self.wait_for_prompt(), self.capture())
                self.tmux("send-keys", "-t", "t", "x")
                self.assertTrue(self.wait_for("bright"), self.capture())
                self.assertTrue(self.wait_for_prompt(), self.capture())
                self.tmux("send-keys", "-t", "t", "x")
                self.assertTrue(self.wait_for("status=0"), self.capture())


class Stillness(unittest.TestCase):
    """A show that waits for the viewer sleeps until something can happen: traced, it makes no
    system call at all while the screen stands still (strace; the group is skipped without)."""

    def quiet_for(self, term, trace, what):
        term.pump(seconds(2.5))  # the prompt's flash and the first sleep
        before = os.path.getsize(trace)
        deadline = time.monotonic() + 3.0
        while time.monotonic() < deadline:
            term.pump(0.1)
        with open(trace, errors="replace") as f:
            f.seek(before)
            calls = f.read()
        self.assertEqual(calls, "", "system calls at a still " + what)

    def test_no_wakeup_at_the_display_check_or_a_title_prompt(self):
        with tempfile.TemporaryDirectory() as tmp:
            trace = os.path.join(tmp, "trace")
            term = PtyTerminal([shutil.which("strace"), "-f", "-o", trace, SHOW, "--sound=off"])
            try:
                self.assertTrue(term.wait_for(lambda: "display check" in term.screen_text()),
                                term.screen_text())
                self.quiet_for(term, trace, "display check")
                term.send(b"x")
                self.assertTrue(term.wait_for(
                    lambda: "continue...               (ESC quits)" in term.screen_text(),
                    timeout=30),
                    term.screen_text())
                self.quiet_for(term, trace, "title prompt")
            finally:
                term.close()


def replay(stream_path, log_path, depth):
    """For the benchmark: how many cells, summed over all frames, differ when the stream written
    for the frames of the log is replayed into pyte."""
    with open(stream_path, "rb") as f:
        stream = f.read()
    with open(log_path, "rb") as f:
        log = f.read()
    screen = ReplayScreen(80, 25)
    feeder = ReplayStream(screen)
    position = 0
    differing = 0
    for offset in range(0, len(log), 4005):
        length = struct.unpack_from("<I", log, offset)[0]
        flags = log[offset + 4]
        feeder.feed(stream[position:position + length])
        position += length
        differing += len(differing_cells(screen, log[offset + 5:offset + 4005], bool(flags & 1),
                                         bool(flags & 2), depth))
    return differing


def main():
    global PROBE, SHOW
    if len(sys.argv) == 5 and sys.argv[1] == "--replay":
        print(replay(*sys.argv[2:]))
        return
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--show", required=True)
    args, rest = parser.parse_known_args()
    PROBE, SHOW = args.probe, args.show
    if rest == ["Stillness"] and shutil.which("strace") is None:
        print("strace is not installed (scripts/deps installs it): skipped")
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
