#!/usr/bin/python3
"""Writes the game's seven shaders, GLSL 1.10 for the engine's user shader
path: <out>/<name>_vc.txt (vertex) and <out>/<name>_pc.txt (pixel) for
tech, star, ring, asteroid, planet, largeobj and holo.

    make_shaders.py OUT_DIR

The sources in src/ carry comments and indentation; the files written keep
only the code, one statement or declaration a line, so that each shader
fits its slot of the resource pack (a 4-byte length, the vertex text and
the pixel text). The output is pure ASCII and the same bytes on every run.
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Name and slot (bytes) of each shader in the resource pack.
SHADERS = [
    ("tech", 3000),
    ("star", 1500),
    ("ring", 1700),
    ("asteroid", 2800),
    ("planet", 2400),
    ("largeobj", 3200),
    ("holo", 1846),
]


def compact(source):
    """The code without comments, indentation or empty lines. Spaces inside
    a line stay as written: the engine finds the lighting declarations by
    their exact text."""
    lines = []
    for line in source.split("\n"):
        line = re.sub(r"//.*", "", line).strip()
        if line:
            lines.append(line)
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_shaders.py OUT_DIR")
    out = sys.argv[1]
    texts = []
    for name, slot in SHADERS:
        pair = []
        for ext in ("vert", "frag"):
            with open(os.path.join(HERE, "src", name + "." + ext), "rb") as f:
                raw = f.read()
            try:
                text = compact(raw.decode("ascii"))
            except UnicodeDecodeError:
                sys.exit("%s.%s is not pure ASCII" % (name, ext))
            pair.append(text.encode("ascii"))
        size = 4 + len(pair[0]) + len(pair[1])
        if size > slot:
            sys.exit("%s: %d bytes do not fit its slot of %d" % (name, size, slot))
        texts.append((name, pair))
    os.makedirs(out, exist_ok=True)
    for name, (vertex, pixel) in texts:
        for suffix, data in (("_vc.txt", vertex), ("_pc.txt", pixel)):
            with open(os.path.join(out, name + suffix), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
