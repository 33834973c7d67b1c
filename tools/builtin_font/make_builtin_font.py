#!/usr/bin/python3
"""Writes the engine's built-in TrueType font,
engine/scene2d/builtin/BuiltinFont.ttf.zlib: DejaVu Sans cut down to the
characters a player meets, compressed with zlib.

Needs Debian's fonts-dejavu-core and python3-fonttools (apt-get install
fonts-dejavu-core python3-fonttools). The build embeds the output; it does
not run this tool. Run it by hand when the font must change and commit its
output:

    /usr/bin/python3 tools/builtin_font/make_builtin_font.py [--out FILE] [--seeds DIR]

The engine inflates the font into a buffer of 305872 bytes, so the font may
not be larger than that (checked before anything is written). The subset
keeps the TrueType hinting, which small pixel sizes need, and every name
record, which carries the font's copyright and licence; the layout tables
(GSUB, GPOS, GDEF) and the MATH table go, since the engine draws one glyph
per character without shaping. The characters kept are the blocks in BLOCKS
below and the replacement character.

With --seeds the tool also writes the seed fonts of the font reader's fuzz
target (tests/fuzz/corpus/font/): a few characters of the same font with
and without hinting, and a copy cut short.
"""

import argparse
import io
import os
import sys
import zlib

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "..", "engine", "scene2d", "builtin", "BuiltinFont.ttf.zlib")

# The size of the engine's buffer for the inflated font.
BUFFER_SIZE = 305872

# Unicode blocks kept, first and last code point.
BLOCKS = [
    ("Basic Latin", 0x0020, 0x007E),
    ("Latin-1 Supplement", 0x00A0, 0x00FF),
    ("Latin Extended-A", 0x0100, 0x017F),
    ("Latin Extended-B", 0x0180, 0x024F),
    ("Spacing Modifier Letters", 0x02B0, 0x02FF),
    ("Greek and Coptic", 0x0370, 0x03FF),
    ("Cyrillic", 0x0400, 0x04FF),
    ("Cyrillic Supplement", 0x0500, 0x052F),
    ("Latin Extended Additional", 0x1E00, 0x1EFF),
    ("General Punctuation", 0x2000, 0x206F),
    ("Superscripts and Subscripts", 0x2070, 0x209F),
    ("Currency Symbols", 0x20A0, 0x20CF),
    ("Letterlike Symbols", 0x2100, 0x214F),
    ("Number Forms", 0x2150, 0x218F),
    ("Arrows", 0x2190, 0x21FF),
    ("Mathematical Operators", 0x2200, 0x22FF),
    ("Box Drawing", 0x2500, 0x257F),
    ("Block Elements", 0x2580, 0x259F),
    ("Geometric Shapes", 0x25A0, 0x25FF),
]
EXTRA = [0xFFFD]

# Characters that must be in the font whatever the blocks say: Latin-1,
# Latin Extended-A, Greek and Cyrillic letters, and the Windows-1252
# characters of 0x80..0x9F that the bitmap letters show too.
REQUIRED = (
    list(range(0x20, 0x7F)) + list(range(0xA0, 0x180)) + list(range(0x391, 0x3A2)) +
    list(range(0x3A3, 0x3AA)) + list(range(0x3B1, 0x3CA)) + list(range(0x400, 0x460)) +
    [0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x2039, 0x0152,
     0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x203A, 0x0153, 0x0178]
)


def make_font(source, codes=None, hinting=True):
    if codes is None:
        codes = set(EXTRA)
        for _, first, last in BLOCKS:
            codes.update(range(first, last + 1))
    options = subset.Options()
    options.hinting = hinting
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.layout_features = []
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "MATH", "FFTM"]
    options.glyph_names = False
    options.notdef_outline = True
    options.recalc_bounds = True
    font = TTFont(source, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=codes)
    subsetter.subset(font)
    out = io.BytesIO()
    font.save(out)
    return font, out.getvalue()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=DEFAULT_OUT, help="the compressed font to write")
    parser.add_argument("--seeds", help="a folder for the fuzz target's seed fonts")
    args = parser.parse_args()

    font, data = make_font(SOURCE)
    cmap = font.getBestCmap()
    missing = [c for c in REQUIRED if c not in cmap]
    if missing:
        sys.exit("the subset lacks " + ", ".join("U+%04X" % c for c in missing))
    if len(data) > BUFFER_SIZE:
        sys.exit("the font has %d bytes, more than the engine's %d" % (len(data), BUFFER_SIZE))
    packed = zlib.compress(data, 9)
    if zlib.decompress(packed) != data:
        sys.exit("the compressed font does not inflate to the font")

    out = os.path.normpath(args.out)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "wb") as f:
        f.write(packed)
    head = font["head"]
    print("%s: %d characters, %d glyphs, %d bytes inflated, %d compressed, box %d..%d of %d units" %
          (out, len(cmap), len(font.getGlyphOrder()), len(data), len(packed), head.yMin, head.yMax,
           head.unitsPerEm))

    if args.seeds:
        write_seeds(args.seeds)


def write_seeds(folder):
    os.makedirs(folder, exist_ok=True)
    _, hinted = make_font(SOURCE, set(map(ord, "Ag\u00e9")), hinting=True)
    _, plain = make_font(SOURCE, set(map(ord, "W\u0416")), hinting=False)
    seeds = {"hinted.ttf": hinted, "plain.ttf": plain, "cut.ttf": plain[: len(plain) // 2]}
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        print("%s: %d bytes" % (os.path.join(folder, name), len(data)))


if __name__ == "__main__":
    main()
