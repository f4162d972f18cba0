#!/usr/bin/python3
"""The show in a real terminal emulator under Xvfb, with a fixed TrueType font and size.

The show runs in the terminal on the real clock, and xdotool types its keys. At the display check,
the credits and the first office prompt a screenshot of the terminal is mapped to its 80 × 25 cells
(each cell's dominant colours) and compared with the window's renderer for the same screen, from a
headless run that typed the same keys; every cell must be right. Then Esc quits, and the terminal
must be given back: the same line settings, the farewell on the normal screen, the cursor shown,
and keys typed afterwards arriving as plain keys again.

    terminal_matrix.py --show QUORVANE TERMINAL     (TERMINAL: one of the names in TERMINALS)

Prints the colour depth the show chose and the cells that match at each screen. Exits 0 when all
is right, 1 when not, and 77 (skipped) when the terminal, Xvfb, xdotool or xwd is missing or the
terminal cannot open its window under Xvfb."""

import argparse
import collections
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "window"))
from pngio import read_png, write_png  # noqa: E402
from window_test import Xvfb  # noqa: E402
from xwdio import read_xwd  # noqa: E402

SKIPPED = 77
ROWS, COLUMNS = 25, 80
FONT = "DejaVu Sans Mono"
# 12.75 points at 96 dots an inch, which the terminals take where the server sets no Xft.dpi: at
# this size the font's "█" stops a pixel short of the line's height.
FONT_PIXELS = 17
VGA = ["000000", "0000aa", "00aa00", "00aaaa", "aa0000", "aa00aa", "aa5500", "aaaaaa",
       "555555", "5555ff", "55ff55", "55ffff", "ff5555", "ff55ff", "ffff55", "ffffff"]
CUBE_LEVELS = [0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF]
# A colour further than this (in any channel) from a cell's background is ink.
INK_DISTANCE = 40
# A colour within this of the expected one is that colour: no terminal here rounds by more.
SAME_COLOUR = 6

# The screens the show waits at, one key after another from the start, and whether each is
# reported; every one must be shown right before its key is typed, which then reaches the show
# while it waits for one.
SCREENS = [
    ("display-check", True),
    ("credits", True),
    ("welcome", False),
    ("office", False),
    ("the six users", False),
    ("office prompt", True),
]

# In 16 colours the show names entries of the terminal's own palette: the terminal that gets
# that depth is given the VGA's colours there, in the ANSI order.
ANSI_OF_VGA = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]
XTERM_PALETTE = []
for vga, rgb in enumerate(VGA):
    XTERM_PALETTE += ["-xrm", f"XTerm*color{ANSI_OF_VGA[vga]}: #{rgb}"]


def terminal_command(name, title, command):
    """The command line that opens terminal `name` with `command` in it, and its own settings."""
    font_points = f"{FONT_PIXELS * 72 / 96:g}"
    if name == "xterm":
        return ["xterm", "-T", title, "-fa", f"{FONT}:pixelsize={FONT_PIXELS}", "-geometry",
                "80x25", *XTERM_PALETTE, "-e", *command], {}
    if name == "rxvt-unicode":
        return ["urxvt", "-title", title, "-fn", f"xft:{FONT}:pixelsize={FONT_PIXELS}",
                "-geometry", "80x25", "-e", *command], {}
    if name == "st":
        return ["st", "-t", title, "-f", f"{FONT}:pixelsize={FONT_PIXELS}", "-g", "80x25",
                "-e", *command], {}
    if name == "kitty":
        return ["kitty", "--config", "NONE", "--title", title, "-o", f"font_family={FONT}",
                "-o", f"font_size={font_points}", "-o", "remember_window_size=no",
                "-o", "initial_window_width=80c", "-o", "initial_window_height=25c",
                "-o", "cursor_blink_interval=0", "-o", "enable_audio_bell=no",
                *command], {"LIBGL_ALWAYS_SOFTWARE": "1"}
    if name == "alacritty":
        return ["alacritty", "--config-file", "/dev/null", "-t", title,
                "-o", f"font.normal.family={FONT}", "-o", f"font.size={font_points}",
                "-o", "window.dimensions.columns=80", "-o", "window.dimensions.lines=25",
                "-e", *command], {"LIBGL_ALWAYS_SOFTWARE": "1", "WINIT_X11_SCALE_FACTOR": "1"}
    if name == "xfce4-terminal":
        return ["xfce4-terminal", "--disable-server", "-T", title,
                f"--font={FONT} {font_points}", "--geometry=80x25", "--hide-menubar",
                "--hide-toolbar", "--hide-scrollbar", "-x", *command], {}
    raise ValueError(name)


