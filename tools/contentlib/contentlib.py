"""What the content tools share: deterministic PNG, WAV and ICO writers, the
seeded noise of the pictures and sounds, and drawing on supersampled
canvases.

Every writer gives the same bytes for the same input on every run and
machine: no time or text chunks, fixed zlib settings, fixed filter choice.
"""

import os
import struct
import zlib

import numpy as np


def ensure_folder(path):
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)


def write_bytes(path, data):
    """Writes the bytes to path through a temporary file, so that a broken
    run never leaves a half-written output that looks up to date."""
    ensure_folder(path)
    temp = path + ".part"
    with open(temp, "wb") as out:
        out.write(data)
    os.replace(temp, path)


# --- PNG ---------------------------------------------------------------------

def _png_chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body +
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def _filtered_rows(pixels):
    """The scanlines with a PNG filter byte each: per row the filter (none,
    sub, up, average, Paeth) with the smallest sum of absolute residuals,
    the usual choice of encoders."""
    h, w, c = pixels.shape
    rows = pixels.reshape(h, w * c).astype(np.int16)
    prev = np.vstack([np.zeros((1, w * c), np.int16), rows[:-1]])
    left = np.hstack([np.zeros((h, c), np.int16), rows[:, :-c]])
    upleft = np.hstack([np.zeros((h, c), np.int16), prev[:, :-c]])
    p = left + prev - upleft
    pa, pb, pc = np.abs(p - left), np.abs(p - prev), np.abs(p - upleft)
    paeth = np.where((pa <= pb) & (pa <= pc), left, np.where(pb <= pc, prev, upleft))
    candidates = np.stack([rows, rows - left, rows - prev, rows - (left + prev) // 2, rows - paeth])
    residuals = (candidates & 0xFF).astype(np.uint8)
    costs = np.abs(residuals.astype(np.int8).astype(np.int32)).sum(axis=2)
    best = np.argmin(costs, axis=0)  # the first of equal costs, as a loop would take
    chosen = residuals[best, np.arange(h)]
    out = np.concatenate([best.astype(np.uint8)[:, None], chosen], axis=1)
    return out.tobytes()


def png_bytes(pixels, level=6):
    """An 8-bit PNG of an H x W x 4 (RGBA), x 3 (RGB) or x 2 (grey and
    alpha) array of bytes, compressed at the zlib level."""
    pixels = np.ascontiguousarray(pixels, dtype=np.uint8)
    h, w, c = pixels.shape
    colour_type = {4: 6, 2: 4, 3: 2}[c]
    header = struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0)
    compressor = zlib.compressobj(level, zlib.DEFLATED, 15, 9, zlib.Z_DEFAULT_STRATEGY)
    data = compressor.compress(_filtered_rows(pixels)) + compressor.flush()
    return (b"\x89PNG\r\n\x1a\n" + _png_chunk(b"IHDR", header) +
            _png_chunk(b"IDAT", data) + _png_chunk(b"IEND", b""))


def write_png(path, pixels, level=6):
    write_bytes(path, png_bytes(pixels, level))


# --- WAV ---------------------------------------------------------------------

def wav_bytes(samples, rate=44100):
    """A mono 16-bit PCM WAV of int16 samples: RIFF, a 16-byte "fmt " chunk
    and the "data" chunk, nothing else."""
    pcm = np.asarray(samples, dtype="<i2").tobytes()
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(pcm)) + pcm
    return b"RIFF" + struct.pack("<I", len(body)) + body


def write_wav(path, samples, rate=44100):
    write_bytes(path, wav_bytes(samples, rate))


# --- ICO ---------------------------------------------------------------------

