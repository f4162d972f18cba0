#!/usr/bin/python3
"""The program's outputs at every ending, and the limits of what it takes in: the real program
with every output file, ended by the show, by its length and by signals (headless, and in a
pseudo-terminal); files that cannot grow, outputs on one file, standard output that cannot be
written, keys from a flood, and picture sources that are no files.

Run: test_endings.py --show QUORVANE [unittest arguments]
"""

import argparse
import json
import os
import pty
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

SHOW = None
# The sanitizer build runs some three times slower.
SLOWDOWN = float(os.environ.get("QUORVANE_TEST_TIME_SCALE", "1"))

OUTPUTS = {"png": "--png", "cast": "--record", "wav": "--wav", "jsonl": "--screen-log",
           "spk": "--speaker-log"}
OLD_BYTES = b"an earlier file of this name\n"


def output_args(folder, names=OUTPUTS):
    return [f"{OUTPUTS[ext]}={os.path.join(folder, 'out.' + ext)}" for ext in names] + \
        ["--storyboard=" + os.path.join(folder, "board")]


def plant_earlier_files(folder):
    for ext in OUTPUTS:
        with open(os.path.join(folder, "out." + ext), "wb") as f:
            f.write(OLD_BYTES)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def wav_problem(data):
    """What is wrong with a WAV file, or None: its header must tell of exactly its samples."""
    if len(data) < 44 or data[:4] != b"RIFF" or data[8:16] != b"WAVEfmt ":
        return f"no WAV header ({len(data)} bytes)"
    riff, = struct.unpack("<I", data[4:8])
    samples, = struct.unpack("<I", data[40:44])
    if riff != len(data) - 8 or samples != len(data) - 44:
        return f"header says {samples} data bytes, the file holds {len(data) - 44}"
    return None


def png_problem(data):
    if not data.startswith(b"\x89PNG\r\n\x1a\n") or not data.endswith(b"IEND\xaeB`\x82"):
        return f"no whole PNG ({len(data)} bytes)"
    return None


def json_lines_problem(data, last_check=None):
    if not data.endswith(b"\n"):
        return "the last line is cut off"
    lines = data.decode().splitlines()
    try:
        records = [json.loads(line) for line in lines]
    except json.JSONDecodeError as error:
        return f"a line is no JSON: {error}"
    if last_check is not None and not last_check(records):
        return f"the last line is not the end: {lines[-1][:120]}"
    return None


def cast_ends_with_put_back(records):
    return records[-1][2].endswith("\x1b[?7h\x1b[?25h\x1b[25;1H\r\n")


def problems(folder, names=OUTPUTS):
    """Every output of `names` in `folder` that is not whole, and any file left beside them."""
    found = {}
    checks = {
        "png": png_problem,
        "wav": wav_problem,
        "cast": lambda d: json_lines_problem(d, cast_ends_with_put_back),
        "jsonl": lambda d: json_lines_problem(d, lambda r: r[-1]["wait"] == "exit"),
        "spk": json_lines_problem,
    }
    for ext in names:
        data = read(os.path.join(folder, "out." + ext))
        problem = "the earlier file" if data == OLD_BYTES else checks[ext](data)
        if problem:
            found[ext] = problem
    board = os.path.join(folder, "board")
    if os.path.isdir(board):
        pictures = sorted(n for n in os.listdir(board) if n.endswith(".png"))
        if not read(os.path.join(board, "index.html")).endswith(b"</html>\n"):
            found["storyboard"] = "the page is not whole"
        elif not pictures or any(png_problem(read(os.path.join(board, n))) for n in pictures):
            found["storyboard"] = f"a picture is not whole: {pictures}"
    strays = [name for name in os.listdir(folder) if name.startswith(".")]
    if os.path.isdir(board):
        strays += [name for name in os.listdir(board) if name.startswith(".")]
    if strays:
        found["folder"] = f"files left beside the outputs: {strays}"
    return found


def run(args, show=None, **kwargs):
    kwargs.setdefault("stdin", subprocess.DEVNULL)
    kwargs.setdefault("stdout", subprocess.PIPE)
    kwargs.setdefault("stderr", subprocess.PIPE)
    kwargs.setdefault("timeout", 60 * SLOWDOWN)
    return subprocess.run([show or SHOW] + args, **kwargs)