# Each terminal by its Debian package's name, and its program.
PROGRAMS = {"xterm": "xterm", "rxvt-unicode": "urxvt", "st": "st", "kitty": "kitty",
            "alacritty": "alacritty", "xfce4-terminal": "xfce4-terminal"}
TERMINALS = list(PROGRAMS)
# The terminals that offer the kitty keyboard protocol, which the show takes (Esc then arrives
# at once, without the wait that tells a lone Esc from the start of a sequence).
KEYBOARD_PROTOCOL = {"kitty"}

# Runs in the terminal: waits for the terminal to finish setting up its line, runs the show
# under script(1), which keeps a copy of everything written to the terminal, then reads one line
# typed into the terminal. DIR and SHOW are filled in.
WRAPPER = r"""
sleep 0.5  # some terminals set the line up (IUTF8) only after the shell has started
script -q -e -f -O DIR/stream -c "/bin/sh DIR/show.sh"
IFS= read -r line
printf '%s' "$line" > DIR/typed.part && mv DIR/typed.part DIR/typed
"""
# Around the show: what the terminal says it is, the line settings before and after the show,
# and how it ended.
SHOW_WRAPPER = r"""
echo $$ > DIR/group  # the show's process group, which a run that stops early hangs up
stty -g > DIR/stty-before
printf '%s\n%s\n' "${TERM-}" "${COLORTERM-}" > DIR/env
SHOW --sound=off 2> DIR/stderr
echo $? > DIR/status.part
stty -g > DIR/stty-after
mv DIR/status.part DIR/status
"""

FAREWELL = ["Quitting early?", "",
            "Be sure to come back later then, and rerun this program,",
            "because you won't want to miss a moment of it."]


class Skip(Exception):
    pass


def color_depth(term, colorterm):
    """The colour depth the show takes from TERM and COLORTERM."""
    if colorterm in ("truecolor", "24bit") or "direct" in term:
        return "24-bit"
    return "256" if "256col" in term else "16"


def hex_rgb(rgb):
    return "%02x%02x%02x" % rgb


def cube(rgb):
    return tuple(min(CUBE_LEVELS, key=lambda level: (abs(channel - level), level))
                 for channel in rgb)


def distance(a, b):
    return max(abs(x - y) for x, y in zip(a, b))


def dominant_colours(image, x, y, width, height):
    """The cell's background (its commonest colour) and its ink, or None where it has none. A
    font's anti-aliased edges blend the two: the ink is the colour furthest from the background,
    which the glyph's solid strokes have. It is looked for inside the cell's outer pixel columns,
    where a neighbour's glyph that is a little wider than its cell may fade in."""
    counts = collections.Counter()
    inner = collections.Counter()
    for row in image[y:y + height]:
        counts.update(row[x:x + width])
        inner.update(row[x + 1:x + width - 1])
    background = counts.most_common(1)[0][0]
    ink = max(inner, key=lambda colour: distance(colour, background))
    return background, ink if distance(ink, background) > INK_DISTANCE else None


def expected_cells(png_path, depth):
    """Each cell's colours in the renderer's PNG, as the terminal of `depth` shows them: a set
    of one colour, or of two where a glyph shows."""
    image = read_png(png_path)
    cells = []
    for row in range(ROWS):
        for column in range(COLUMNS):
            counts = collections.Counter()
            for line in image[row * 16:row * 16 + 16]:
                counts.update(line[column * 9:column * 9 + 9])
            colours = {cube(c) if depth == "256" else c for c in counts}
            cells.append(colours)
    return cells


def toward(background, foreground, ink):
    """Whether `ink` is `foreground` drawn over `background`: a thin stroke that the font's
    anti-aliasing spread over two pixels never reaches the full colour, but it lies on the way
    from the background to it, near its end."""
    d = [f - b for f, b in zip(foreground, background)]
    v = [i - b for i, b in zip(ink, background)]
    length = sum(x * x for x in d)
    t = sum(x * y for x, y in zip(v, d)) / length
    off = sum((x - t * y) ** 2 for x, y in zip(v, d)) ** 0.5
    return 0.75 <= t <= 1.1 and off <= 16


