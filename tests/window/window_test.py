#!/usr/bin/python3
"""The window under a real X server (Xvfb, started here): the test card in the window, taken with
xwd, against the renderer's PNG of the same screen; the scale, the letterbox and the 4:3 picture;
fullscreen, and a screen too small for the scale asked for; the window's icon; the keys xdotool
types, as the show reads them; F12's screenshot; and closing the window.

    window_test.py DEMO     (DEMO: the quorvane_window_demo program)

Exits 77 (skipped) when Xvfb, xdotool or xwd is missing."""

import ctypes
import ctypes.util
import glob
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngio import read_png  # noqa: E402
from xwdio import read_xwd  # noqa: E402

DEMO = None
LATE_WAKEUP = None  # the library that holds SDL's wake-ups of the window thread up
SKIPPED = 77
SCREEN_W, SCREEN_H = 1600, 1200
CELL_W, CELL_H = 9, 16

# How much longer everything may take than in the optimised build (the build with the
# sanitizers is some three times slower, a loaded machine slower still). Deadlines are for what
# must come: a wait that ends when its condition holds costs nothing more for being generous.
TIME_SCALE = float(os.environ.get("QUORVANE_TEST_TIME_SCALE", "1"))


def seconds(base):
    """A deadline of `base` seconds in the optimised build, scaled for this one."""
    return base * TIME_SCALE