def ico_bytes(images):
    """An icon file of RGBA images (each an N x N x 4 array, N at most 256),
    every entry a 32-bit bottom-up bitmap with its AND mask, as both the
    Windows loader and the resource compiler take them."""
    entries, blobs = [], []
    offset = 6 + 16 * len(images)
    for image in images:
        h, w, _ = image.shape
        bgra = image[::-1, :, [2, 1, 0, 3]].astype(np.uint8)
        mask_stride = ((w + 31) // 32) * 4
        mask = np.zeros((h, mask_stride), np.uint8)
        transparent = image[::-1, :, 3] == 0
        for x in range(w):
            mask[:, x // 8] |= np.where(transparent[:, x], 0x80 >> (x % 8), 0).astype(np.uint8)
        header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        blob = header + bgra.tobytes() + mask.tobytes()
        entries.append(struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset))
        blobs.append(blob)
        offset += len(blob)
    return struct.pack("<HHH", 0, 1, len(images)) + b"".join(entries) + b"".join(blobs)


# --- noise and pictures --------------------------------------------------------

def rng(seed):
    """The generator of every random choice: PCG64 with a fixed seed gives
    the same numbers on every machine."""
    return np.random.Generator(np.random.PCG64(seed))


def tileable_noise(size, octaves, seed, base=4, persistence=0.5):
    """Value noise of size x size that wraps at its edges: octaves of random
    grids (base, 2 base, ... cells across), each smoothly interpolated with
    wrap-around, summed with falling weights. Answers floats about 0..1."""
    gen = rng(seed)
    total = np.zeros((size, size))
    weight, weights = 1.0, 0.0
    cells = base
    for _ in range(octaves):
        grid = gen.random((cells, cells))
        coords = np.arange(size) * cells / size
        i0 = np.floor(coords).astype(int)
        t = coords - i0
        t = t * t * (3 - 2 * t)
        i1 = (i0 + 1) % cells
        rows0 = grid[i0][:, i0] * (1 - t)[None, :] + grid[i0][:, i1] * t[None, :]
        rows1 = grid[i1][:, i0] * (1 - t)[None, :] + grid[i1][:, i1] * t[None, :]
        layer = rows0 * (1 - t)[:, None] + rows1 * t[:, None]
        total += layer * weight
        weights += weight
        weight *= persistence
        cells *= 2
        if cells > size:
            break
    return total / weights


def to_bytes(values):
    return np.clip(np.rint(values), 0, 255).astype(np.uint8)


def bleed(rgba, passes=None):
    """Gives every fully transparent pixel the colour of its nearest opaque
    neighbours (grown outward ring by ring), so that bilinear filtering at
    an edge blends towards the edge's own colour and never towards black.
    Works on a float H x W x 4 array with alpha 0..255; answers a copy."""
    out = rgba.copy()
    known = out[..., 3] > 0
    h, w = known.shape
    limit = passes if passes is not None else max(h, w)
    for _ in range(limit):
        if known.all():
            break
        colour_sum = np.zeros((h, w, 3))
        count = np.zeros((h, w))
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                if dy == 0 and dx == 0:
                    continue
                shifted_known = np.zeros_like(known)
                shifted = np.zeros((h, w, 3))
                ys = slice(max(dy, 0), h + min(dy, 0))
                yd = slice(max(-dy, 0), h + min(-dy, 0))
                xs = slice(max(dx, 0), w + min(dx, 0))
                xd = slice(max(-dx, 0), w + min(-dx, 0))
                shifted_known[yd, xd] = known[ys, xs]
                shifted[yd, xd] = out[ys, xs, :3]
                colour_sum += shifted * shifted_known[..., None]
                count += shifted_known
        grow = (~known) & (count > 0)
        out[grow, :3] = colour_sum[grow] / count[grow][:, None]
        known = known | grow
    return out


# --- drawing -----------------------------------------------------------------

PLAY_BOLD = "/usr/share/fonts/truetype/play/Play-Bold.ttf"
PLAY_REGULAR = "/usr/share/fonts/truetype/play/Play-Regular.ttf"


def canvas(size):
    """A transparent cairo canvas of size x size pixels and its context."""
    import cairo
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    return surface, cairo.Context(surface)


def surface_rgba(surface):
    """The canvas as straight (not premultiplied) RGBA floats 0..255."""
    surface.flush()
    h, w = surface.get_height(), surface.get_width()
    data = np.frombuffer(surface.get_data(), np.uint8).reshape(h, surface.get_stride() // 4, 4)[:, :w]
    bgra = data.astype(np.float64)
    alpha = bgra[..., 3:4]
    rgb = np.where(alpha > 0, bgra[..., [2, 1, 0]] * 255.0 / np.maximum(alpha, 1), 0)
    return np.concatenate([rgb, alpha], axis=2)


def text_path(ctx, text, font_path, height, cx, cy):
    """Adds the outlines of text in the font to the cairo path, scaled so
    that its capital height is height pixels and centred on (cx, cy) by its
    ink box. Answers the ink width."""
    import freetype
    face = freetype.Face(font_path)
    face.set_char_size(1000 * 64)  # outlines in font units (26.6 at 1000 px)
    face.load_char("H", freetype.FT_LOAD_NO_SCALE | freetype.FT_LOAD_NO_HINTING)
    cap = face.glyph.metrics.height
    scale = height / cap
    outlines, pen, ink = [], 0, [None, None, None, None]
    previous = None
    for ch in text:
        index = face.get_char_index(ch)
        if previous is not None:
            pen += face.get_kerning(previous, index, freetype.FT_KERNING_UNSCALED).x
        face.load_glyph(index, freetype.FT_LOAD_NO_SCALE | freetype.FT_LOAD_NO_HINTING)
        outline = face.glyph.outline
        points = [(pen + x, y) for x, y in outline.points]
        outlines.append((points, list(outline.tags), list(outline.contours)))
        for x, y in points:
            ink[0] = x if ink[0] is None else min(ink[0], x)
            ink[1] = y if ink[1] is None else min(ink[1], y)
            ink[2] = x if ink[2] is None else max(ink[2], x)
            ink[3] = y if ink[3] is None else max(ink[3], y)
        pen += face.glyph.advance.x
        previous = index
    ox = cx - (ink[0] + ink[2]) * 0.5 * scale
    oy = cy + (ink[1] + ink[3]) * 0.5 * scale

    def at(p):
        return ox + p[0] * scale, oy - p[1] * scale

    for points, tags, contours in outlines:
        start = 0
        for end in contours:
            _contour_path(ctx, [at(p) for p in points[start:end + 1]], tags[start:end + 1])
            start = end + 1
    return (ink[2] - ink[0]) * scale


def _contour_path(ctx, points, tags):
    """One TrueType contour (on-curve points and quadratic control points,
    implied on-curve points between two controls) as cairo curves."""
    n = len(points)
    on = [t & 1 for t in tags]
    first = next((i for i in range(n) if on[i]), None)
    if first is None:  # all controls: start between the first two
        start = ((points[0][0] + points[1][0]) / 2, (points[0][1] + points[1][1]) / 2)
        order = list(range(1, n)) + [0]
    else:
        start = points[first]
        order = [(first + k) % n for k in range(1, n + 1)]
    ctx.move_to(*start)
    current, control = start, None
    for i in order:
        p = points[i]
        if on[i]:
            if control is None:
                ctx.line_to(*p)
            else:
                _quad(ctx, current, control, p)
                control = None
            current = p
        else:
            if control is not None:
                mid = ((control[0] + p[0]) / 2, (control[1] + p[1]) / 2)
                _quad(ctx, current, control, mid)
                current = mid
            control = p
    if control is not None:
        _quad(ctx, current, control, start)
    ctx.close_path()


def _quad(ctx, p0, c, p1):
    ctx.curve_to(p0[0] + 2 / 3 * (c[0] - p0[0]), p0[1] + 2 / 3 * (c[1] - p0[1]),
                 p1[0] + 2 / 3 * (c[0] - p1[0]), p1[1] + 2 / 3 * (c[1] - p1[1]), p1[0], p1[1])


def sample_bilinear(image, out_w, out_h, u0=0.0, u1=1.0):
    """What the GPU shows of a texture drawn out_w x out_h pixels with
    linear filtering and no mipmaps: one bilinear sample per target pixel
    centre, of the strip u0..u1 of the image (clamped at its edges)."""
    h, w, c = image.shape
    src = image.astype(np.float64)
    xs = (u0 + (np.arange(out_w) + 0.5) / out_w * (u1 - u0)) * w - 0.5
    ys = (np.arange(out_h) + 0.5) / out_h * h - 0.5
    x0 = np.clip(np.floor(xs).astype(int), 0, w - 1)
    y0 = np.clip(np.floor(ys).astype(int), 0, h - 1)
    x1 = np.clip(x0 + 1, 0, w - 1)
    y1 = np.clip(y0 + 1, 0, h - 1)
    fx = np.clip(xs - np.floor(xs), 0, 1)[None, :, None]
    fy = np.clip(ys - np.floor(ys), 0, 1)[:, None, None]
    top = src[y0][:, x0] * (1 - fx) + src[y0][:, x1] * fx
    bottom = src[y1][:, x0] * (1 - fx) + src[y1][:, x1] * fx
    return top * (1 - fy) + bottom * fy


def label_image(text, height, colour=(255, 255, 255)):
    """A line of text in the Play font as RGBA floats, for previews."""
    from PIL import Image, ImageDraw, ImageFont
    font = ImageFont.truetype(PLAY_REGULAR, height)
    left, top, right, bottom = font.getbbox(text)
    image = Image.new("L", (max(1, right + 2), max(1, bottom + 2)), 0)
    ImageDraw.Draw(image).text((1, 0), text, fill=255, font=font)
    alpha = np.asarray(image, np.float64)
    rgba = np.zeros(alpha.shape + (4,))
    rgba[..., :3] = colour
    rgba[..., 3] = alpha
    return rgba


def paste(dest, src, x, y):
    """Alpha-composites a float RGBA picture onto an opaque float RGB(A)
    sheet at (x, y), clipped to the sheet."""
    h, w = src.shape[:2]
    H, W = dest.shape[:2]
    x0, y0, x1, y1 = max(x, 0), max(y, 0), min(x + w, W), min(y + h, H)
    if x0 >= x1 or y0 >= y1:
        return
    part = src[y0 - y:y1 - y, x0 - x:x1 - x]
    a = part[..., 3:4] / 255.0
    dest[y0:y1, x0:x1, :3] = dest[y0:y1, x0:x1, :3] * (1 - a) + part[..., :3] * a


def checkerboard(h, w, cell=8):
    yy, xx = np.mgrid[0:h, 0:w]
    grey = np.where(((yy // cell) + (xx // cell)) % 2 == 0, 90.0, 60.0)
    out = np.zeros((h, w, 4))
    out[..., 0] = out[..., 1] = out[..., 2] = grey
    out[..., 3] = 255
    return out