def cell_matches(shown, expected):
    """Whether a cell of the screenshot (background, ink) shows the renderer's colours for it:
    one colour, or a glyph of one colour on the other."""
    background, ink = shown
    if len(expected) == 1:
        return ink is None and distance(background, next(iter(expected))) <= SAME_COLOUR
    if ink is None:
        return False
    first, second = expected
    if distance(background, first) <= SAME_COLOUR:
        return toward(first, second, ink)
    return distance(background, second) <= SAME_COLOUR and toward(second, first, ink)


class Grid:
    """Where the 80 × 25 cells lie in the terminal's window: the cell size from the window's
    size, and the offset of the first cell (the terminal's padding) where the screen matches
    best, in the middle of the offsets that match as well (a glyph's blended edge decides
    nothing)."""

    def __init__(self, image, expected):
        height, width = len(image), len(image[0])
        self.cell_w, self.cell_h = width // COLUMNS, height // ROWS
        offsets = [(x, y) for y in range(height - ROWS * self.cell_h + 1)
                   for x in range(width - COLUMNS * self.cell_w + 1)]
        # A sample of the cells first, then all of them at the offsets that did best.
        for cells in (range(0, ROWS * COLUMNS, 7), range(ROWS * COLUMNS)):
            scores = {}
            for offset in offsets:
                self.x0, self.y0 = offset
                scores[offset] = sum(cell_matches(self.cell(image, i), expected[i])
                                     for i in cells)
            best = max(scores.values())
            offsets = [offset for offset, score in scores.items() if score == best]
        xs = sorted({x for x, _ in offsets})
        ys = sorted({y for _, y in offsets})
        middle = (xs[len(xs) // 2], ys[len(ys) // 2])
        self.x0, self.y0 = middle if middle in offsets else offsets[len(offsets) // 2]

    def cell(self, image, index):
        row, column = divmod(index, COLUMNS)
        return dominant_colours(image, self.x0 + column * self.cell_w,
                                self.y0 + row * self.cell_h, self.cell_w, self.cell_h)

    def cells(self, image):
        return [self.cell(image, i) for i in range(ROWS * COLUMNS)]


class Terminal:
    """A terminal emulator on an X server of its own, with the show in it."""

    def __init__(self, name, show, folder):
        self.name, self.folder = name, folder
        self.title = f"quorvane-matrix-{os.getpid()}"
        for file, text in (("wrapper.sh", WRAPPER), ("show.sh", SHOW_WRAPPER)):
            with open(os.path.join(folder, file), "w") as f:
                f.write(text.replace("DIR", shlex.quote(folder)).replace("SHOW", shlex.quote(show)))
        argv, extra = terminal_command(name, self.title,
                                       ["/bin/sh", os.path.join(folder, "wrapper.sh")])
        self.xvfb = Xvfb()
        home = os.path.join(folder, "home")
        os.makedirs(home)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
               "DISPLAY": self.xvfb.display, "LC_ALL": "C.UTF-8",
               "XDG_CONFIG_HOME": os.path.join(home, ".config"),
               "XDG_RUNTIME_DIR": folder, "NO_AT_BRIDGE": "1"}
        for passed in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            if passed in os.environ:
                env[passed] = os.environ[passed]
        env.update(extra)
        self.env = env
        self.log = open(os.path.join(folder, "terminal.log"), "wb")
        self.process = subprocess.Popen(argv, env=env, cwd=folder, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        self.window = self.find_window()
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env=env, timeout=20,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def find_window(self):
        """The terminal's window, once the commands in it have started. A terminal that opens
        no window is skipped; one whose window shows nothing running fails."""
        deadline = time.monotonic() + 30
        found = []
        while time.monotonic() < deadline and self.process.poll() is None:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                    f"^{self.title}$"], env=self.env, capture_output=True,
                                   text=True, timeout=20).stdout.split()
            if found and os.path.exists(self.path("env")):
                return found[0]
            time.sleep(0.2)
        self.close()
        with open(self.path("terminal.log"), "rb") as f:
            said = " | ".join(f.read().decode(errors="replace").strip().splitlines()[-5:])
        if found:
            raise AssertionError(f"{self.name} opened its window, but the show did not start "
                                 f"in it: {said}")
        raise Skip(f"{self.name} did not open its window under Xvfb: {said}")

    def path(self, name):
        return os.path.join(self.folder, name)

    def read(self, name):
        with open(self.path(name)) as f:
            return f.read()

    def screenshot(self):
        data = subprocess.run(["xwd", "-id", self.window, "-silent"], env=self.env, check=True,
                              capture_output=True, timeout=20).stdout
        return read_xwd(data)

    def key(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "40", *keys], env=self.env, check=True,
                       timeout=20)

    def wait_for_file(self, name, timeout):
        deadline = time.monotonic() + timeout
        while not os.path.exists(self.path(name)):
            if time.monotonic() > deadline:
                return False
            time.sleep(0.1)
        return True

    def close(self):
        # The show may still run (in script's terminal, which outlives the emulator's).
        if os.path.exists(self.path("group")) and not os.path.exists(self.path("status")):
            group = int(self.read("group"))
            for sig in (signal.SIGHUP, signal.SIGKILL):
                try:
                    os.killpg(group, sig)
                except ProcessLookupError:
                    break
                time.sleep(1)
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        self.xvfb.stop()


