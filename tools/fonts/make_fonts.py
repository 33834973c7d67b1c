#!/usr/bin/python3
"""Writes the game's two font packs into the content folder:

    make_fonts.py --out CONTENT_DIR

gives CONTENT_DIR/font/Xolonium64.fpk (reference size 64) and
CONTENT_DIR/font/Xolonium128.fpk (128), rendered with FreeType from the Play
font (Debian's fonts-play, Bold).

A pack (little-endian): int32 reference size, int32 0, int32 glyph count 94,
then one record per character code 33 to 126 in code order: int32 code,
float32 advance (pixels at the reference size), float32 0, int32 n and n
bytes of PNG data. Each glyph's PNG is a square of the reference size, white
with the glyph's coverage as alpha. The game draws a glyph as a square of the
text size, squeezed to advance / reference size of its width and showing the
centre strip of that width, and moves the pen on by 0.8 of the advance. So:

- every glyph is centred horizontally in its advance box, which is centred
  in the square;
- the line fills the height: the tallest ink of the 94 characters (from the
  top of the capitals and ascenders to the bottom of the descenders) spans
  the square but for a margin of 1/32 of it above and below, and the
  baseline lies on the same row in every glyph;
- the advances are the font's own times 1.1 (the pen's 0.8 then leaves the
  letters a little closer than the font sets them), each kept below the
  reference size; a glyph whose ink would pass its box is moved in, and the
  widest are narrowed a little, so the ink stays inside the box.
"""

import argparse
import os
import struct
import sys

import freetype
import numpy as np

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "contentlib"))
import contentlib as cl  # noqa: E402

FONT = cl.PLAY_BOLD
FIRST, LAST = 33, 126
ADVANCE_FACTOR = 1.1
# The most bytes each pack may take in the resource pack.
SLOTS = {64: 70815, 128: 136205}


def ink_extent(face):
    """The highest and lowest ink of the characters, in font units."""
    top, bottom = None, None
    for code in range(FIRST, LAST + 1):
        face.load_char(chr(code), freetype.FT_LOAD_NO_SCALE)
        m = face.glyph.metrics
        top = m.horiBearingY if top is None else max(top, m.horiBearingY)
        low = m.horiBearingY - m.height
        bottom = low if bottom is None else min(bottom, low)
    return top, bottom


def layout(face, ref):
    """The pixel scale, the baseline row and, per character code, the stored
    advance and the placement of its glyph (pen origin, narrowing)."""
    top, bottom = ink_extent(face)
    margin = ref / 32.0
    scale = (ref - 2 * margin) / float(top - bottom)  # pixels per font unit
    baseline = int(round(margin + top * scale))
    glyphs = {}
    for code in range(FIRST, LAST + 1):
        face.load_char(chr(code), freetype.FT_LOAD_NO_SCALE)
        natural = face.glyph.advance.x * scale
        left = face.glyph.metrics.horiBearingX * scale
        ink = face.glyph.metrics.width * scale
        advance = float(np.float32(min(natural * ADVANCE_FACTOR, ref - 1.0)))
        glyphs[code] = (advance, place(ref, advance, natural, left, ink))
    return scale, baseline, glyphs


def place(ref, advance, natural, left, ink):
    """Where a glyph's pen origin goes in the square, and how much it is
    narrowed: the font's own advance box centred in the square, unless its
    ink would then pass the stored advance box (less a margin of 1/64 of the
    square), when it is moved in; ink wider than the box is narrowed to fit
    and centred."""
    margin = ref / 64.0
    box_left = (ref - advance) / 2.0
    room = advance - 2 * margin
    if ink > room:
        squeeze = room / ink
        return (ref - ink * squeeze) / 2.0 - left * squeeze, squeeze
    origin = (ref - natural) / 2.0
    ink_left = origin + left
    shift = max(0.0, box_left + margin - ink_left) - max(0.0, ink_left + ink - (box_left + advance - margin))
    return origin + shift, 1.0


def render_glyph(face, code, ref, scale, baseline, origin, squeeze):
    """One glyph as a ref x ref RGBA array: white, coverage in alpha."""
    size_26_6 = int(round(scale * face.units_per_EM * 64))
    face.set_char_size(size_26_6, size_26_6, 72, 72)
    matrix = freetype.Matrix(int(round(squeeze * 0x10000)), 0, 0, 0x10000)
    delta = freetype.Vector(int(round(origin * 64)), 0)
    face.set_transform(matrix, delta)
    face.load_char(chr(code), freetype.FT_LOAD_RENDER | freetype.FT_LOAD_NO_HINTING)
    bitmap = face.glyph.bitmap
    coverage = np.zeros((ref, ref))
    if bitmap.width and bitmap.rows:
        rows = np.array(bitmap.buffer, np.uint8).reshape(bitmap.rows, bitmap.pitch)[:, :bitmap.width]
        x0, y0 = face.glyph.bitmap_left, baseline - face.glyph.bitmap_top
        assert x0 >= 0 and y0 >= 0 and x0 + bitmap.width <= ref and y0 + bitmap.rows <= ref, chr(code)
        coverage[y0:y0 + bitmap.rows, x0:x0 + bitmap.width] = rows
    rgba = np.full((ref, ref, 4), 255, np.uint8)
    rgba[..., 3] = coverage.astype(np.uint8)
    return rgba


def font_pack(ref):
    """The bytes of one pack."""
    face = freetype.Face(FONT)
    scale, baseline, glyphs = layout(face, ref)
    records = []
    for code in range(FIRST, LAST + 1):
        advance, (origin, squeeze) = glyphs[code]
        image = render_glyph(face, code, ref, scale, baseline, origin, squeeze)
        png = cl.png_bytes(image, level=9)
        records.append(struct.pack("<iffi", code, advance, 0.0, len(png)) + png)
    return struct.pack("<iii", ref, 0, len(records)) + b"".join(records)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", required=True, help="the content folder")
    args = parser.parse_args()
    for ref in (64, 128):
        data = font_pack(ref)
        if len(data) > SLOTS[ref]:
            sys.exit("Xolonium%d.fpk: %d bytes do not fit its slot of %d" % (ref, len(data), SLOTS[ref]))
        cl.write_bytes(os.path.join(args.out, "font", "Xolonium%d.fpk" % ref), data)


if __name__ == "__main__":
    main()
