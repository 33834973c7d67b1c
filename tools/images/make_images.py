#!/usr/bin/python3
"""Writes the game's images into the content folder, in the order of the
game's media list:

    make_images.py --out CONTENT_DIR [--sheet FILE]

gives CONTENT_DIR/media/<file>.png for each of the 29 images (8-bit RGBA,
square, a power of two on each side) and, with --sheet, a contact sheet of
all of them with the glyphs as they look at 24 x 24 pixels.

Everything is drawn here, with numpy and cairo, letters from the Play font
(Debian's fonts-play); every random choice comes from a fixed seed, so the
output is the same on every run and machine.
"""

import argparse
import math
import os
import sys

import numpy as np

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "contentlib"))
import contentlib as cl  # noqa: E402


# --- helpers -------------------------------------------------------------------

def opaque(rgb):
    """An RGB float picture as opaque RGBA."""
    h, w, _ = rgb.shape
    return np.concatenate([rgb, np.full((h, w, 1), 255.0)], axis=2)


def finish_transparent(rgba):
    """A picture on transparency: fully transparent pixels take the colour
    of the nearest visible ones."""
    rgba = rgba.copy()
    rgba[..., 3] = np.rint(np.clip(rgba[..., 3], 0, 255))
    return cl.bleed(rgba)


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0, 1)
    return t * t * (3 - 2 * t)