def headless_screens(show, folder):
    """The renderer's PNG of each screen, from headless runs that type the same keys."""
    paths = []
    for index in range(len(SCREENS)):
        path = os.path.join(folder, f"screen-{index}.png")
        keys = " ".join(["x"] * index)
        run = subprocess.run([show, "--display=headless", f"--keys={keys}", f"--png={path}"],
                             cwd=folder, capture_output=True, timeout=60)
        if run.returncode != 3 or not os.path.exists(path):
            raise AssertionError(f"the headless run for {SCREENS[index][0]} failed: "
                                 f"{run.stderr.decode(errors='replace')}")
        paths.append(path)
    return paths


def check_stream(name, path):
    """What the show wrote to the terminal: its size and its synchronized updates (the first
    frame and those of more than 1024 bytes; a smaller frame is written bare), and the kitty
    keyboard protocol taken where the terminal offers it and given back at the end."""
    with open(path, "rb") as f:
        stream = f.read()
    updates = []
    at = stream.find(b"\x1b[?2026h")
    while at >= 0:
        end = stream.find(b"\x1b[?2026l", at)
        if end < 0:
            break
        updates.append(end + len(b"\x1b[?2026l") - at)
        at = stream.find(b"\x1b[?2026h", end)
    largest = max(updates, default=0)
    print(f"  {len(stream)} bytes; {len(updates)} synchronized updates, the largest {largest} "
          "bytes")
    failures = []
    pushed = b"\x1b[>1u" in stream
    if pushed != (name in KEYBOARD_PROTOCOL):
        failures.append("the show " + ("took" if pushed else "did not take") +
                        " the kitty keyboard protocol")
    normal_screen = stream.rfind(b"\x1b[?1049l")
    if pushed and stream.rfind(b"\x1b[<u", 0, normal_screen) < stream.rfind(b"\x1b[>1u"):
        failures.append("the kitty keyboard protocol was not given back before the normal screen")
    return failures


def inked_rows(grid, image, rows):
    """For each of `rows` (0-based), the columns whose cells hold ink."""
    return [{c for c in range(COLUMNS) if grid.cell(image, r * COLUMNS + c)[1] is not None}
            for r in rows]


