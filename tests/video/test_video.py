#!/usr/bin/python3
"""The show's videos (--video=FILE), read back with Debian's ffprobe and ffmpeg: each format
with its streams and the run's length; the lossless MKV's pictures equal, pixel for pixel, the
--png of the same run stopped at that moment, and its FLAC track the --wav of the run; the MP4's
and WebM's pictures come near them; the GIF keeps to the sixteen colours; every ending leaves a
file that reads. Skipped (77) when ffprobe or ffmpeg is missing, or this build writes no videos.

Run: test_video.py --show QUORVANE GROUP...   (GROUP: a test class below, e.g. Formats)
"""

import argparse
import json
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gifinfo  # noqa: E402
import media  # noqa: E402

SHOW = None
# The AutoDemo show from the title on: the display check is the one wait it does not answer.
AUTODEMO = ["--keys=x D"]
VGA = {(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
       (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
       (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
       (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)}


def run(args, timeout=120):
    return subprocess.run([SHOW, "--display=headless"] + args, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=timeout)


class ShowRun(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="quorvane-video-")
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.tmp, name)

    def show(self, args, status=(0, 3)):
        """Runs the show headless; returns the time of its exit record."""
        log = self.path("screen.jsonl")
        result = run(args + ["--screen-log=" + log])
        self.assertIn(result.returncode, status, result.stderr)
        with open(log, encoding="utf-8") as f:
            return json.loads(f.read().splitlines()[-1])["t"]

    def assertLastsAsLongAs(self, info, seconds, fps):
        duration = float(info["format"]["duration"])
        self.assertLessEqual(abs(duration - seconds), 1 / fps + 0.001,
                             f"the video lasts {duration} s, the run {seconds} s")


class Formats(ShowRun):
    """Each format has its streams, the picture's size, and the run's length to within a frame."""

    CASES = [  # file, options, picture size, streams
        ("show.mp4",  [],                                         (1440, 800),  ["h264", "aac"]),
        ("show.webm", [],                                         (1440, 800),  ["vp9", "opus"]),
        ("show.mkv",  [],                                         (1440, 800),  ["ffv1", "flac"]),
        ("show.gif",  [],                                         (1440, 800),  ["gif"]),
        ("crt.mp4",   ["--scale=1", "--aspect=4:3", "--fps=10"],  (720, 540),   ["h264", "aac"]),
        ("big.mkv",   ["--scale=3", "--fps=70"],                  (2160, 1200), ["ffv1", "flac"]),
    ]

    def test_streams_and_length(self):
        for name, options, size, codecs in self.CASES:
            with self.subTest(name=name, options=options):
                video = self.path(name)
                end = self.show(AUTODEMO + ["--max-seconds=7", "--video=" + video] + options)
                info = media.probe(video)
                self.assertEqual([s["codec_name"] for s in info["streams"]], codecs)
                picture = info["streams"][0]
                self.assertEqual((picture["width"], picture["height"]), size)
                fps = next((int(o[6:]) for o in options if o.startswith("--fps=")), 30)
                self.assertLastsAsLongAs(info, end, fps)
                # Every picture on the frame grid, none past the end.
                # Every picture on the frame grid, none past the end. (WebM moves the whole
                # file on by the Opus encoder's priming, some 7 ms.)
                times = media.frame_times(video)
                self.assertLess(times[0], 0.01)
                step = 1 / fps
                tolerance = 0.0051 if name.endswith(".gif") else 0.0011  # the container's clock
                for t in times:
                    t -= times[0]
                    self.assertLess(abs(t / step - round(t / step)) * step, tolerance, t)
                self.assertLess(times[-1] - times[0], end)

    def test_silent_mode_has_a_silent_track(self):
        video = self.path("silent.mp4")
        self.show(AUTODEMO + ["S", "--max-seconds=8", "--video=" + video])
        samples = media.sound(video)
        self.assertGreater(len(samples), 7 * 48000)
        self.assertEqual(max(abs(s) for s in samples), 0)

    def test_real_clock_at_its_own_pace(self):
        video = self.path("real.webm")
        end = self.show(AUTODEMO + ["--clock=real", "--max-seconds=2", "--video=" + video])
        self.assertLastsAsLongAs(media.probe(video), end, 30)


class Lossless(ShowRun):
    """The MKV's pictures are the screen, and its sound is the WAV file's."""

    MOMENTS = [3, 7, 16]  # seconds: the title's tune, its logo, the introduction

    def test_pictures_equal_the_png_at_each_moment(self):
        video = self.path("run.mkv")
        end = self.show(AUTODEMO + ["--max-seconds=20", "--scale=1", "--video=" + video])
        shown = media.pictures(video, 720, 400)
        for moment in self.MOMENTS + [end]:
            with self.subTest(moment=moment):
                png = self.path(f"at{moment}.png")
                stop = ["--max-seconds=" + str(moment)] if moment != end else ["--max-seconds=20"]
                run(AUTODEMO + stop + ["--png=" + png])
                self.assertEqual(media.picture_at(shown, moment), media.png_pixels(png))

    def test_a_chapter_alone_from_its_first_screen_to_its_last(self):
        # The run up to the chapter is not in the video, which holds the display check, then the
        # chapter, and ends on the chapter's last screen.
        video, png = self.path("chapter.mkv"), self.path("chapter.png")
        end = self.show(AUTODEMO + ["--start=customers", "--stop=customers", "--scale=1",
                                    "--video=" + video, "--png=" + png], (0,))
        self.assertLastsAsLongAs(media.probe(video), end, 30)
        self.assertEqual(media.pictures(video, 720, 400)[-1][1], media.png_pixels(png))

    def test_sound_is_the_wav_and_holds_the_title_tune(self):
        video, wav, log = self.path("run.mkv"), self.path("run.wav"), self.path("speaker.jsonl")
        self.show(AUTODEMO + ["--max-seconds=8", "--video=" + video, "--wav=" + wav,
                              "--speaker-log=" + log])
        track = media.sound(video)
        self.assertEqual(track, media.wav_samples(wav))
        with open(log, encoding="utf-8") as f:
            changes = [json.loads(line) for line in f]
        # Each note long enough to measure: its pitch, and after a rest its start.
        notes = [(a, b, rest) for rest, a, b in zip([None] + changes, changes, changes[1:])
                 if a["hz"] > 0 and b["t"] - a["t"] >= 0.04]
        self.assertGreater(len(notes), 10)
        onsets = media.onsets(track, 1000)
        for note, after, rest in notes:
            with self.subTest(note=note["t"]):
                measured = media.frequency(track, note["t"] + 0.005, after["t"] - note["t"] - 0.01)
                self.assertLess(abs(measured - note["hz"]) / note["hz"], 0.01,
                                f"{measured} Hz for {note['hz']} Hz")
                if rest is None or (rest["hz"] == 0 and note["t"] - rest["t"] >= 0.02):
                    self.assertTrue(any(abs(o - note["t"]) < 0.001 for o in onsets),
                                    f"no start at {note['t']}")


class Lossy(ShowRun):
    """The MP4's and WebM's pictures come within a named PSNR of the screen."""

    MIN_PSNR_DB = {"mp4": 45.0, "webm": 44.0}
    MOMENTS = [7, 16]

    def test_pictures_come_near_the_png(self):
        pngs = {}
        for moment in self.MOMENTS:
            pngs[moment] = self.path(f"at{moment}.png")
            run(AUTODEMO + ["--max-seconds=" + str(moment), "--png=" + pngs[moment]])
        for kind, least in self.MIN_PSNR_DB.items():
            video = self.path("run." + kind)
            self.show(AUTODEMO + ["--max-seconds=17", "--video=" + video])
            shown = media.pictures(video, 1440, 800)
            for moment in self.MOMENTS:
                with self.subTest(kind=kind, moment=moment):
                    psnr = media.psnr(media.picture_at(shown, moment),
                                      media.png_pixels(pngs[moment], 2))
                    print(f"{kind} at {moment} s: PSNR {psnr:.1f} dB", file=sys.stderr)
                    self.assertGreaterEqual(psnr, least)


class Sync(ShowRun):
    """Each tone starts in the sound, as a player places it beside the pictures, at the moment
    the speaker log has for it (the pictures being the screen at their frames' moments)."""

    LARGEST_OFFSET_S = 0.001

    def test_tones_start_with_their_moment(self):
        log = self.path("speaker.jsonl")
        for kind in ["mp4", "webm", "mkv"]:
            video = self.path("sync." + kind)
            self.show(AUTODEMO + ["--max-seconds=12", "--scale=1", "--video=" + video,
                                  "--speaker-log=" + log])
            with open(log, encoding="utf-8") as f:
                changes = [json.loads(line) for line in f]
            starts = [b["t"] for a, b in zip([{"hz": 0}] + changes, changes)
                      if a["hz"] == 0 and b["hz"] > 0]
            self.assertGreater(len(starts), 10)
            picture_start = media.frame_times(video)[0]
            onsets = [t - picture_start for t in media.onsets(media.sound(video, True), 2000)]
            offsets = [min(onsets, key=lambda o: abs(o - t)) - t for t in starts]
            largest = max(offsets, key=abs)
            print(f"{kind}: largest offset of a tone {largest * 1000:+.3f} ms", file=sys.stderr)
            self.assertLess(abs(largest), self.LARGEST_OFFSET_S)


class Gif(ShowRun):
    def test_sixteen_colours_and_its_length(self):
        video = self.path("loop.gif")
        end = self.show(AUTODEMO + ["--max-seconds=6", "--scale=1", "--video=" + video])
        with open(video, "rb") as f:
            gif = gifinfo.read_gif(f.read())
        self.assertTrue(gif["tables"])
        self.assertLessEqual(max(gif["tables"]), 16)
        self.assertAlmostEqual(sum(gif["delays_cs"]) / 100, end, delta=1 / 30 + 0.01)
        colours = set()
        for _, picture in media.pictures(video, 720, 400):
            colours.update(zip(picture[0::3], picture[1::3], picture[2::3]))
        self.assertLessEqual(colours, VGA)


class Endings(ShowRun):
    """Every way a run ends leaves a file that reads, with its last screen."""

    def test_each_ending_closes_the_file(self):
        cases = [  # ending, options, exit status
            ("Esc",                ["--keys=x D @5:{Esc}"],         0),
            ("key script used up", ["--keys=x"],                    3),
            ("--max-seconds",      AUTODEMO + ["--max-seconds=4"],  3),
        ]
        for ending, options, status in cases:
            with self.subTest(ending=ending):
                video, png = self.path("end.mp4"), self.path("end.png")
                end = self.show(options + ["--video=" + video, "--png=" + png], (status,))
                info = media.probe(video)
                self.assertLastsAsLongAs(info, end, 30)
                last = media.pictures(video, 1440, 800)[-1][1]
                self.assertGreaterEqual(media.psnr(last, media.png_pixels(png, 2)), 45.0)

    def test_a_signal_in_a_real_clock_run(self):
        for kind, number in [("mp4", signal.SIGTERM), ("mkv", signal.SIGINT)]:
            with self.subTest(kind=kind):
                video = self.path("signal." + kind)
                show = subprocess.Popen([SHOW, "--display=headless", "--clock=real", "--video=" +
                                         video] + AUTODEMO, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                time.sleep(1.5)
                show.send_signal(number)
                _, err = show.communicate(timeout=30)
                self.assertEqual(show.returncode, -number, err)  # it dies of the signal
                info = media.probe(video)
                self.assertEqual(len(info["streams"]), 2)
                self.assertGreater(float(info["format"]["duration"]), 1.0)

    def test_a_failed_write_is_status_4(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        link = self.path("full.mp4")
        os.symlink("/dev/full", link)
        result = run(AUTODEMO + ["--max-seconds=3", "--video=" + link])
        self.assertEqual(result.returncode, 4, result.stderr)
        self.assertIn("cannot write " + link, result.stderr)


class CommandLine(unittest.TestCase):
    CASES = [  # options, exit status, what the message says
        (["--video=show.avi"], 2, "FILE.mp4 (H.264 and AAC), FILE.webm (VP9 and Opus), "
                                  "FILE.mkv (lossless FFV1 and FLAC) or FILE.gif"),
        (["--video=show"], 2, "--video needs a file name ending in"),
        (["--video=show.mp4", "--fps=71"], 2, "--fps must be a whole number from 1 to 70"),
        (["--fps=25"], 2, "--fps is for --video only"),
        (["--scale=2"], 2, "--scale is for --display=window and --video only"),
        (["--video=/no/such/folder/show.mp4"], 2, "cannot write /no/such/folder/show.mp4"),
    ]

    def test_bad_command_lines(self):
        for options, status, message in self.CASES:
            with self.subTest(options=options):
                result = run(options + AUTODEMO + ["--max-seconds=1"])
                self.assertEqual(result.returncode, status)
                self.assertIn(message, result.stderr)


class WholeShow(ShowRun):
    """The whole AutoDemo show as an MP4: small, as long as the show, and fast."""

    def test_whole_show(self):
        video = self.path("show.mp4")
        started = time.monotonic()
        end = self.show(AUTODEMO + ["--video=" + video], (0,))
        wall = time.monotonic() - started
        size = os.path.getsize(video)
        print(f"the whole show ({end:.1f} s) as MP4: {wall:.1f} s, {size / 1e6:.1f} MB, "
              f"{end / wall:.0f} times as fast as it runs", file=sys.stderr)
        self.assertLess(size, 30_000_000)
        self.assertLastsAsLongAs(media.probe(video), end, 30)


def main():
    global SHOW
    parser = argparse.ArgumentParser()
    parser.add_argument("--show", required=True)
    parser.add_argument("groups", nargs="+")
    args = parser.parse_args()
    SHOW = args.show
    if shutil.which("ffprobe") is None or shutil.which("ffmpeg") is None:
        print("ffprobe and ffmpeg are missing (scripts/deps installs them): skipped")
        return 77
    with tempfile.TemporaryDirectory() as tmp:
        probe = run(["--video=" + os.path.join(tmp, "probe.gif"), "--max-seconds=1", "--keys=x"])
    if "cannot write videos" in probe.stderr:
        print("this build writes no videos: skipped")
        return 77
    suite = unittest.TestSuite()
    for group in args.groups:
        suite.addTests(unittest.defaultTestLoader.loadTestsFromTestCase(globals()[group]))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
