#!/usr/bin/python3
"""Writes the engine's built-in images: engine/render/builtin/*.png and the
glyph tables of the two built-in proportional fonts in
engine/render/BuiltinGlyphTables.cpp.

Needs Debian's python3-pil and fonts-dejavu-core (apt-get install
python3-pil fonts-dejavu-core). The build embeds the PNG files; it does not
run this tool. Run it by hand when the pictures must change and commit its
output:

    /usr/bin/python3 tools/builtin_images/make_builtin_images.py [--out DIR]

Every image keeps the size and PNG kind the engine expects of it (checked
before anything is written). The letter images "ascii.png" and
"asciiExt.png" are grids of 16 columns of 10 x 16 cells for the character
codes 32..127 and 128..255; "Arial.png" and "Avenir.png" hold 95 glyphs for
the codes 32..126 at the positions of their glyph tables, whose first and
last entries are fixed.
"""

import argparse
import io
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
SANS = os.path.join(FONT_DIR, "DejaVuSans.ttf")
SANS_BOLD = os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")
MONO = os.path.join(FONT_DIR, "DejaVuSansMono.ttf")

# Supersampling factor of the drawn (not lettered) pictures.
SS = 4

# Windows-1252 characters of the codes 0x80..0x9F; None where it has none.
CP1252_HIGH = [
    "\u20ac", None, "\u201a", "\u0192", "\u201e", "\u2026", "\u2020", "\u2021",
    "\u02c6", "\u2030", "\u0160", "\u2039", "\u0152", None, "\u017d", None,
    None, "\u2018", "\u2019", "\u201c", "\u201d", "\u2022", "\u2013", "\u2014",
    "\u02dc", "\u2122", "\u0161", "\u203a", "\u0153", None, "\u017e", "\u0178",
]


def char_for_code(code):
    """The character drawn for a letter-table code, or None."""
    if code < 32 or code == 127:
        return None
    if 0x80 <= code <= 0x9F:
        return CP1252_HIGH[code - 0x80]
    if code == 0xA0:
        return None  # no-break space
    return chr(code)


# --- letter grids -------------------------------------------------------------

def letter_grid(first_code, rows):
    """A 160 x (rows x 16) grey + alpha image of 10 x 16 cells, white letters
    whose alpha is their coverage."""
    cell_w, cell_h = 10, 16
    width, height = 16 * cell_w, rows * cell_h
    font = ImageFont.truetype(MONO, 13)
    coverage = Image.new("L", (width, height), 0)
    draw = ImageDraw.Draw(coverage)
    ascent, _ = font.getmetrics()
    for index in range(16 * rows):
        ch = char_for_code(first_code + index)
        if ch is None:
            continue
        col, row = index % 16, index // 16
        advance = font.getlength(ch)
        x = col * cell_w + (cell_w - advance) / 2.0
        y = row * cell_h + 12 - ascent  # baseline 12 pixels down the cell
        cell = Image.new("L", (cell_w, cell_h), 0)
        ImageDraw.Draw(cell).text((x - col * cell_w, y - row * cell_h), ch, fill=255, font=font)
        coverage.paste(cell, (col * cell_w, row * cell_h))
    white = Image.new("L", (width, height), 255)
    return Image.merge("LA", (white, coverage))


# --- proportional font pages ----------------------------------------------------