def compare_screens(terminal, pngs, depth, failures):
    """Types the show's keys screen by screen, comparing each screen, and Esc at the last one.
    The grid it found, or None when the keys could not be paced to the end."""
    grid, before = None, None
    for index, (screen, reported) in enumerate(SCREENS):
        expected = expected_cells(pngs[index], depth)
        deadline = time.monotonic() + 40
        typed = time.monotonic()
        matching, cells, image = 0, None, None
        while matching != ROWS * COLUMNS and time.monotonic() < deadline:
            image = terminal.screenshot()
            if index == 0:  # until the show has drawn its first screen
                grid = Grid(image, expected)
            cells = grid.cells(image)
            matching = sum(cell_matches(c, e) for c, e in zip(cells, expected))
            # A key typed before the prompt was ready for it was emptied away: type it again.
            if before and time.monotonic() - typed > 3 and all(map(cell_matches, cells, before)):
                terminal.key("x")
                typed = time.monotonic()
            time.sleep(0.2)
        before = expected
        if reported:
            print(f"  {screen}: {matching} of {ROWS * COLUMNS} cells match")
        if matching != ROWS * COLUMNS:
            write_png(terminal.path(f"shown-{index}.png"), image)
            wrong = [i for i in range(ROWS * COLUMNS) if not cell_matches(cells[i], expected[i])]
            detail = ", ".join(f"({i // COLUMNS + 1},{i % COLUMNS + 1}) "
                               f"{'/'.join(hex_rgb(c) for c in cells[i] if c)} for "
                               f"{'/'.join(sorted(hex_rgb(c) for c in expected[i]))}"
                               for i in wrong[:8])
            failures.append(f"{screen}: {len(wrong)} cells differ: {detail}")
            if not reported:
                return None  # the keys cannot be paced any further
        # The prompt empties the keyboard buffer when it starts to wait, after its flash.
        time.sleep(0.8)
        terminal.key("x" if index + 1 < len(SCREENS) else "Escape")
    return grid


def check_given_back(name, terminal, grid, failures):
    """After Esc: the show's status, the line settings, what it wrote, the normal screen with the
    farewell and the cursor, and keys typed afterwards."""
    if not terminal.wait_for_file("status", 20):
        failures.append("Esc did not end the show")
        return
    status = terminal.read("status").strip()
    if status != "0":
        failures.append(f"the show ended with status {status}: {terminal.read('stderr')}")
    if terminal.read("stty-before") != terminal.read("stty-after"):
        failures.append("the line settings were not given back")
    failures += check_stream(name, terminal.path("stream"))
    time.sleep(0.5)
    image = terminal.screenshot()
    farewell = [{c for c, ch in enumerate(line) if ch != " "} for line in FAREWELL]
    if inked_rows(grid, image, range(len(FAREWELL))) != farewell:
        failures.append("the farewell is not on the normal screen")
    # The cursor is shown again, at the start of the line after the farewell.
    blank = collections.Counter(p for row in image for p in row).most_common(1)[0][0]
    if grid.cell(image, len(FAREWELL) * COLUMNS) == (blank, None):
        failures.append("the cursor was not shown again")
    if failures:
        write_png(terminal.path("after.png"), image)
    # Keys typed now arrive as the terminal's ordinary keys: a plain Esc byte.
    terminal.key("Escape", "o", "k", "Return")
    if not terminal.wait_for_file("typed", 10):
        failures.append("the line typed after the show did not arrive")
    elif terminal.read("typed") != "\x1bok":
        failures.append(f"keys after the show arrive as {terminal.read('typed')!r}")


def run(name, show):
    if shutil.which(PROGRAMS[name]) is None:
        raise Skip(f"{PROGRAMS[name]} is not installed (scripts/deps --terminals installs it)")
    for tool in ("Xvfb", "xdotool", "xwd", "script"):
        if shutil.which(tool) is None:
            raise Skip(f"{tool} is not installed (scripts/deps installs it)")
    failures = []
    folder = tempfile.mkdtemp(prefix=f"quorvane-matrix-{name}-")
    try:
        pngs = headless_screens(show, folder)
        terminal = Terminal(name, show, folder)
        try:
            term, colorterm = (terminal.read("env").split("\n") + ["", ""])[:2]
            depth = color_depth(term, colorterm)
            print(f"{name}: TERM={term} COLORTERM={colorterm or '-'}: {depth} colour")
            grid = compare_screens(terminal, pngs, depth, failures)
            if grid is not None:
                check_given_back(name, terminal, grid, failures)
        finally:
            terminal.close()
    finally:
        if not failures:
            shutil.rmtree(folder, ignore_errors=True)
        else:
            print(f"  (the run's files are in {folder})")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--show", required=True)
    parser.add_argument("terminal", choices=TERMINALS)
    args = parser.parse_args()
    try:
        failures = run(args.terminal, args.show)
    except Skip as skip:
        print(f"SKIPPED: {skip}")
        return SKIPPED
    except AssertionError as error:
        failures = [str(error)]
    for failure in failures:
        print(f"FAIL: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