def rounded_rect(ctx, x0, y0, x1, y1, r):
    ctx.new_sub_path()
    ctx.arc(x1 - r, y0 + r, r, -math.pi / 2, 0)
    ctx.arc(x1 - r, y1 - r, r, 0, math.pi / 2)
    ctx.arc(x0 + r, y1 - r, r, math.pi / 2, math.pi)
    ctx.arc(x0 + r, y0 + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def polygon(ctx, points):
    ctx.move_to(*points[0])
    for p in points[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def rgb(ctx, colour, alpha=1.0):
    ctx.set_source_rgba(colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0, alpha)


def fill_stroke(ctx, fill, rim, width):
    rgb(ctx, fill)
    ctx.fill_preserve()
    rgb(ctx, rim)
    ctx.set_line_width(width)
    ctx.stroke()


def shade(height, strength, light=(-0.6, -0.6, 0.55)):
    """Lambert shading of a height field that wraps at its edges."""
    dx = (np.roll(height, -1, axis=1) - np.roll(height, 1, axis=1)) * 0.5 * strength
    dy = (np.roll(height, -1, axis=0) - np.roll(height, 1, axis=0)) * 0.5 * strength
    n = np.stack([-dx, -dy, np.ones_like(height)], axis=2)
    n /= np.linalg.norm(n, axis=2, keepdims=True)
    lx, ly, lz = light
    length = math.sqrt(lx * lx + ly * ly + lz * lz)
    return np.clip((n[..., 0] * lx + n[..., 1] * ly + n[..., 2] * lz) / length, 0, 1)


# --- the pictures ----------------------------------------------------------------

def explode(size):
    """A soft round glow, white in the middle, falling to black well inside
    the borders: drawn additively, tinted per use."""
    c = (size - 1) / 2.0
    yy, xx = np.mgrid[0:size, 0:size]
    r = np.hypot(xx - c, yy - c) / (size / 2.0 - 3)
    glow = 0.45 * np.exp(-r * r / 0.03) + 0.55 * np.clip(1 - r, 0, 1) ** 1.6
    glow *= 1 - smoothstep(0.85, 1.0, r)
    v = 255.0 * glow / glow.max()
    return np.stack([v, v, v, v], axis=2)


def random_noise(size):
    """Grey noise that tiles, mean 128: smooth octaves with a grain on top."""
    gen = cl.rng(101)
    smooth = cl.tileable_noise(size, 7, 102, base=4, persistence=0.6)
    grain = gen.random((size, size))
    v = 0.75 * (smooth - smooth.mean()) / smooth.std() + 0.25 * (grain - grain.mean()) / grain.std()
    v = 128.0 + 42.0 * v / v.std()
    v += 128.0 - np.clip(v, 0, 255).mean()
    v = np.clip(v, 0, 255)
    return opaque(np.stack([v, v, v], axis=2))


def split_rects(gen, x, y, w, h, minimum, out):
    """Cuts a rectangle into hull plates, on a grid of 8 pixels."""
    can_w, can_h = w >= 2 * minimum, h >= 2 * minimum
    if (can_w or can_h) and (w * h > minimum * minimum * 6 or gen.random() < 0.7):
        vertical = can_w and (not can_h or (w > h if abs(w - h) > 8 else gen.random() < 0.5))
        if vertical:
            cut = minimum + 8 * int(gen.integers(0, (w - 2 * minimum) // 8 + 1))
            split_rects(gen, x, y, cut, h, minimum, out)
            split_rects(gen, x + cut, y, w - cut, h, minimum, out)
        else:
            cut = minimum + 8 * int(gen.integers(0, (h - 2 * minimum) // 8 + 1))
            split_rects(gen, x, y, w, cut, minimum, out)
            split_rects(gen, x, y + cut, w, h - cut, minimum, out)
    else:
        out.append((x, y, w, h))


def panels(size):
    """Hull plates that tile: a wrap-around grid of plates of several sizes,
    each with its own shade, bevelled edges, dark seams, rivets, and here
    and there vents or warning stripes, under a faint grime."""
    gen = cl.rng(201)
    rects = []
    split_rects(gen, 0, 0, size, size, 32, rects)
    height = np.zeros((size, size))
    tone = np.zeros((size, size))
    detail = np.zeros((size, size))
    stripes = np.zeros((size, size), bool)
    yy, xx = np.mgrid[0:size, 0:size]
    for x, y, w, h in rects:
        inside = (slice(y, y + h), slice(x, x + w))
        tone[inside] = 0.78 + 0.14 * gen.random()
        ly, lx = yy[inside] - y, xx[inside] - x
        edge = np.minimum(np.minimum(lx, w - 1 - lx), np.minimum(ly, h - 1 - ly))
        height[inside] = np.clip(edge / 3.0, 0, 1)  # seams sink, plates rise over 3 pixels
        kind = gen.random()
        if kind < 0.35 and w >= 48 and h >= 48:
            # rivets along the plate's edges
            for rx in range(8, w - 4, 12):
                for ry in (5, h - 6):
                    detail[y + ry - 1:y + ry + 2, x + rx - 1:x + rx + 2] = 1
            for ry in range(8, h - 4, 12):
                for rx in (5, w - 6):
                    detail[y + ry - 1:y + ry + 2, x + rx - 1:x + rx + 2] = 1
        elif kind < 0.55 and w >= 48 and h >= 40:
            # a vent: parallel slots
            for sy in range(y + 12, y + h - 12, 8):
                height[sy:sy + 3, x + 12:x + w - 12] = 0.1
        elif kind < 0.59 and w >= 32 and h >= 32:
            band = (ly >= 6) & (ly < 16) & (lx >= 6) & (lx < w - 6)
            stripes[inside] |= band & (((lx + ly) // 6) % 2 == 0)
        elif kind < 0.85 and w >= 64 and h >= 64:
            # an inset service hatch
            inner = (lx >= 12) & (lx < w - 12) & (ly >= 12) & (ly < h - 12)
            ring = inner & ~((lx >= 14) & (lx < w - 14) & (ly >= 14) & (ly < h - 14))
            height[inside] = np.where(ring, 0.3, height[inside])
    grime = cl.tileable_noise(size, 6, 202, base=4, persistence=0.55)
    light = shade(height, 10.0)
    base = tone * (0.55 + 0.45 * light) * (0.82 + 0.3 * grime)
    base = np.where(detail > 0, base * 1.25, base)
    v = 200.0 * base
    colour = np.stack([v * 0.96, v * 0.98, v * 1.04], axis=2)
    colour[stripes] = np.array([230.0, 170.0, 40.0]) * base[stripes][:, None]
    # the plates do not start at the picture's edge
    shift = (int(gen.integers(8, size // 2)), int(gen.integers(8, size // 2)))
    colour = np.roll(colour, shift, axis=(0, 1))
    return opaque(np.clip(colour, 0, 255))


def sight(size):
    """The gun sight: a broken ring, four ticks and a centre dot."""
    surface, ctx = cl.canvas(size)
    c = size / 2.0
    colour = (150, 255, 190)
    rgb(ctx, colour, 0.95)
    ctx.set_line_width(4)
    for k in range(4):
        start = math.radians(k * 90 + 12)
        ctx.arc(c, c, 40, start, start + math.radians(66))
        ctx.stroke()
    ctx.set_line_width(4)
    for k in range(4):
        a = math.radians(k * 90)
        ctx.move_to(c + math.cos(a) * 30, c + math.sin(a) * 30)
        ctx.line_to(c + math.cos(a) * 54, c + math.sin(a) * 54)
        ctx.stroke()
    ctx.arc(c, c, 3.5, 0, 2 * math.pi)
    ctx.fill()
    return finish_transparent(cl.surface_rgba(surface))


TILE = 32
# Tiles (column, row) of the 4 x 4 grid that hold windows, and how many.
WINDOW_TILES = {(1, 0): 3, (3, 1): 2, (0, 2): 3, (2, 3): 2, (2, 1): 1}


def tile_windows():
    """The window rectangles of the station tiles (x0, y0, x1, y1)."""
    out = []
    for (col, row), count in sorted(WINDOW_TILES.items()):
        gap = (TILE - 6) / count
        for k in range(count):
            x0 = col * TILE + 3 + int(round(gap * k + (gap - 6) / 2)) + 1
            out.append((x0, row * TILE + 9, x0 + 5, row * TILE + 23))
    return out


def tiles(size):
    """Station hull tiles that tile: a 4 x 4 grid of raised plates with a
    seam of two pixels between them (one on each side of the wrap), a tone
    per tile and dark glass where the window mask is lit."""
    gen = cl.rng(301)
    yy, xx = np.mgrid[0:size, 0:size]
    lx, ly = (xx + 1) % TILE, (yy + 1) % TILE  # the seam pixels are 31 and 0 of each tile
    edge = np.minimum(np.minimum(lx, TILE - 1 - lx), np.minimum(ly, TILE - 1 - ly))
    height = np.clip(edge / 2.5, 0, 1)
    tones = 0.8 + 0.15 * gen.random((size // TILE, size // TILE))
    tone = tones[((yy + 1) // TILE) % (size // TILE), ((xx + 1) // TILE) % (size // TILE)]
    grime = cl.tileable_noise(size, 5, 302, base=4, persistence=0.5)
    light = shade(height, 8.0)
    v = 190.0 * tone * (0.5 + 0.5 * light) * (0.85 + 0.25 * grime)
    colour = np.stack([v, v * 0.99, v * 0.96], axis=2)
    for x0, y0, x1, y1 in tile_windows():
        colour[y0 - 1:y1 + 1, x0 - 1:x1 + 1] = (70, 72, 76)  # frame
        colour[y0:y1, x0:x1] = (22, 30, 44)  # glass
    return opaque(np.clip(colour, 0, 255))


def tiles_windows(size):
    """The window mask of the station tiles: white in the windows, black
    elsewhere."""
    colour = np.zeros((size, size, 3))
    for x0, y0, x1, y1 in tile_windows():
        colour[y0:y1, x0:x1] = 255.0
    return opaque(colour)


def asteroid(size):
    """Rock that tiles: octaves of noise and ridges, shaded, with craters
    placed on the wrap-around surface."""
    gen = cl.rng(401)
    base = cl.tileable_noise(size, 8, 402, base=4, persistence=0.55)
    ridge = 1 - np.abs(2 * cl.tileable_noise(size, 6, 403, base=8, persistence=0.5) - 1)
    height = 0.7 * base + 0.3 * ridge
    for _ in range(70):
        cx, cy = gen.random() * size, gen.random() * size
        radius = size * (0.01 + 0.07 * gen.random() ** 2)
        # only the crater's neighbourhood, taken across the wrap
        reach = int(math.ceil(radius * 1.6))
        xs = np.arange(int(cx) - reach, int(cx) + reach + 1)
        ys = np.arange(int(cy) - reach, int(cy) + reach + 1)
        d = np.hypot(xs[None, :] - cx, ys[:, None] - cy) / radius
        bowl = np.where(d < 1, (d * d - 1) * 0.6, 0)
        rim = 0.25 * np.exp(-((d - 1) / 0.18) ** 2)
        depth = 0.06 + 0.12 * radius / (size * 0.08)
        height[np.ix_(ys % size, xs % size)] += (bowl + rim) * depth
    light = shade(height, 40.0)
    albedo = 0.75 + 0.35 * cl.tileable_noise(size, 5, 404, base=8, persistence=0.5)
    v = 205.0 * (0.25 + 0.75 * light) * albedo
    colour = np.stack([v, v * 0.93, v * 0.85], axis=2)
    return opaque(np.clip(colour, 0, 255))


def holoback(size):
    """The hologram's background: dark blue with a faint grid and scan
    lines inside a glowing sign frame; opaque, black at the edge."""
    yy, xx = np.mgrid[0:size, 0:size].astype(np.float64)
    t = yy / (size - 1)
    colour = np.stack([4 + 6 * t, 10 + 12 * t, 24 + 20 * t], axis=2)
    grid = ((xx % 32) < 1.5) | ((yy % 32) < 1.5)
    colour[grid] += (6, 14, 24)
    colour[(yy % 4) < 1] *= 0.8
    surface, ctx = cl.canvas(size)
    cyan = (70, 190, 255)
    rounded_rect(ctx, 22, 22, size - 22, size - 22, 28)
    rgb(ctx, cyan, 0.35)
    ctx.set_line_width(14)
    ctx.stroke_preserve()
    rgb(ctx, cyan)
    ctx.set_line_width(5)
    ctx.stroke()
    rounded_rect(ctx, 38, 38, size - 38, size - 38, 18)
    rgb(ctx, cyan, 0.6)
    ctx.set_line_width(2)
    ctx.stroke()
    # corner brackets
    rgb(ctx, (200, 240, 255))
    ctx.set_line_width(6)
    for sx, sy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
        ox = 12 if sx > 0 else size - 12
        oy = 12 if sy > 0 else size - 12
        ctx.move_to(ox, oy + sy * 56)
        ctx.line_to(ox, oy)
        ctx.line_to(ox + sx * 56, oy)
        ctx.stroke()
    frame = cl.surface_rgba(surface)
    a = frame[..., 3:4] / 255.0
    colour = colour * (1 - a) + frame[..., :3] * a
    colour[:2] = colour[-2:] = 0
    colour[:, :2] = colour[:, -2:] = 0
    return opaque(np.clip(colour, 0, 255))


def tyn_logo(size):
    """The engine's logo: a hexagonal nut in teal and blue around the
    letters TYN."""
    surface, ctx = cl.canvas(size)
    s = size / 128.0
    c = size / 2.0
    outer = [(c + 60 * s * math.cos(math.radians(60 * k + 30)), c + 60 * s * math.sin(math.radians(60 * k + 30)))
             for k in range(6)]
    inner = [(c + 47 * s * math.cos(math.radians(60 * k + 30)), c + 47 * s * math.sin(math.radians(60 * k + 30)))
             for k in range(6)]
    import cairo
    gradient = cairo.LinearGradient(0, 0, size, size)
    gradient.add_color_stop_rgb(0, 0.25, 0.95, 0.85)
    gradient.add_color_stop_rgb(1, 0.10, 0.40, 0.95)
    polygon(ctx, outer)
    polygon(ctx, inner[::-1])
    ctx.set_source(gradient)
    ctx.fill()
    polygon(ctx, inner)
    rgb(ctx, (16, 24, 40), 0.85)
    ctx.fill()
    cl.text_path(ctx, "TYN", cl.PLAY_BOLD, 30 * s, c, c)
    rgb(ctx, (235, 250, 255))
    ctx.fill()
    ctx.set_line_width(3 * s)
    for k in range(6):
        a = math.radians(60 * k + 30)
        ctx.arc(c + 53.5 * s * math.cos(a), c + 53.5 * s * math.sin(a), 2.2 * s, 0, 2 * math.pi)
        rgb(ctx, (235, 250, 255))
        ctx.fill()
    return finish_transparent(cl.surface_rgba(surface))


# --- the gamepad glyphs ------------------------------------------------------------

DARK = (30, 31, 36)
RIM = (215, 218, 225)
WHITE = (245, 246, 250)
FACE_COLOURS = {"A": (100, 200, 40), "B": (235, 60, 50), "X": (50, 130, 240), "Y": (245, 200, 30)}


def face_button(letter):
    def draw(ctx, size):
        c = size / 2.0
        ctx.arc(c, c, 56, 0, 2 * math.pi)
        fill_stroke(ctx, DARK, FACE_COLOURS[letter], 8)
        cl.text_path(ctx, letter, cl.PLAY_BOLD, 60, c, c)
        rgb(ctx, FACE_COLOURS[letter])
        ctx.fill()
    return draw


def pill(ctx):
    rounded_rect(ctx, 8, 30, 120, 98, 34)
    fill_stroke(ctx, DARK, RIM, 7)


def back_button(ctx, size):
    pill(ctx)
    polygon(ctx, [(40, 64), (74, 44), (74, 84)])
    rgb(ctx, WHITE)
    ctx.fill()
    ctx.rectangle(78, 48, 10, 32)
    ctx.fill()


def start_button(ctx, size):
    pill(ctx)
    rgb(ctx, WHITE)
    for y in (46, 59, 72):
        rounded_rect(ctx, 40, y, 88, y + 10, 3)
        ctx.fill()


def dpad(direction):
    arms = {"Up": (0, -1), "Down": (0, 1), "Left": (-1, 0), "Right": (1, 0)}

    def draw(ctx, size):
        c = size / 2.0
        half, reach = 21, 58
        cross = [(c - half, c - reach), (c + half, c - reach), (c + half, c - half), (c + reach, c - half),
                 (c + reach, c + half), (c + half, c + half), (c + half, c + reach), (c - half, c + reach),
                 (c - half, c + half), (c - reach, c + half), (c - reach, c - half), (c - half, c - half)]
        polygon(ctx, cross)
        fill_stroke(ctx, (70, 72, 80), RIM, 5)
        dx, dy = arms[direction]
        # the pressed arm, lit, with an arrow pointing out
        px, py = -dy, dx
        x0, y0 = c + dx * 8, c + dy * 8
        x1, y1 = c + dx * (reach - 3), c + dy * (reach - 3)
        arm = [(x0 + px * (half - 3), y0 + py * (half - 3)), (x1 + px * (half - 3), y1 + py * (half - 3)),
               (x1 - px * (half - 3), y1 - py * (half - 3)), (x0 - px * (half - 3), y0 - py * (half - 3))]
        polygon(ctx, arm)
        rgb(ctx, WHITE)
        ctx.fill()
        tip = (c + dx * 50, c + dy * 50)
        base = (c + dx * 26, c + dy * 26)
        polygon(ctx, [tip, (base[0] + px * 13, base[1] + py * 13), (base[0] - px * 13, base[1] - py * 13)])
        rgb(ctx, DARK)
        ctx.fill()
    return draw


def labelled(outline, label, height, y):
    """A dark shape with a light rim (its outline drawn by outline) and a
    white label."""
    def draw(ctx, size):
        outline(ctx)
        ctx.close_path()
        fill_stroke(ctx, DARK, RIM, 7)
        cl.text_path(ctx, label, cl.PLAY_BOLD, height, 64, y)
        rgb(ctx, WHITE)
        ctx.fill()
    return draw


def bumper(left):
    """A shoulder button: wide, its top rising towards the pad's outside."""
    def outline(ctx):
        ctx.move_to(10, 96)
        ctx.line_to(10, 60)
        if left:
            ctx.curve_to(10, 40, 30, 30, 64, 30)
            ctx.curve_to(90, 30, 110, 36, 118, 48)
        else:
            ctx.curve_to(18, 36, 38, 30, 64, 30)
            ctx.curve_to(98, 30, 118, 40, 118, 60)
        ctx.line_to(118, 96)
    return outline


def trigger_outline(ctx):
    """A trigger: tall, rounded at the top."""
    ctx.move_to(28, 120)
    ctx.line_to(28, 40)
    ctx.curve_to(28, 16, 44, 8, 64, 8)
    ctx.curve_to(84, 8, 100, 16, 100, 40)
    ctx.line_to(100, 120)


def shoulder(side):
    return labelled(bumper(side == "L"), side + "B", 38, 66)


def trigger(side):
    return labelled(trigger_outline, side + "T", 34, 70)


def arrow(ctx, tip, direction, length=18, width=30):
    dx, dy = direction
    px, py = -dy, dx
    base = (tip[0] - dx * length, tip[1] - dy * length)
    polygon(ctx, [tip, (base[0] + px * width / 2, base[1] + py * width / 2),
                  (base[0] - px * width / 2, base[1] - py * width / 2)])
    rgb(ctx, WHITE)
    ctx.fill()


def stick(side, motion):
    def draw(ctx, size):
        c = size / 2.0
        radius = 44 if motion == "C" else 36
        if motion == "C":
            # pressed: the cap with a ripple ring around it
            ctx.arc(c, c, 57, 0, 2 * math.pi)
            rgb(ctx, RIM)
            ctx.set_line_width(6)
            ctx.stroke()
        ctx.arc(c, c, radius, 0, 2 * math.pi)
        fill_stroke(ctx, DARK, RIM, 7)
        cl.text_path(ctx, side, cl.PLAY_BOLD, 40, c, c)
        rgb(ctx, WHITE)
        ctx.fill()
        if motion == "V":
            arrow(ctx, (c, 4), (0, -1))
            arrow(ctx, (c, 124), (0, 1))
        elif motion == "H":
            arrow(ctx, (4, c), (-1, 0))
            arrow(ctx, (124, c), (1, 0))
    return draw


def glyph(draw):
    def make(size):
        surface, ctx = cl.canvas(size)
        ctx.scale(size / 128.0, size / 128.0)
        draw(ctx, 128)
        return finish_transparent(cl.surface_rgba(surface))
    return make


GLYPHS = [
    ("buttonA", face_button("A")), ("buttonB", face_button("B")), ("buttonX", face_button("X")),
    ("buttonY", face_button("Y")), ("buttonBack", back_button), ("buttonStart", start_button),
    ("dpadUp", dpad("Up")), ("dpadDown", dpad("Down")), ("dpadLeft", dpad("Left")), ("dpadRight", dpad("Right")),
    ("shoulderL", shoulder("L")), ("shoulderR", shoulder("R")), ("triggerL", trigger("L")),
    ("triggerR", trigger("R")), ("leftStickC", stick("L", "C")), ("leftStickV", stick("L", "V")),
    ("leftStickH", stick("L", "H")), ("rightStickC", stick("R", "C")), ("rightStickV", stick("R", "V")),
    ("rightStickH", stick("R", "H")),
]

# The media list's images in their order: name, file, side, maker, whether
# it tiles.
IMAGES = ([
    ("explode", "explode.png", 64, explode, False),
    ("random", "random.png", 512, random_noise, True),
    ("panels", "panels.png", 512, panels, True),
    ("sight", "sight.png", 128, sight, False),
    ("tiles", "tiles.png", 128, tiles, True),
    ("tilesw", "tilesw.png", 128, tiles_windows, True),
] + [(name, name + ".png", 128, glyph(draw), False) for name, draw in GLYPHS] + [
    ("asteroid", "ast2.png", 1024, asteroid, True),
    ("holoback_1", "holoback_1.png", 512, holoback, False),
    ("tyn", "tyn.png", 128, tyn_logo, False),
])


# --- the contact sheet ---------------------------------------------------------------

def contact_sheet(pictures):
    """Every image at 128 x 128 (larger ones shrunk, tiling ones shown 2 x 2
    at half size to show their seams) over a checkerboard, named, and the
    glyphs and the sight as the game draws them: 24 x 24 with linear
    filtering and no mipmaps, enlarged four times."""
    cell_w, cell_h, columns = 150, 170, 8
    rows = (len(pictures) + columns - 1) // columns
    glyph_names = [name for name, _ in GLYPHS]
    strip_h = 24 * 4 + 40
    width = columns * cell_w + 20
    height = rows * cell_h + 30 + 2 * strip_h
    sheet = np.zeros((height, width, 4))
    sheet[..., :3] = 24
    sheet[..., 3] = 255
    for k, (name, size, tiled, image) in enumerate(pictures):
        x = 10 + (k % columns) * cell_w + 11
        y = 10 + (k // columns) * cell_h
        board = cl.checkerboard(128, 128)
        cl.paste(sheet, board, x, y)
        if tiled:
            half = cl.sample_bilinear(image, 64, 64) if size != 64 else image
            tile = np.concatenate([np.concatenate([half, half], axis=1)] * 2, axis=0)
            cl.paste(sheet, tile, x, y)
        else:
            cl.paste(sheet, cl.sample_bilinear(image, 128, 128) if size != 128 else image, x, y)
        cl.paste(sheet, cl.label_image("%d %s" % (k, name), 14), x, y + 131)
        cl.paste(sheet, cl.label_image("%d x %d" % (size, size), 12, (170, 170, 170)), x, y + 148)
    by_name = {name: image for name, _, _, image in pictures}
    y0 = 10 + rows * cell_h + 10
    cl.paste(sheet, cl.label_image("at 24 x 24 as drawn, enlarged 4 times:", 14), 10, y0)
    per_row = (width - 20) // (24 * 4 + 6)
    for k, name in enumerate(glyph_names):
        small = cl.sample_bilinear(by_name[name], 24, 24)
        big = np.repeat(np.repeat(small, 4, axis=0), 4, axis=1)
        x = 10 + (k % per_row) * (24 * 4 + 6)
        y = y0 + 20 + (k // per_row) * (24 * 4 + 6)
        cl.paste(sheet, cl.checkerboard(96, 96, 12), x, y)
        cl.paste(sheet, big, x, y)
    return sheet


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", required=True, help="the content folder")
    parser.add_argument("--sheet", help="where to write the contact sheet")
    args = parser.parse_args()
    pictures = []
    for name, file_name, size, make, tiled in IMAGES:
        image = make(size)
        assert image.shape == (size, size, 4), name
        cl.write_png(os.path.join(args.out, "media", file_name), cl.to_bytes(image))
        pictures.append((name, size, tiled, cl.to_bytes(image).astype(np.float64)))
    if args.sheet:
        sheet = contact_sheet(pictures)
        cl.write_png(args.sheet, cl.to_bytes(sheet[..., :3]))


if __name__ == "__main__":
    main()