def wait_for_file(path, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.exists(path) and os.path.getsize(path) > 0:
            return True
        time.sleep(0.05)
    return False


class Endings(unittest.TestCase):
    """Every output whole at every ending, and an earlier file kept by a run that never starts."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.folder = self.tmp.name
        plant_earlier_files(self.folder)

    def tearDown(self):
        self.tmp.cleanup()

    def test_the_show_s_own_endings(self):
        cases = (("the farewell", ["--keys=x", "D"], 0),
                 ("Esc", ["--keys=x @30:{Esc} @31:{Enter}"], 0),
                 ("--max-seconds", ["--keys=x", "--max-seconds=40", "D"], 3))
        for name, args, status in cases:
            with self.subTest(ending=name):
                plant_earlier_files(self.folder)
                result = run(["--display=headless"] + args + output_args(self.folder))
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(problems(self.folder), {})

    def test_a_signal_ends_the_show_with_every_output_whole(self):
        # A real-clock run that is in the middle of its title tune when the signal comes.
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
            with self.subTest(signal=sig.name):
                plant_earlier_files(self.folder)
                show = subprocess.Popen(
                    [SHOW, "--display=headless", "--clock=real", "--keys=x", "D"] +
                    output_args(self.folder), stdin=subprocess.DEVNULL,
                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                time.sleep(2.5 * SLOWDOWN)
                show.send_signal(sig)
                _, err = show.communicate(timeout=20 * SLOWDOWN)
                self.assertEqual(show.returncode, -sig, err)
                self.assertEqual(err, b"")
                self.assertEqual(problems(self.folder), {})

    def test_a_signal_in_the_terminal_finishes_the_recording(self):
        cast = os.path.join(self.folder, "out.cast")
        for name, end, sig in (("Ctrl-C typed", lambda pid, fd: os.write(fd, b"\x03"),
                                signal.SIGINT),
                               ("SIGTERM", lambda pid, fd: os.kill(pid, signal.SIGTERM),
                                signal.SIGTERM)):
            with self.subTest(ending=name):
                plant_earlier_files(self.folder)
                pid, fd = pty.fork()
                if pid == 0:
                    os.environ["TERM"] = "xterm-256color"
                    os.execv(SHOW, [SHOW, "--record=" + cast, "--png=" + cast[:-4] + "png", "D"])
                try:
                    output = b""
                    deadline = time.monotonic() + 20 * SLOWDOWN
                    # The display check is on the screen once it names the running options.
                    while b"AutoDemo" not in output and time.monotonic() < deadline:
                        try:
                            output += os.read(fd, 65536)
                        except OSError:
                            break
                    time.sleep(0.5)
                    end(pid, fd)
                    while True:
                        try:
                            if not os.read(fd, 65536):
                                break
                        except OSError:
                            break
                    _, status = os.waitpid(pid, 0)
                finally:
                    os.close(fd)
                self.assertTrue(os.WIFSIGNALED(status) and os.WTERMSIG(status) == sig, status)
                self.assertEqual(problems(self.folder, ("cast", "png")), {})

    def test_a_signal_ends_a_program_stuck_before_its_orderly_end(self):
        # Opening a FIFO that nobody reads waits for a reader, out of the machine's reach.
        fifo = os.path.join(self.folder, "fifo.jsonl")
        os.mkfifo(fifo)
        show = subprocess.Popen([SHOW, "--display=headless", "--keys=x", "D",
                                 "--screen-log=" + fifo], stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5 * SLOWDOWN)
        show.send_signal(signal.SIGTERM)
        self.assertEqual(show.wait(timeout=15 * SLOWDOWN), -signal.SIGTERM)

    def test_a_run_that_never_starts_keeps_the_earlier_files(self):
        missing = os.path.join(self.folder, "no-such-folder", "out.cast")
        result = run(["--display=headless", "--png=" + os.path.join(self.folder, "out.png"),
                      "--wav=" + os.path.join(self.folder, "out.wav"), "--record=" + missing])
        self.assertEqual(result.returncode, 2)
        self.assertIn(missing.encode(), result.stderr)
        for ext in ("png", "wav"):
            self.assertEqual(read(os.path.join(self.folder, "out." + ext)), OLD_BYTES, ext)
        self.assertEqual([n for n in os.listdir(self.folder) if n.startswith(".")], [])

    def test_a_file_kept_from_writing_is_not_replaced(self):
        png = os.path.join(self.folder, "out.png")
        os.chmod(png, 0o444)
        as_user = None
        show = SHOW
        if os.geteuid() == 0:  # root may write anything: the run is made as nobody
            os.chmod(self.folder, 0o777)
            os.chown(png, 65534, 65534)
            as_user = lambda: (os.setgid(65534), os.setuid(65534))
            # Nobody may not reach the build (a clone in a private folder): a copy of the program
            # beside the test's files is run instead.
            program = os.path.join(self.folder, "program")
            os.mkdir(program, 0o755)
            show = shutil.copy2(SHOW, os.path.join(program, "quorvane"))
            os.chmod(show, 0o755)
        result = run(["--display=headless", "--keys=x", "D", "--png=" + png], show=show,
                     preexec_fn=as_user)
        self.assertEqual(result.returncode, 2)
        self.assertIn(f"cannot write {png}: Permission denied".encode(), result.stderr)
        self.assertEqual(read(png), OLD_BYTES)

    def test_a_symlink_stays_a_link_to_the_file_it_names(self):
        target = os.path.join(self.folder, "out.png")
        link = os.path.join(self.folder, "link.png")
        os.symlink("out.png", link)
        result = run(["--display=headless", "--keys=x", "D", "--png=" + link])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(os.path.islink(link))
        self.assertIsNone(png_problem(read(target)))


class Window(unittest.TestCase):
    """The window ends in order on a signal too (under an X server of its own, Xvfb)."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.folder = self.tmp.name
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as number:
            self.display = ":" + number.readline().decode().strip()

    def tearDown(self):
        self.xvfb.terminate()
        self.xvfb.wait(10)
        self.tmp.cleanup()

    def test_a_signal_ends_the_window_with_every_output_whole(self):
        names = ("png", "cast", "wav")
        env = dict(os.environ, DISPLAY=self.display)
        env.pop("WAYLAND_DISPLAY", None)
        for sig in (signal.SIGTERM, signal.SIGQUIT):
            with self.subTest(signal=sig.name):
                plant_earlier_files(self.folder)
                show = subprocess.Popen([SHOW, "--display=window", "--sound=off", "D"] +
                                        output_args(self.folder, names), env=env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
                time.sleep(3 * SLOWDOWN)
                show.send_signal(sig)
                _, err = show.communicate(timeout=20 * SLOWDOWN)
                self.assertEqual(show.returncode, 128 + sig, err)
                self.assertEqual(problems(self.folder, names), {})


class Limits(unittest.TestCase):
    """What the show writes meets the system's limits, and what it reads has limits of its own."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.folder = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def test_a_file_size_limit_is_a_failed_write_and_the_wav_tells_of_its_samples(self):
        wav = os.path.join(self.folder, "out.wav")
        log = os.path.join(self.folder, "out.jsonl")
        limit = 200_000

        def limited():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        result = run(["--display=headless", "--keys=x", "D", "--wav=" + wav, "--screen-log=" + log],
                     preexec_fn=limited)
        self.assertEqual(result.returncode, 4, result.stderr)
        self.assertIn(f"quorvane: cannot write {wav}: File too large".encode(), result.stderr)
        self.assertIn(f"quorvane: cannot write {log}: File too large".encode(), result.stderr)
        data = read(wav)
        self.assertLessEqual(len(data), limit)
        self.assertGreater(len(data), limit // 2)
        self.assertIsNone(wav_problem(data))
        self.assertIsNone(json_lines_problem(read(log)))

    def test_two_outputs_on_one_file_are_a_bad_command_line(self):
        f = os.path.join(self.folder, "x")
        os.symlink("x", os.path.join(self.folder, "link"))
        link = os.path.join(self.folder, "link")
        cases = ((["--wav=" + f, "--record=" + f], "--wav and --record"),
                 (["--screen-log=" + f, "--speaker-log=" + f], "--screen-log and --speaker-log"),
                 (["--png=" + link, "--screen-log=" + f], "--png and --screen-log"),
                 (["--wav=" + f, "--png=" + os.path.join(self.folder, ".", "x")], "--wav and --png"))
        for args, named in cases:
            for exists in (False, True):
                with self.subTest(options=named, exists=exists):
                    if exists:
                        open(f, "wb").close()
                    elif os.path.exists(f):
                        os.unlink(f)
                    result = run(["--display=headless", "--keys=x", "D"] + args)
                    self.assertEqual(result.returncode, 2)
                    self.assertIn(named.encode() + b" name the same file", result.stderr)
        # A device takes any number of outputs.
        result = run(["--display=headless", "--keys=x", "D", "--wav=/dev/null",
                      "--record=/dev/null", "--screen-log=/dev/null"])
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_standard_output_that_cannot_be_written_is_told(self):
        cases = (["--help"], ["--version"], ["--list-pictures"],
                 ["--display=headless", "--keys=x", "D"], ["--clock=virtual", "D"])
        for args in cases:
            with self.subTest(args=args):
                with open("/dev/full", "wb") as full:
                    result = run(args, stdout=full, input=b"x", stdin=None)
                self.assertEqual(result.returncode, 4, result.stderr)
                self.assertEqual(
                    result.stderr,
                    b"quorvane: cannot write standard output: No space left on device\n")

    def test_a_stream_that_nobody_reads_ends_the_run(self):
        show = subprocess.Popen([SHOW, "--clock=virtual", "D"], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        show.stdin.write(b"x")
        show.stdin.close()
        show.stdout.read(100)
        show.stdout.close()
        err = show.stderr.read()
        self.assertEqual(show.wait(timeout=30 * SLOWDOWN), -signal.SIGPIPE)
        self.assertEqual(err, b"quorvane: cannot write standard output: Broken pipe\n")

    def test_a_flood_of_keys_is_held_to_the_keyboard_buffer_and_time_goes_on(self):
        # Keys from `yes x`: the show takes what it needs, the rest wait in the pipe.
        yes = subprocess.Popen(["yes", "x"], stdout=subprocess.PIPE)
        before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        result = run(["--clock=virtual", "D"], stdin=yes.stdout, stdout=subprocess.DEVNULL)
        yes.kill()
        yes.wait()
        self.assertEqual(result.returncode, 0, result.stderr)
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        self.assertLess(max(peak, before), 200_000, "peak RSS in KB")
        # NUL bytes answer nothing at the display check: the virtual clock still runs, to the end
        # of the run's length.
        with open("/dev/zero", "rb") as zero:
            result = run(["--clock=virtual", "--max-seconds=3600", "D"], stdin=zero,
                         stdout=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 3)
        self.assertIn(b"stopped after 3600 virtual seconds; the show was waiting at display-check",
                      result.stderr)

    def test_a_picture_is_read_only_from_a_regular_file_of_bounded_size(self):
        fifo = os.path.join(self.folder, "fifo.pic")
        os.mkfifo(fifo)
        zero = os.path.join(self.folder, "zero.pic")
        os.symlink("/dev/zero", zero)
        big = os.path.join(self.folder, "big.pic")
        with open(big, "wb") as f:
            f.truncate(2 * 1024 * 1024)
        folder = os.path.join(self.folder, "folder.pic")
        os.mkdir(folder)
        cases = ((fifo, b"is a FIFO"), (zero, b"is a device"), (folder, b"is a directory"),
                 (big, b"is 2097152 bytes, more than a picture source's limit of 1048576 bytes"),
                 (os.path.join(self.folder, "none.pic"), b"cannot be read: No such file"))
        for path, why in cases:
            with self.subTest(path=os.path.basename(path)):
                result = run(["--display=headless", "--picture=" + path], timeout=10 * SLOWDOWN)
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"quorvane: the picture source " + path.encode() + b" " + why,
                              result.stderr)

    @unittest.skipIf(os.environ.get("QUORVANE_SANITIZED") == "1",
                     "the sanitizers' runtime does not start under a memory limit")
    def test_running_out_of_memory_is_a_message_and_status_four(self):
        # Little enough memory that the PNG cannot be made at the end; the libraries still load.
        png = os.path.join(self.folder, "out.png")
        with open(png, "wb") as f:
            f.write(OLD_BYTES)
        for kilobytes in range(20_000, 40_000, 2_000):
            def limited():
                resource.setrlimit(resource.RLIMIT_AS, (kilobytes * 1024, kilobytes * 1024))

            result = run(["--display=headless", "--keys=x", "D", "--png=" + png],
                         preexec_fn=limited)
            if result.returncode == 127:  # the libraries did not load
                continue
            self.assertIn(result.returncode, (0, 4), result.stderr)
            if result.returncode == 4:
                self.assertTrue(result.stderr.startswith(b"quorvane: out of memory\n"),
                                result.stderr)
            # Short of memory once the PNG was begun: it is named, and the earlier file stays.
            if f"quorvane: cannot write {png}: not finished".encode() in result.stderr:
                self.assertEqual(read(png), OLD_BYTES)
                return
        self.skipTest("no memory limit here makes the run short of memory")


def main():
    global SHOW
    parser = argparse.ArgumentParser()
    parser.add_argument("--show", required=True)
    args, rest = parser.parse_known_args()
    SHOW = os.path.abspath(args.show)
    # The window's test needs an X server (the build has the window: see tests/CMakeLists.txt).
    if rest[:1] == ["Window"] and shutil.which("Xvfb") is None:
        print("skipped: no Xvfb (scripts/deps installs it)")
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