def font_page(size, cell_h, font_size, first, last, rows_y, x0, gap, last_row_before):
    """A font page of white glyphs (16 alpha levels) for codes 32..126 and its
    glyph table [(code, x, y, width, height)]. first and last are the fixed
    first and last entries; rows_y are the top rows of the glyph rows; the row
    of the last glyph holds last_row_before glyphs in front of it."""
    font = ImageFont.truetype(SANS, font_size)
    codes = list(range(32, 127))
    widths = {c: int(round(font.getlength(chr(c)))) for c in codes}
    widths[first[0]] = first[3]
    widths[last[0]] = last[3]

    middle = codes[: len(codes) - 1 - last_row_before]
    tail = codes[len(codes) - 1 - last_row_before: -1]
    upper_rows = [r for r in rows_y if r != last[2]]
    per_row, extra = divmod(len(middle), len(upper_rows))
    table = []
    at = 0
    for i, y in enumerate(upper_rows):
        count = per_row + (1 if i < extra else 0)
        x = x0
        for code in middle[at: at + count]:
            table.append((code, x, y, widths[code], cell_h))
            x += widths[code] + gap
        if x - gap > size[0]:
            raise SystemExit("glyph row %d does not fit" % i)
        at += count
    x = x0
    for code in tail:
        table.append((code, x, last[2], widths[code], cell_h))
        x += widths[code] + gap
    if x > last[1]:
        raise SystemExit("the glyphs before the last one do not fit")
    table.append(last)
    if table[0] != first:
        raise SystemExit("first glyph entry %r, expected %r" % (table[0], first))

    coverage = Image.new("L", size, 0)
    ascent, descent = font.getmetrics()
    for code, x, y, w, h in table:
        cell = Image.new("L", (w, h), 0)
        advance = font.getlength(chr(code))
        top = (h - (ascent + descent)) // 2
        ImageDraw.Draw(cell).text(((w - advance) / 2.0, top), chr(code), fill=255, font=font)
        coverage.paste(cell, (x, y))
    # 16 levels of white, index = level.
    page = coverage.point(lambda v: (v * 15 + 127) // 255).convert("P")
    page.putpalette([255, 255, 255] * 16)
    page.info["transparency"] = bytes((i * 255) // 15 for i in range(16))
    return page, table


# --- drawn pictures -------------------------------------------------------------

def canvas(width, height, colour=(0, 0, 0, 0)):
    image = Image.new("RGBA", (width * SS, height * SS), colour)
    return image, ImageDraw.Draw(image)


def finish(image, width, height, colours):
    """Down-samples a supersampled picture and reduces it to a palette."""
    small = image.resize((width, height), Image.Resampling.LANCZOS)
    return small.quantize(colors=colours, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)


def disc(draw, cx, cy, r, **kw):
    draw.ellipse((SS * (cx - r), SS * (cy - r), SS * (cx + r), SS * (cy + r)), **kw)


def joystick_outer():
    image, draw = canvas(128, 128)
    disc(draw, 64, 64, 62, fill=(255, 255, 255, 48), outline=(255, 255, 255, 200), width=4 * SS)
    disc(draw, 64, 64, 40, outline=(255, 255, 255, 90), width=2 * SS)
    return finish(image, 128, 128, 256)


def joystick_inner():
    image, draw = canvas(80, 80)
    disc(draw, 40, 40, 38, fill=(255, 255, 255, 150), outline=(255, 255, 255, 230), width=3 * SS)
    return finish(image, 80, 80, 256)


def button(down):
    image, draw = canvas(64, 64)
    shade = 110 if down else 190
    for step in range(30, 0, -1):
        level = shade + (30 - step) * (2 if not down else 1)
        disc(draw, 32, 32 + (1 if down else 0), step, fill=(level, level, min(255, level + 20), 255))
    disc(draw, 32, 32, 30, outline=(255, 255, 255, 255) if not down else (200, 200, 220, 255), width=2 * SS)
    return finish(image, 64, 64, 256)


def missing():
    image = Image.new("RGB", (64, 64), (0, 0, 0))
    draw = ImageDraw.Draw(image)
    for y in range(0, 64, 8):
        for x in range(0, 64, 8):
            if (x // 8 + y // 8) % 2 == 0:
                draw.rectangle((x, y, x + 7, y + 7), fill=(255, 0, 255))
    font = ImageFont.truetype(SANS_BOLD, 44)
    draw.text((32, 33), "?", fill=(255, 255, 255), font=font, anchor="mm", stroke_width=2,
              stroke_fill=(0, 0, 0))
    palette = Image.new("P", (1, 1))
    palette.putpalette([255, 0, 255, 0, 0, 0, 255, 255, 255, 128, 0, 128] + [0] * (252 * 3))
    return image.quantize(colors=4, palette=palette, dither=Image.Dither.NONE)


def backdrop():
    image = Image.new("P", (1024, 1024), 0)
    image.putpalette([14, 22, 44, 30, 46, 86])
    draw = ImageDraw.Draw(image)
    for at in range(0, 1024, 64):
        draw.line((at, 0, at, 1023), fill=1, width=2)
        draw.line((0, at, 1023, at), fill=1, width=2)
    for at in range(-1024, 1024, 128):
        draw.line((at, 1023, at + 1023, 0), fill=1, width=1)
    return image


def power():
    image, draw = canvas(128, 128)
    s = SS
    draw.arc((s * 24, s * 24, s * 104, s * 104), start=-60, end=240, fill=(255, 255, 255, 255), width=10 * s)
    draw.rounded_rectangle((s * 59, s * 12, s * 69, s * 66), radius=5 * s, fill=(255, 255, 255, 255))
    return finish(image, 128, 128, 256)


def logo():
    image, draw = canvas(512, 512)
    disc(draw, 256, 256, 240, fill=(24, 40, 88, 255), outline=(120, 170, 255, 255), width=14 * SS)
    font = ImageFont.truetype(SANS_BOLD, 170 * SS)
    draw.text((256 * SS, 256 * SS), "TYN", fill=(255, 255, 255, 255), font=font, anchor="mm")
    return finish(image, 512, 512, 256)


def spinner():
    image, draw = canvas(512, 512)
    import math
    for i in range(12):
        angle = math.radians(i * 30 - 90)
        cx = 256 + 200 * math.cos(angle)
        cy = 256 + 200 * math.sin(angle)
        alpha = int(255 * (i + 1) / 12)
        disc(draw, cx, cy, 30, fill=(255, 255, 255, alpha))
    return finish(image, 512, 512, 256)


HELP_LINES = [
    "This program runs on the TYN engine.",
    "",
    "Keyboard, mouse, touch and gamepads",
    "are read every frame.",
    "",
    "Images, sounds and models load from",
    "the program's folder or its write folder.",
    "",
    "Press Escape to leave.",
]


def help_page():
    image = Image.new("RGBA", (640, 800), (18, 26, 50, 255))
    draw = ImageDraw.Draw(image)
    draw.rectangle((12, 12, 627, 787), outline=(120, 170, 255, 255), width=4)
    title = ImageFont.truetype(SANS_BOLD, 56)
    draw.text((320, 90), "TYN Help", fill=(255, 255, 255, 255), font=title, anchor="mm")
    body = ImageFont.truetype(SANS, 26)
    y = 190
    for line in HELP_LINES:
        if line:
            draw.text((48, y), line, fill=(220, 230, 255, 255), font=body)
        y += 40
    return image.quantize(colors=256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)


def help_icon():
    image = Image.new("L", (128 * SS, 128 * SS), 0)
    draw = ImageDraw.Draw(image)
    draw.ellipse((4 * SS, 4 * SS, 124 * SS, 124 * SS), fill=255)
    font = ImageFont.truetype(SANS_BOLD, 96 * SS)
    draw.text((64 * SS, 66 * SS), "?", fill=0, font=font, anchor="mm")
    small = image.resize((128, 128), Image.Resampling.LANCZOS).point(lambda v: 1 if v >= 128 else 0)
    icon = small.convert("P")
    icon.putpalette([0, 0, 0, 255, 255, 255])
    icon.info["transparency"] = bytes([0, 255])
    return icon


# --- output -----------------------------------------------------------------------

# name, (width, height), PNG colour type, bit depth.
EXPECTED = {
    "ascii.png": ((160, 96), 4, 8),
    "asciiExt.png": ((160, 128), 4, 8),
    "JoystickOuter.png": ((128, 128), 3, 8),
    "JoystickInner.png": ((80, 80), 3, 8),
    "Button.png": ((64, 64), 3, 8),
    "ButtonDown.png": ((64, 64), 3, 8),
    "Arial.png": ((512, 512), 3, 4),
    "Missing.png": ((64, 64), 3, 2),
    "Avenir.png": ((256, 256), 3, 4),
    "interpreter-backdrop.png": ((1024, 1024), 3, 1),
    "interpreter-power.png": ((128, 128), 3, 8),
    "interpreter-logo.png": ((512, 512), 3, 8),
    "interpreter-spinner.png": ((512, 512), 3, 8),
    "TYN-Help.png": ((640, 800), 3, 8),
    "TYN-Help-Icon.png": ((128, 128), 3, 1),
}


def png_bytes(image, bits):
    out = io.BytesIO()
    options = {"optimize": True}
    if image.mode == "P":
        options["bits"] = bits
        if "transparency" in image.info:
            options["transparency"] = image.info["transparency"]
    image.save(out, format="PNG", **options)
    return out.getvalue()


def check_png(name, data):
    size, colour_type, depth = EXPECTED[name]
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("%s: not a PNG" % name)
    width = int.from_bytes(data[16:20], "big")
    height = int.from_bytes(data[20:24], "big")
    if (width, height) != size or data[24] != depth or data[25] != colour_type:
        raise SystemExit("%s: %dx%d depth %d type %d, expected %r" %
                         (name, width, height, data[24], data[25], EXPECTED[name]))


def glyph_source(tables):
    lines = [
        "// Written by tools/builtin_images/make_builtin_images.py; do not edit.",
        "// The glyph tables of the built-in font images \"Arial.png\" and",
        "// \"Avenir.png\": character code, x, y, width, height in pixels.",
        "#include \"render/BuiltinImages.h\"",
        "",
        "// clang-format off",
    ]
    for name, table in tables:
        lines.append("const unsigned int k%sGlyphs[%d][5] = {" % (name, len(table)))
        for entry in table:
            lines.append("    {%d, %d, %d, %d, %d}," % entry)
        lines.append("};")
    lines.append("// clang-format on")
    lines.append("")
    return "\n".join(lines)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(root, "engine", "render"))
    args = parser.parse_args()

    arial, arial_table = font_page((512, 512), 64, 39, (32, 4, 9, 18, 64), (126, 263, 441, 33, 64),
                                   [9 + 72 * i for i in range(7)], 4, 4, 6)
    avenir, avenir_table = font_page((256, 256), 32, 18, (32, 0, 0, 12, 32), (126, 15, 224, 15, 32),
                                     [32 * i for i in range(8)], 0, 1, 1)
    images = {
        "ascii.png": letter_grid(32, 6),
        "asciiExt.png": letter_grid(128, 8),
        "JoystickOuter.png": joystick_outer(),
        "JoystickInner.png": joystick_inner(),
        "Button.png": button(False),
        "ButtonDown.png": button(True),
        "Arial.png": arial,
        "Missing.png": missing(),
        "Avenir.png": avenir,
        "interpreter-backdrop.png": backdrop(),
        "interpreter-power.png": power(),
        "interpreter-logo.png": logo(),
        "interpreter-spinner.png": spinner(),
        "TYN-Help.png": help_page(),
        "TYN-Help-Icon.png": help_icon(),
    }
    folder = os.path.join(args.out, "builtin")
    os.makedirs(folder, exist_ok=True)
    for name, image in images.items():
        data = png_bytes(image, EXPECTED[name][2])
        check_png(name, data)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    with open(os.path.join(args.out, "BuiltinGlyphTables.cpp"), "w") as f:
        f.write(glyph_source([("Arial", arial_table), ("Avenir", avenir_table)]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
