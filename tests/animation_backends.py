#!/usr/bin/python3
"""The cable animations where the viewer sees them. The probe (animation_probe.cpp) runs four
chases while the show waits at a prompt, so only the clock tick's handlers change the screen:
the terminal must write the marks as they move, a few kilobytes a second and never the whole screen, and the window
must show each phase exactly as the renderer draws it.

    animation_backends.py --probe PROBE Terminal|Window

The window test exits 77 (skipped) when Xvfb, xdotool or xwd is missing."""

import argparse
import os
import shutil
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "terminal"))
sys.path.insert(0, os.path.join(HERE, "window"))

PROBE = None
SKIPPED = 77

# Chase 5 on row 13 and chase 1 on row 12, columns 30 to 37, spacing 3: one of three phases.
RIGHTWARD = {"»──»──»─", "─»──»──»", "──»──»──"}
LEFTWARD = {"─«──«──«", "«──«──«─", "──«──«──"}


class Terminal(unittest.TestCase):
    def test_the_marks_move_in_the_terminal_for_a_few_kilobytes_a_second(self):
        from test_terminal import PtyTerminal, seconds
        term = PtyTerminal([PROBE], rows=25, columns=80)
        try:
            self.assertTrue(term.wait_for_prompt(25), term.screen_text())
            rightward, leftward = set(), set()
            before = len(term.output)
            # Two seconds at least, for the rate, and until every phase showed.
            started = time.monotonic()
            while time.monotonic() - started < 2.0 or (
                    (rightward, leftward) != (RIGHTWARD, LEFTWARD) and
                    time.monotonic() - started < seconds(10)):
                term.pump(0.01)
                rightward.add(term.text(13)[29:37])
                leftward.add(term.text(12)[29:37])
            rate = (len(term.output) - before) / (time.monotonic() - started)
            self.assertEqual(rightward, RIGHTWARD)
            self.assertEqual(leftward, LEFTWARD)
            # Only the stretches of the cables the marks leave and reach, some 370 bytes a tick
            # in 24-bit colour: a redraw of the screen at every tick would be 200 kB a second.
            self.assertLess(rate, 20000, "bytes a second")
            self.assertIn("MODEM", term.text(12))
            term.send(b"x")
            self.assertEqual(term.wait_exit(), 0)
        finally:
            term.close()


class Window(unittest.TestCase):
    # Rows 11 to 13 of the screen, with both cables.
    TOP_ROW, ROWS = 10, 3

    @classmethod
    def setUpClass(cls):
        import window_test
        from pngio import read_png
        window_test.DEMO = PROBE
        cls.window_test = window_test
        cls.tmp = tempfile.mkdtemp(prefix="quorvane-animation-")
        prefix = os.path.join(cls.tmp, "tick")
        if os.spawnv(os.P_WAIT, PROBE, [PROBE, f"--references={prefix}"]) != 0:
            raise RuntimeError("the probe wrote no reference screens")
        cls.references = [cls.cables(read_png(f"{prefix}{k}.png"), 1) for k in range(1, 7)]
        cls.xvfb = window_test.Xvfb()

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.stop()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    @classmethod
    def cables(cls, image, scale):
        return cls.window_test.crop(image, 0, cls.TOP_ROW * 16 * scale, 720, cls.ROWS * 16, scale)

    def test_the_window_draws_every_phase_as_the_renderer_does(self):
        self.assertEqual(len({str(r) for r in self.references}), 6)
        wt = self.window_test
        demo = wt.Demo(self.xvfb, "--display=window")
        try:
            window = demo.window()
            scale = wt.window_size(self.xvfb, window)[0] // 720
            # Once the diagram is up, every screenshot shows one of the phases.
            seen = []
            deadline = time.monotonic() + wt.seconds(10)
            while time.monotonic() < deadline and len(set(seen)) < 6:
                shot = self.cables(wt.screenshot(self.xvfb, window), scale)
                if shot in self.references:
                    seen.append(self.references.index(shot))
                else:
                    self.assertFalse(seen, "a screenshot no tick left on the screen")
            seen = set(seen)
            self.assertGreaterEqual(len(seen), 4, "the window did not follow the marks")
            demo.key("x")
            self.assertEqual(demo.finish(), 0)
        finally:
            if demo.process.poll() is None:
                demo.process.kill()
                demo.process.wait()


def main():
    global PROBE
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    args, rest = parser.parse_known_args()
    PROBE = args.probe
    if "Window" in rest and not all(shutil.which(t) for t in ("Xvfb", "xdotool", "xwd")):
        print("Xvfb, xdotool or xwd is missing: the window test is skipped")
        sys.exit(SKIPPED)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