BLACK = (0, 0, 0)
VGA = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
       (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
       (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
       (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]


class Xvfb:
    """An X server of our own. It keeps its state (the keyboard layout) when its last client
    goes, as a desktop's server does."""

    def __init__(self, width=SCREEN_W, height=SCREEN_H):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"], pass_fds=(write,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read], [], [], seconds(20))
            chunk = os.read(read, 16) if ready else b""
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("WAYLAND_DISPLAY", None)

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


class Demo:
    """The demo program in the window, with its lines read as they come."""

    def __init__(self, xvfb, *args, cwd=None, env=None):
        self.xvfb = xvfb
        self.process = subprocess.Popen([DEMO, *args], env=dict(xvfb.env, **(env or {})), cwd=cwd,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.lines = []
        self.cursor = 0  # lines before it have been looked at
        self.buffer = b""

    def _read(self, timeout):
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        if not ready:
            return False
        chunk = os.read(self.process.stdout.fileno(), 4096)
        if not chunk:
            return False
        self.buffer += chunk
        while b"\n" in self.buffer:
            line, self.buffer = self.buffer.split(b"\n", 1)
            self.lines.append(line.decode())
        return True

    def wait_for(self, prefix, timeout=20):
        """The next line that starts with `prefix`, after the line the last call found."""
        deadline = time.monotonic() + seconds(timeout)
        while True:
            while self.cursor < len(self.lines):
                line = self.lines[self.cursor]
                self.cursor += 1
                if line.startswith(prefix):
                    return line
            left = deadline - time.monotonic()
            if left <= 0 or (not self._read(left) and self.process.poll() is not None):
                raise AssertionError(f"no line {prefix!r}; got {self.lines}")

    def window(self):
        out = subprocess.run(["xdotool", "search", "--sync", "--pid", str(self.process.pid),
                              "--name", "^QUORVANE"],
                             env=self.xvfb.env, capture_output=True, text=True,
                             timeout=seconds(20))
        return out.stdout.split()[0]

    def key(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "30", *keys], env=self.xvfb.env,
                       check=True, timeout=seconds(20))

    def finish(self, timeout=20):
        """Its exit status, once it has ended (within `timeout` seconds, scaled) and said
        everything."""
        deadline = time.monotonic() + seconds(timeout)
        while self._read(0.2) or self.process.poll() is None:
            if time.monotonic() > deadline:
                self.process.kill()
                self.process.wait()
                raise AssertionError("the demo did not end")
        self.process.stdout.close()
        self.stderr = self.process.stderr.read()
        self.process.stderr.close()
        return self.process.wait()


def screenshot(xvfb, window):
    data = subprocess.run(["xwd", "-id", window, "-silent"], env=xvfb.env, check=True,
                          capture_output=True, timeout=seconds(20)).stdout
    return read_xwd(data)


def window_size(xvfb, window):
    out = subprocess.run(["xdotool", "getwindowgeometry", window], env=xvfb.env,
                         capture_output=True, text=True, timeout=seconds(20)).stdout
    size = out.split("Geometry:")[1].split()[0]
    return tuple(int(v) for v in size.split("x"))


def crop(rows, x, y, w, h, step=1):
    return [row[x:x + w * step:step] for row in rows[y:y + h * step:step]]


def phase_of(shot, references):
    """Which reference screen `shot` is, pixel for pixel ("lit" or "dark"), or None."""
    for phase, reference in references.items():
        if shot == reference:
            return phase
    return None


class CardTest(unittest.TestCase):
    """An X server of its own, and the renderer's PNGs of the test card."""

    SCREEN = (SCREEN_W, SCREEN_H)  # the X server's screen

    @classmethod
    def setUpClass(cls):
        cls.xvfb = Xvfb(*cls.SCREEN)
        cls.tmp = tempfile.mkdtemp(prefix="quorvane-window-")
        # The renderer's PNG of the test card in both halves of the blink, from headless runs
        # that end 0.1 s (lit) and 0.35 s (dark) into the show.
        cls.card = {}
        for phase, at in (("lit", "0.1"), ("dark", "0.35")):
            path = os.path.join(cls.tmp, f"card-{phase}.png")
            subprocess.run([DEMO, "card", "--display=headless", f"--keys=@{at}:x",
                            f"--png={path}"], check=True, capture_output=True,
                           timeout=seconds(20))
            cls.card[phase] = read_png(path)
        assert cls.card["lit"] != cls.card["dark"]

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.stop()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def picture(self, window, scale, origin):
        """A screenshot of the picture, brought back to scale 1."""
        return crop(screenshot(self.xvfb, window), origin[0], origin[1], 720, 400, scale)

    def shots_until_both_phases(self, demo, window, scale=1, origin=(0, 0)):
        """Screenshots of the picture (brought back to scale 1), from the first that shows the
        card (the window draws what it is handed a frame or so later), until there are eight and
        both blink phases showed."""
        deadline = time.monotonic() + seconds(10)
        first = self.picture(window, scale, origin)
        while phase_of(first, self.card) is None and time.monotonic() < deadline:
            time.sleep(0.05)
            first = self.picture(window, scale, origin)
        shots = [first]
        while time.monotonic() < deadline:
            if len(shots) >= 4 and len(shots) % 2 == 0:
                time.sleep(0.13)  # a third of a blink phase, so the phases cannot stay in step
            time.sleep(0.07)
            shots.append(self.picture(window, scale, origin))
            phases = {phase_of(shot, self.card) for shot in shots}
            if len(shots) >= 8 and phases >= {"lit", "dark"}:
                break
        return shots

    def assert_card(self, shots, png_path=None):
        """Every screenshot is the card in one blink phase or the other, both phases showed, and
        the window's own PNG at the end is the card too."""
        phases = [phase_of(shot, self.card) for shot in shots]
        self.assertNotIn(None, phases, "a screenshot is not the renderer's screen")
        if shots:
            self.assertEqual(set(phases), {"lit", "dark"}, "the card did not blink")
        if png_path:
            self.assertIsNotNone(phase_of(read_png(png_path), self.card))



class WindowTest(CardTest):
    """The window on a bare X server, where it keeps the size it asks for."""

    def test_the_window_shows_the_renderers_screen_and_blinks(self):
        png_path = os.path.join(self.tmp, "card.png")
        demo = Demo(self.xvfb, "card", "--scale=1", f"--png={png_path}")
        demo.wait_for("wait key-wait")
        window = demo.window()
        self.assertEqual(window_size(self.xvfb, window), (720, 400))
        shots = self.shots_until_both_phases(demo, window)
        demo.key("x")
        self.assertEqual(demo.finish(), 0)
        self.assert_card(shots, png_path)

    def test_the_window_sets_its_own_icon(self):
        demo = Demo(self.xvfb, "card", "--scale=1")
        demo.wait_for("wait key-wait")
        out = subprocess.run(["xprop", "-id", demo.window(), "-notype", "-f", "_NET_WM_ICON",
                              "32c", "_NET_WM_ICON"], env=self.xvfb.env, capture_output=True,
                             text=True, timeout=seconds(20)).stdout
        demo.key("x")
        self.assertEqual(demo.finish(), 0)
        values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
        # 64 x 64 pixels, opaque: the yellow Q on blue.
        self.assertEqual(values[:2], [64, 64])
        self.assertEqual(len(values), 2 + 64 * 64)
        self.assertEqual(set(values[2:]), {0xFF0000AA, 0xFFFFFF55})

    def test_scale_two_and_a_letterbox_when_resized(self):
        self.scale_two_and_a_letterbox()

    def test_the_same_through_an_sdl_renderer(self):
        # The renderer a graphics device would draw with (here Mesa's OpenGL on the processor).
        # Mesa's driver is unloaded before the leak check, which cannot name what it kept.
        self.scale_two_and_a_letterbox(env={"SDL_RENDER_DRIVER": "opengl",
                                            "LSAN_OPTIONS": "detect_leaks=0"})

    def scale_two_and_a_letterbox(self, env=None):
        png_path = os.path.join(self.tmp, "scaled.png")
        demo = Demo(self.xvfb, "card", "--scale=2", f"--png={png_path}", env=env)
        demo.wait_for("wait key-wait")
        window = demo.window()
        self.assertEqual(window_size(self.xvfb, window), (1440, 800))
        shots = self.shots_until_both_phases(demo, window, scale=2)

        subprocess.run(["xdotool", "windowsize", window, "1000", "500"], env=self.xvfb.env,
                       check=True, timeout=seconds(20))
        # Once the window has its new size and has drawn the picture in it.
        deadline = time.monotonic() + seconds(10)
        while True:
            boxed = screenshot(self.xvfb, window)
            drawn = ((len(boxed[0]), len(boxed)) == (1000, 500) and
                     phase_of(crop(boxed, 140, 50, 720, 400), self.card) is not None)
            if drawn or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        demo.key("x")
        self.assertEqual(demo.finish(), 0)
        self.assert_card(shots, png_path)
        # 1000 × 500 holds the picture once, centred, with black all round.
        self.assertEqual((len(boxed[0]), len(boxed)), (1000, 500))
        self.assertIsNotNone(phase_of(crop(boxed, 140, 50, 720, 400), self.card))
        border = boxed[0:50] + boxed[450:500] + [row[0:140] + row[860:1000] for row in boxed]
        self.assertEqual({px for row in border for px in row}, {BLACK})

    def test_four_three_stretches_the_picture(self):
        demo = Demo(self.xvfb, "card", "--scale=1", "--aspect=4:3")
        demo.wait_for("wait key-wait")
        window = demo.window()
        self.assertEqual(window_size(self.xvfb, window), (720, 540))
        # The palette's blocks (row 10, two cells a colour from column 44), 540/400 times as high,
        # once the window has drawn the card.
        points = [((43 + colour * 2) * CELL_W + CELL_W, int((9 * CELL_H + CELL_H / 2) * 540 / 400))
                  for colour in range(16)]
        deadline = time.monotonic() + seconds(10)
        while True:
            image = screenshot(self.xvfb, window)
            shown = [image[y][x] for x, y in points]
            if shown == VGA or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        demo.key("x")
        self.assertEqual(demo.finish(), 0, demo.stderr)
        for colour in range(16):
            self.assertEqual(shown[colour], VGA[colour], f"colour {colour}")

    def test_keys_reach_the_show_as_bios_keys(self):
        demo = Demo(self.xvfb, "keys", "--scale=1")
        demo.wait_for("wait prompt-light")
        demo.wait_for("looking")  # the prompt has emptied the keyboard buffer
        demo.window()
        demo.key("x")
        demo.wait_for("echo")
        demo.key("a", "shift+a", "Caps_Lock", "a", "Caps_Lock", "F1", "Up", "ctrl+c", "alt+x",
                 "KP_Enter", "Escape", "shift+Tab")
        # A key held down repeats, as the keyboard's typematic does.
        subprocess.run(["xdotool", "keydown", "b", "sleep", "1.2", "keyup", "b"],
                       env=self.xvfb.env, check=True, timeout=seconds(20))
        demo.key("q")
        self.assertEqual(demo.finish(), 0)
        read = [line[5:] for line in demo.lines if line.startswith("read ")]
        repeats = read.count("62 30 00")
        self.assertGreater(repeats, 4, "holding B down did not repeat it")
        read = [key for key in read if key != "62 30 00"]
        self.assertEqual(read, [
            "61 1e 00",  # a
            "41 1e 02",  # A, with the left Shift held
            "41 1e 00",  # A, with Caps Lock
            "00 3b 00",  # F1
            "e0 48 00",  # the grey Up
            "03 2e 04",  # Ctrl+C
            "00 2d 08",  # Alt+X
            "0d e0 00",  # keypad Enter
            "1b 01 00",  # Esc
            "00 0f 02",  # Shift+Tab
            "71 10 00",  # q
        ])
        latencies = [int(line.split()[4]) for line in demo.lines if line.startswith("typed ")]
        print(f"\nkey latency, SDL event to the keyboard buffer: max {max(latencies)} us, "
              f"median {sorted(latencies)[len(latencies) // 2]} us", file=sys.stderr)

    def test_a_german_layout_gives_the_letters_typed(self):
        if shutil.which("setxkbmap") is None:
            self.skipTest("setxkbmap is not installed (scripts/deps installs it)")
        subprocess.run(["setxkbmap", "de"], env=self.xvfb.env, check=True, timeout=20)
        try:
            demo = Demo(self.xvfb, "keys", "--scale=1")
            demo.wait_for("wait prompt-light")
            demo.wait_for("looking")
            demo.window()
            demo.key("x")
            demo.wait_for("echo")
            demo.key("z", "adiaeresis", "shift+2", "ssharp", "at", "ctrl+z", "q")
            self.assertEqual(demo.finish(), 0)
        finally:
            subprocess.run(["setxkbmap", "us"], env=self.xvfb.env, check=True, timeout=20)
        read = [line[5:] for line in demo.lines if line.startswith("read ")]
        self.assertEqual(read, [
            "7a 15 00",  # z, on the key where a US keyboard has Y
            "84 28 00",  # ä
            "22 03 02",  # Shift+2 is the double quote
            "e1 0c 00",  # ß
            "40 10 08",  # @ is AltGr+Q
            "1a 15 04",  # Ctrl+Z, by the letter on the key
            "71 10 00",  # q
        ])

    def test_without_a_display_the_window_says_so(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        run = subprocess.run([DEMO, "card"], env=env, capture_output=True, timeout=20)
        self.assertEqual(run.returncode, 2)
        self.assertIn(b"cannot open the window: there is no display", run.stderr)

    def test_f12_saves_a_screenshot_in_the_current_folder(self):
        folder = tempfile.mkdtemp(dir=self.tmp)
        demo = Demo(self.xvfb, "card", "--scale=1", cwd=folder)
        demo.wait_for("wait key-wait")
        demo.window()
        demo.key("F12")
        deadline = time.monotonic() + seconds(10)
        while not glob.glob(os.path.join(folder, "quorvane-*.png")) and time.monotonic() < deadline:
            time.sleep(0.05)
        time.sleep(0.2)
        demo.key("x")
        self.assertEqual(demo.finish(), 0)
        saved = glob.glob(os.path.join(folder, "quorvane-2*.png"))
        self.assertEqual(len(saved), 1, "F12 wrote no dated PNG")
        self.assertIsNotNone(phase_of(read_png(saved[0]), self.card))
        self.assertIn(b"screenshot saved as quorvane-", demo.stderr)

    def test_the_last_screen_of_a_show_stays_until_a_key_or_the_window_closes(self):
        png_path = os.path.join(self.tmp, "farewell.png")
        demo = Demo(self.xvfb, "farewell", "--scale=1", f"--png={png_path}")
        demo.wait_for("holding")
        window = demo.window()
        shots = self.shots_until_both_phases(demo, window)  # still blinking
        self.assertIsNone(demo.process.poll(), "the window closed with the show")
        demo.key("x")
        self.assertEqual(demo.finish(timeout=5), 0)
        self.assert_card(shots, png_path)

        demo = Demo(self.xvfb, "farewell", "--scale=1")
        demo.wait_for("holding")
        close_window(self.xvfb.display, int(demo.window()))
        self.assertEqual(demo.finish(timeout=5), 0)
        demo = Demo(self.xvfb, "farewell", "--scale=1")
        demo.wait_for("holding")
        demo.window()
        demo.process.send_signal(signal.SIGTERM)
        self.assertEqual(demo.finish(timeout=5), 128 + signal.SIGTERM)

    def test_a_wake_up_that_arrives_after_the_window_is_gone_is_no_error(self):
        # One of SDL's wake-ups of the window thread reaches the X server after the window is
        # gone (the preloaded library sends the last one again as SDL closes its connection):
        # the program still ends with its own status and no X error. The card blinks, so the
        # show hands the window a new picture, with a wake-up, at every phase.
        if LATE_WAKEUP is None:
            self.skipTest("no library to send a wake-up late (it needs Xlib's headers)")
        asan = os.environ.get("ASAN_OPTIONS", "")
        demo = Demo(self.xvfb, "card", "--scale=1",
                    env={"LD_PRELOAD": LATE_WAKEUP,
                         "ASAN_OPTIONS": asan + ":verify_asan_link_order=0"})
        demo.wait_for("wait key-wait")
        demo.window()
        for _ in range(3):
            demo.wait_for("presented")
        demo.key("x")
        self.assertEqual(demo.finish(), 0, demo.stderr)
        self.assertIn(b"the last wake-up sent again", demo.stderr)
        self.assertNotIn(b"X Error", demo.stderr)

    def test_a_still_prompt_makes_no_system_call(self):
        """Waiting for a key at a prompt where nothing moves, neither the show nor the window's
        threads wake: traced, they make no system call at all."""
        strace = shutil.which("strace")
        if strace is None:
            self.skipTest("strace is not installed (scripts/deps installs it)")
        trace = os.path.join(self.tmp, "still.trace")
        demo = Demo(self.xvfb, "keys", "--scale=1", "--bright")
        demo.wait_for("wait prompt-light")
        demo.window()
        time.sleep(seconds(1))  # the first frames and the first sleep
        tracer = subprocess.Popen([strace, "-f", "-p", str(demo.process.pid), "-o", trace],
                                  stderr=subprocess.DEVNULL)
        time.sleep(3)
        tracer.terminate()  # it lets go of the process, which goes on
        tracer.wait(10)
        # A thread that sleeps on shows its call unfinished or detached when the tracer lets go;
        # one that woke shows it resumed, and its next call.
        with open(trace, errors="replace") as f:
            calls = [line for line in f
                     if not line.rstrip().endswith(("<unfinished ...>", "<detached ...>"))]
        self.assertEqual(calls, [])
        demo.process.send_signal(signal.SIGTERM)
        self.assertEqual(demo.finish(), 128 + signal.SIGTERM)

    def test_closing_the_window_or_a_signal_ends_the_program_at_once(self):
        png_path = os.path.join(self.tmp, "closed.png")
        demo = Demo(self.xvfb, "card", "--scale=1", f"--png={png_path}")
        demo.wait_for("wait key-wait")
        close_window(self.xvfb.display, int(demo.window()))
        self.assertEqual(demo.finish(timeout=5), 0)
        self.assertIsNotNone(phase_of(read_png(png_path), self.card))  # written on the way out

        # A signal ends it through the same door, busy or idle, with the shell's status for it.
        os.remove(png_path)
        demo = Demo(self.xvfb, "animate", "--scale=1", f"--png={png_path}")
        demo.wait_for("drawn")
        demo.window()
        time.sleep(0.3)
        demo.process.send_signal(signal.SIGTERM)
        self.assertEqual(demo.finish(timeout=5), 128 + signal.SIGTERM)
        self.assertTrue(os.path.exists(png_path))
        demo = Demo(self.xvfb, "keys", "--scale=1", "--bright")  # nothing moves on screen
        demo.wait_for("wait prompt-light")
        demo.window()
        time.sleep(0.3)
        demo.process.send_signal(signal.SIGINT)
        self.assertEqual(demo.finish(timeout=2), 128 + signal.SIGINT)


class WithWindowManager(CardTest):
    """Fullscreen needs a window manager to grant it, as on a desktop."""

    @classmethod
    def setUpClass(cls):
        if shutil.which("openbox") is None:
            raise unittest.SkipTest("openbox is not installed (scripts/deps installs it)")
        super().setUpClass()
        cls.wm = subprocess.Popen(["openbox", "--sm-disable"], env=cls.xvfb.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + seconds(20)
        while time.monotonic() < deadline:
            root = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                  env=cls.xvfb.env, capture_output=True, text=True).stdout
            if "window id" in root:
                break
            time.sleep(0.1)

    @classmethod
    def tearDownClass(cls):
        cls.wm.terminate()
        cls.wm.wait(10)
        super().tearDownClass()

    def wait_for_size(self, window, size):
        deadline = time.monotonic() + seconds(10)
        while window_size(self.xvfb, window) != size and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(window_size(self.xvfb, window), size)

    def assert_filled_with_the_card(self, window):
        """The picture across the screen's width (as wide as 720 x 400 goes, in 1280 x 1024 and
        in 1600 x 1200), black bars above and below: each of its pixels, at its middle, as the
        card shows it, and most of the screen's pixels the VGA's own colours, as whole-pixel
        scaling gives them: smoothing all over would blur every glyph's edges."""
        width, height = self.SCREEN
        picture_h = width * 400 // 720
        top = (height - picture_h) // 2
        deadline = time.monotonic() + seconds(10)
        while True:
            shot = screenshot(self.xvfb, window)
            sampled = [[shot[top + (2 * y + 1) * picture_h // 800][(2 * x + 1) * width // 1440]
                        for x in range(720)] for y in range(400)]
            off = {phase: max(abs(a - b) for row, card_row in zip(sampled, card)
                              for p, q in zip(row, card_row) for a, b in zip(p, q))
                   for phase, card in self.card.items()}
            if min(off.values()) <= 40 or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        self.assertLessEqual(min(off.values()), 40, "the screen is not the card, filled")
        self.assertEqual({p for row in shot[:top] + shot[top + picture_h:] for p in row}, {BLACK})
        picture = [p for row in shot[top:top + picture_h] for p in row]
        vga = set(VGA)
        self.assertGreater(sum(p in vga for p in picture) / len(picture), 0.8)


class WindowManagerTest(WithWindowManager):
    def test_fullscreen_at_start_and_alt_enter(self):
        png_path = os.path.join(self.tmp, "full.png")
        demo = Demo(self.xvfb, "card", "--fullscreen", f"--png={png_path}")
        demo.wait_for("wait key-wait")
        window = demo.window()
        # The whole screen, the picture as large as square pixels allow, centred.
        self.wait_for_size(window, (SCREEN_W, SCREEN_H))
        self.assert_filled_with_the_card(window)
        demo.key("alt+Return")  # back into a window, at the scale that fits the screen
        self.wait_for_size(window, (1440, 800))
        self.assert_card(self.shots_until_both_phases(demo, window, scale=2))
        demo.key("alt+Return")
        self.wait_for_size(window, (SCREEN_W, SCREEN_H))
        demo.key("x")
        self.assertEqual(demo.finish(), 0)
        self.assertNotIn("read", " ".join(demo.lines))  # Alt+Enter never reached the show
        self.assert_card([], png_path)


class SmallScreenTest(WithWindowManager):
    """A screen of 1280 x 1024, narrower than the picture at scale 2."""

    SCREEN = (1280, 1024)

    def test_a_scale_larger_than_the_screen_is_brought_down_to_fit(self):
        demo = Demo(self.xvfb, "card", "--scale=3")
        demo.wait_for("wait key-wait")
        self.wait_for_size(demo.window(), (720, 400))
        demo.key("x")
        self.assertEqual(demo.finish(), 0)
        self.assertEqual(demo.stderr.decode().splitlines(),
                         ["quorvane: --scale=3 is larger than the screen (1280 \u00d7 1024) "
                          "allows: the window opens at scale 1"])

    def test_fullscreen_fills_the_screen_as_far_as_square_pixels_allow(self):
        demo = Demo(self.xvfb, "card", "--fullscreen")
        demo.wait_for("wait key-wait")
        window = demo.window()
        self.wait_for_size(window, self.SCREEN)
        self.assert_filled_with_the_card(window)
        demo.key("x")
        self.assertEqual(demo.finish(), 0)


def close_window(display, window):
    """Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW)."""
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 12)]

    dpy = x11.XOpenDisplay(display.encode())
    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = window
    event.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
    x11.XFlush(dpy)
    x11.XCloseDisplay(dpy)


def main():
    global DEMO, LATE_WAKEUP
    DEMO = sys.argv.pop(1)
    if "--late-wakeup" in sys.argv:
        at = sys.argv.index("--late-wakeup")
        LATE_WAKEUP = sys.argv[at + 1]
        del sys.argv[at:at + 2]
    for tool in ("Xvfb", "xdotool", "xwd"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is not installed (scripts/deps installs it)")
            return SKIPPED
    program = unittest.main(exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
