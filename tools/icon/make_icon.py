#!/usr/bin/python3
"""Writes the game's icon:

    make_icon.py --out Icon.ico [--png preview.png]

An icon file with the sizes 16, 24, 32, 48, 64 and 256, each a 32-bit image
with its mask: a ship's arrowhead climbing past a planet on a round patch of
space. The window takes the 16 x 16 image from the file beside the program,
and the Windows build carries the same file as its icon resource. Each size
is drawn for itself from the same shapes, with the lines never thinner than
a pixel and the small sizes without the finer details.
"""

import argparse
import math
import os
import sys

import numpy as np

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "contentlib"))
import contentlib as cl  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 256)


def draw(size):
    import cairo
    surface, ctx = cl.canvas(size)
    s = size / 64.0
    c = size / 2.0
    # the patch of space, a dark disc with a bright rim
    radius = size / 2.0 - max(0.5, 1.5 * s)
    gradient = cairo.RadialGradient(c * 0.8, c * 0.7, 0, c, c, radius)
    gradient.add_color_stop_rgb(0, 0.10, 0.16, 0.34)
    gradient.add_color_stop_rgb(1, 0.02, 0.04, 0.12)
    ctx.arc(c, c, radius, 0, 2 * math.pi)
    ctx.set_source(gradient)
    ctx.fill_preserve()
    ctx.set_source_rgb(0.45, 0.75, 1.0)
    ctx.set_line_width(max(1.0, 2.0 * s))
    ctx.stroke()
    # the planet, low on the right, clipped to the disc
    ctx.save()
    ctx.arc(c, c, radius - max(0.5, 1.0 * s), 0, 2 * math.pi)
    ctx.clip()
    planet = cairo.RadialGradient(46 * s, 44 * s, 2 * s, 52 * s, 54 * s, 24 * s)
    planet.add_color_stop_rgb(0, 1.0, 0.72, 0.35)
    planet.add_color_stop_rgb(1, 0.55, 0.22, 0.10)
    ctx.arc(52 * s, 56 * s, 22 * s, 0, 2 * math.pi)
    ctx.set_source(planet)
    ctx.fill()
    if size >= 32:
        # its ring
        ctx.save()
        ctx.translate(52 * s, 56 * s)
        ctx.rotate(math.radians(-20))
        ctx.scale(1.0, 0.28)
        ctx.arc(0, 0, 32 * s, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source_rgba(1.0, 0.85, 0.6, 0.8)
        ctx.set_line_width(max(1.0, 1.5 * s))
        ctx.stroke()
    if size >= 48:
        for x, y, r in ((14, 20, 1.0), (24, 11, 0.8), (40, 16, 1.2), (12, 38, 0.8), (30, 26, 0.6)):
            ctx.arc(x * s, y * s, r * s, 0, 2 * math.pi)
            ctx.set_source_rgb(0.9, 0.95, 1.0)
            ctx.fill()
    ctx.restore()
    # the ship: an arrowhead climbing to the upper right, with its trail
    ctx.save()
    ctx.translate(30 * s, 32 * s)
    ctx.rotate(math.radians(45))
    if size >= 24:
        ctx.move_to(0, 4 * s)
        ctx.line_to(0, 24 * s)
        ctx.set_source_rgba(0.55, 0.85, 1.0, 0.9)
        ctx.set_line_width(max(1.0, 3 * s))
        ctx.stroke()
    ctx.move_to(0, -20 * s)
    ctx.line_to(11 * s, 13 * s)
    ctx.line_to(0, 6 * s)
    ctx.line_to(-11 * s, 13 * s)
    ctx.close_path()
    ctx.set_source_rgb(0.96, 0.98, 1.0)
    ctx.fill_preserve()
    ctx.set_source_rgb(0.15, 0.45, 0.85)
    ctx.set_line_width(max(1.0, 1.2 * s))
    ctx.stroke()
    ctx.restore()
    return cl.bleed(cl.surface_rgba(surface))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", required=True, help="the icon file to write")
    parser.add_argument("--png", help="a preview of every size, side by side")
    args = parser.parse_args()
    images = [cl.to_bytes(draw(size)) for size in SIZES]
    cl.write_bytes(args.out, cl.ico_bytes(images))
    if args.png:
        sheet = np.zeros((256 + 20, sum(SIZES) + 10 * (len(SIZES) + 1), 3))
        sheet[...] = 200
        x = 10
        for image in images:
            cl.paste(sheet, image.astype(np.float64), x, 10)
            x += image.shape[1] + 10
        cl.write_png(args.png, cl.to_bytes(sheet))


if __name__ == "__main__":
    main()
