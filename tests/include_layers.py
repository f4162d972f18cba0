#!/usr/bin/env python3
"""Keeps the includes of the show's layers downwards.

Each layer is a static library that links only the layers below it (see the top CMakeLists.txt),
but linking does not stop a header include. This check reads the #include lines of every source
of every layer and fails on one that names a layer the file's own layer does not stand on, or a
folder that is no layer at all (tests/, bench/, ...). The platform's own machinery (SDL2, FFmpeg,
termios, the clock) may be included inside platform/ only.

  include_layers.py [--root DIR]     check the sources under DIR (default: the repository)
  include_layers.py --self-test      check that a small tree with faults in it fails
"""

import argparse
import os
import re
import sys
import tempfile

# The layers from the bottom up: the folders that make each one, and the layers it stands on
# directly. (A longer path wins over a shorter one, should a layer ever be a part of a folder.)
LAYERS = [
    ("platform", ["platform/"], []),
    ("tools", ["tools/"], ["platform"]),
    ("toolkit", ["toolkit/"], ["platform"]),
    ("screens", ["screens/"], ["toolkit"]),
    ("effects", ["effects/"], ["toolkit"]),
    ("state", ["show_state/"], ["effects"]),
    ("animation", ["animation/"], ["state"]),
    ("scenes", ["scenes/"], ["animation", "state", "screens"]),
    ("show", ["show/"], ["scenes", "tools"]),
]

# System headers that only the platform may include.
PLATFORM_ONLY = re.compile(
    r"^(SDL[^/]*\.h|SDL2/.*|lib(avformat|avcodec|avutil|swscale|swresample)/.*|termios\.h|chrono|"
    r"ctime|time\.h|sys/time\.h)$")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".cpp")


def layer_of(path):
    """The layer a repository path (or an included path) belongs to, or None."""
    best = None
    for name, prefixes, _ in LAYERS:
        for prefix in prefixes:
            if path.startswith(prefix) and (best is None or len(prefix) > len(best[1])):
                best = (name, prefix)
    return best[0] if best else None


def stands_on():
    """Each layer with every layer below it that it may include, itself among them."""
    direct = {name: below for name, _, below in LAYERS}
    result = {}
    for name in direct:
        seen, todo = {name}, list(direct[name])
        while todo:
            layer = todo.pop()
            if layer not in seen:
                seen.add(layer)
                todo.extend(direct[layer])
        result[name] = seen
    return result


def faults_in(root):
    allowed = stands_on()
    faults = []
    for top in sorted({prefix.split("/")[0] for _, prefixes, _ in LAYERS for prefix in prefixes}):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for file in sorted(files):
                if not file.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(folder, file)
                path = os.path.relpath(full, root).replace(os.sep, "/")
                layer = layer_of(path)
                if layer is None:
                    continue
                with open(full, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        kind, included = match.groups()
                        where = f"{path}:{number}: "
                        if kind == "<":
                            if layer != "platform" and PLATFORM_ONLY.match(included):
                                faults.append(where + f"<{included}> belongs in platform/")
                            continue
                        target = layer_of(included)
                        if target is None:
                            faults.append(where + f'"{included}" is in no layer of the show')
                        elif target not in allowed[layer]:
                            faults.append(where + f'the {layer} layer includes "{included}" '
                                          f"of the {target} layer, which stands above it")
    return faults


def self_test():
    """A tree with two sound includes and five faults: all five must be found."""
    tree = {
        "platform/window.cpp": "#include <SDL.h>\n#include \"platform/keys.h\"\n",
        "toolkit/video.h": "#include \"platform/memory.h\"\n",
        "effects/explbox.cpp": "#include \"show_state/show_state.h\"\n",  # above effects
        "show_state/prompts.cpp": "#include \"show/driver.h\"\n",  # the state under the driver
        "scenes/addcpu.cpp": "#include \"show_state/prompts.h\"\n  #  include <termios.h>\n",
        "toolkit/regions.cpp": "#include \"tests/harness.h\"\n",  # no layer
        "platform/video/video_encoder.cpp": "#include <libavcodec/avcodec.h>\n",
        "show/title.cpp": "#include <libavformat/avformat.h>\n",  # FFmpeg above the platform
    }
    with tempfile.TemporaryDirectory() as root:
        for path, text in tree.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        faults = faults_in(root)
    expected = ["effects/explbox.cpp:1:", "scenes/addcpu.cpp:2:", "show_state/prompts.cpp:1:",
                "show/title.cpp:1:", "toolkit/regions.cpp:1:"]
    found = sorted(fault.split(" ")[0] for fault in faults)
    if found != sorted(expected):
        print("include_layers.py: the check found", found, "where it should find", expected)
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    repository = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--root", default=repository)
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    faults = faults_in(args.root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"include_layers.py: {len(faults)} include(s) run against the layers "
              "(see the top CMakeLists.txt)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
