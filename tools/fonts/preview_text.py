#!/usr/bin/python3
"""Shows HUD text as the game lays it out from the font packs:

    preview_text.py --fonts CONTENT_DIR/font --out preview.png

For each pack and the text sizes 16, 24, 32 and 64 it draws a few of the
game's texts the way the HUD does: each glyph a sprite of the text size,
squeezed to advance / reference size of its width and showing the centre
strip of that width of its glyph image (sampled with linear filtering and
no mipmaps), the pen moving on by 0.8 of the advance, a space a quarter of
the text size. The gauges' values are drawn right-aligned in their box of
60 units, whose edges are marked.
"""

import argparse
import io
import os
import struct
import sys

import numpy as np
from PIL import Image

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "contentlib"))
import contentlib as cl  # noqa: E402

SPACING = 0.8
TEXTS = ["100.0", "-50.0", "Orvane unavailable", "Earth Orbital", "Drift 37.5 km/s",
         "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"]


def read_pack(path):
    """The reference size and, per glyph, (advance, RGBA float image)."""
    with open(path, "rb") as f:
        data = f.read()
    ref, _, count = struct.unpack_from("<iii", data, 0)
    pos, glyphs = 12, []
    for _ in range(count):
        _, advance, _, n = struct.unpack_from("<iffi", data, pos)
        image = np.asarray(Image.open(io.BytesIO(data[pos + 16:pos + 16 + n])).convert("RGBA"), np.float64)
        glyphs.append((advance, image))
        pos += 16 + n
    return ref, glyphs


def text_width(ref, glyphs, text, size):
    """The line width the layout reaches after the last glyph is placed,
    and the width it tests against the box for the last glyph (the pen
    before it plus its full advance)."""
    pen, pending, last_test = 0.0, 0.0, 0.0
    for ch in text:
        if ch == " ":
            pending = 0.25 * size if pen > 0 else 0.0
            continue
        a = glyphs[ord(ch) - 33][0] / ref * size
        last_test = pen + pending + a
        pen += pending + SPACING * a
        pending = 0.0
    return pen, last_test


def draw_text(sheet, ref, glyphs, text, size, x, y, colour=(255, 255, 255)):
    pen, pending = float(x), 0.0
    for ch in text:
        if ch == " ":
            pending = 0.25 * size if pen > x else 0.0
            continue
        advance, image = glyphs[ord(ch) - 33]
        a = advance / ref
        width = a * size
        pen += pending
        pending = 0.0
        u0 = (1 - a) * 0.5 if a < 1 else 0.0
        strip = cl.sample_bilinear(image, max(1, int(round(width))), size, u0, u0 + min(a, 1.0))
        strip[..., :3] = strip[..., :3] * np.array(colour) / 255.0
        cl.paste(sheet, strip, int(round(pen)), y)
        pen += SPACING * width


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--fonts", required=True, help="the folder of the font packs")
    parser.add_argument("--out", required=True, help="the preview PNG to write")
    args = parser.parse_args()
    packs = [(name,) + read_pack(os.path.join(args.fonts, name)) for name in ("Xolonium64.fpk", "Xolonium128.fpk")]
    sizes = (16, 24, 32, 64)
    width = 2000
    height = 40 + len(packs) * sum(size * len(TEXTS) * 1.25 + 60 for size in sizes)
    sheet = np.zeros((int(height), width, 4))
    sheet[..., :3] = (20, 26, 36)
    sheet[..., 3] = 255
    y = 10
    for name, ref, glyphs in packs:
        for size in sizes:
            cl.paste(sheet, cl.label_image("%s at size %d" % (name, size), 14, (150, 200, 255)), 10, y)
            y += 22
            for text in TEXTS:
                if text in ("100.0", "-50.0"):
                    # right-aligned in the gauge's box of 60 units at 24, as
                    # the HUD aligns it, box edges marked
                    box = 60 * size / 24.0
                    line, test = text_width(ref, glyphs, text, size)
                    shift = box - (size * 0.25 + line)
                    sheet[y:y + size, 10, :3] = (255, 80, 80)
                    sheet[y:y + size, 10 + int(round(box)), :3] = (255, 80, 80)
                    draw_text(sheet, ref, glyphs, text, size, 10 + int(round(shift)), y)
                    label = "%s: line %.1f, fit test %.1f of %.0f" % (text, line, test, box)
                    cl.paste(sheet, cl.label_image(label, 12, (160, 160, 160)), 30 + int(box), y)
                else:
                    draw_text(sheet, ref, glyphs, text, size, 10, y, (255, 255, 0) if "Earth" in text else
                              (255, 255, 255))
                y += int(size * 1.25)
            y += 30
    cl.write_png(args.out, cl.to_bytes(sheet[:y, :, :3]))


if __name__ == "__main__":
    main()
