"""What the video tests read from the files the show writes, through Debian's ffprobe and ffmpeg:
the streams, the pictures with their times, the sound's samples, a PNG's pixels."""

import json
import math
import struct
import subprocess


def probe(path):
    """The file's format and streams, as ffprobe reports them."""
    out = subprocess.run(["ffprobe", "-v", "error", "-show_format", "-show_streams", "-of", "json",
                          path], check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def frame_times(path):
    """The time of each picture, in seconds, in the order shown."""
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                          "frame=best_effort_timestamp_time", "-of", "csv=p=0", path],
                         check=True, capture_output=True, text=True).stdout
    return [float(line.strip().rstrip(",")) for line in out.split() if line.strip()]


def pictures(path, width, height):
    """Every picture as (time, RGB bytes), each as the file has it (no frame made up between)."""
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:v:0", "-vsync",
                          "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                         check=True, capture_output=True).stdout
    size = width * height * 3
    times = frame_times(path)
    if len(raw) != size * len(times):
        raise AssertionError(f"{path}: {len(raw) // size} pictures decoded, {len(times)} listed")
    return [(t, raw[i * size:(i + 1) * size]) for i, t in enumerate(times)]


def picture_at(shown, t):
    """The picture a player shows at time t: the last one that starts at or before it."""
    best = None
    for start, picture in shown:
        if start <= t + 1e-6:
            best = picture
    return best


def png_pixels(path, scale=1):
    """A PNG's pixels as RGB bytes, blown up by whole pixels."""
    args = ["ffmpeg", "-v", "error", "-i", path]
    if scale != 1:
        args += ["-vf", f"scale=iw*{scale}:ih*{scale}:flags=neighbor"]
    return subprocess.run(args + ["-f", "rawvideo", "-pix_fmt", "rgb24", "-"], check=True,
                          capture_output=True).stdout


def psnr(a, b):
    """The peak signal-to-noise ratio of two pictures of 8-bit samples, in dB."""
    if len(a) != len(b):
        raise AssertionError(f"pictures of {len(a)} and {len(b)} bytes")
    squares = sum((x - y) * (x - y) for x, y in zip(a, b))
    if squares == 0:
        return math.inf
    return 10 * math.log10(255 * 255 * len(a) / squares)


def sound(path, on_timeline=False):
    """The file's sound as 48 kHz mono 16-bit samples: as its decoder gives them, or placed on
    the container's timeline (sample 0 at its time 0), as a player plays them with the pictures."""
    timeline = ["-af", "aresample=async=1:first_pts=0"] if on_timeline else []
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:a:0"] + timeline +
                         ["-f", "s16le", "-ac", "1", "-ar", "48000", "-"], check=True,
                         capture_output=True).stdout
    return struct.unpack(f"<{len(raw) // 2}h", raw)


def wav_samples(path):
    """The samples of the show's own 16-bit mono WAV file."""
    with open(path, "rb") as f:
        data = f.read()
    at = 12
    while at < len(data):
        kind, length = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if kind == b"data":
            body = data[at + 8:at + 8 + length]
            return struct.unpack(f"<{len(body) // 2}h", body)
        at += 8 + length
    raise AssertionError(f"{path} has no data chunk")


def onsets(samples, level, rate=48000, quiet_s=0.02):
    """The times at which the sound starts after at least quiet_s of silence."""
    times, last_loud = [], -math.inf
    for i, s in enumerate(samples):
        if abs(s) >= level:
            if (i - last_loud) / rate >= quiet_s:
                times.append(i / rate)
            last_loud = i
    return times


def frequency(samples, start_s, length_s, rate=48000):
    """The frequency of a tone between two moments, by its rising zero crossings."""
    first, end = int(start_s * rate), int((start_s + length_s) * rate)
    part = samples[first:end]
    rises = [i for i in range(1, len(part)) if part[i - 1] < 0 <= part[i]]
    if len(rises) < 2:
        return 0.0
    return (len(rises) - 1) * rate / (rises[-1] - rises[0])
