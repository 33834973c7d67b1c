"""The building blocks of the content models: meshes made of flat facets or
smooth surfaces, checked and written as the engine's mesh memblocks.

Space here is the engine's: +X right, +Y up, +Z forward (the way a model
faces), a left-handed frame. A triangle a, b, c faces the side from which
it is seen counter-clockwise; its outward normal is the engine's cross
product (b - a) x (c - a), which is the right-handed cross product with the
operands swapped.

Every value is computed in double precision and stored as a 32-bit float;
vertices meant to share a position are made from the same numbers, so
their stored bits are equal.
"""

import math
import struct

# The engine leaves a triangle out of its collision faces when an edge from
# the first corner is shorter than 0.001 or the cross product is shorter
# than 1e-6; the checks here keep a margin above both.
MIN_EDGE = 0.0015
MIN_CROSS = 2e-6


def f32(x):
    """The value as a 32-bit float stores it (negative zero made positive)."""
    v = struct.unpack("<f", struct.pack("<f", x))[0]
    return 0.0 if v == 0.0 else v


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    """The engine's (left-handed) cross product: cross(X, Y) = -Z."""
    return (b[1] * a[2] - b[2] * a[1], b[2] * a[0] - b[0] * a[2], b[0] * a[1] - b[1] * a[0])


def length(a):
    return math.sqrt(dot(a, a))


def normalize(a):
    n = length(a)
    return (a[0] / n, a[1] / n, a[2] / n) if n > 0 else (0.0, 0.0, 0.0)


def polygon_normal(points):
    """The outward normal of a planar polygon wound counter-clockwise as seen
    from outside (Newell's sum with the engine's handedness)."""
    n = (0.0, 0.0, 0.0)
    centre = scale(points[0], 0.0)
    for p in points:
        centre = add(centre, p)
    centre = scale(centre, 1.0 / len(points))
    for i in range(len(points)):
        a = sub(points[i], centre)
        b = sub(points[(i + 1) % len(points)], centre)
        n = add(n, cross(a, b))
    return normalize(n)


def box_uv(p, n, density):
    """Texture coordinates by the axis the facet faces most: the two other
    coordinates, so many units of texture per unit of model."""
    ax, ay, az = abs(n[0]), abs(n[1]), abs(n[2])
    if ax >= ay and ax >= az:
        u, v = (p[2] if n[0] > 0 else -p[2]), -p[1]
    elif ay >= az:
        u, v = p[0], (p[2] if n[1] < 0 else -p[2])
    else:
        u, v = (p[0] if n[2] < 0 else -p[0]), -p[1]
    return (u * density, v * density)


class Mesh:
    """Vertices of "position", "normal", "uv" and, when asked for, "color"
    (four bytes), with a triangle list."""

    def __init__(self, colour=False):
        self.colour = colour
        self.positions = []
        self.normals = []
        self.uvs = []
        self.colours = []
        self.triangles = []

    def vertex(self, p, n, uv, c=(255, 255, 255, 0)):
        self.positions.append(tuple(f32(x) for x in p))
        self.normals.append(tuple(f32(x) for x in normalize(n)))
        self.uvs.append((f32(uv[0]), f32(uv[1])))
        self.colours.append(tuple(int(x) for x in c))
        return len(self.positions) - 1

    def triangle(self, a, b, c):
        """A triangle of three vertices; a degenerate one is a fault of the
        model and stops the tool."""
        pa, pb, pc = self.positions[a], self.positions[b], self.positions[c]
        e1, e2, e3 = sub(pb, pa), sub(pc, pa), sub(pc, pb)
        if min(length(e1), length(e2), length(e3)) < MIN_EDGE or length(cross(e1, e2)) < MIN_CROSS:
            raise ValueError("degenerate triangle %r %r %r" % (pa, pb, pc))
        self.triangles.append((a, b, c))

    def facet(self, points, colour=(255, 255, 255, 0), density=1.0, uv=None):
        """A flat convex polygon wound counter-clockwise as seen from outside,
        with its own vertices (a hard edge all round) and box-projected
        texture coordinates unless given. Corners that coincide with their
        successor are dropped."""
        pts = []
        for p in points:
            if not pts or length(sub(p, pts[-1])) >= MIN_EDGE:
                pts.append(p)
        if len(pts) > 1 and length(sub(pts[0], pts[-1])) < MIN_EDGE:
            pts.pop()
        if len(pts) < 3:
            return
        n = polygon_normal(pts)
        first = len(self.positions)
        for i, p in enumerate(pts):
            self.vertex(p, n, uv[i] if uv else box_uv(p, n, density), colour)
        for i in range(1, len(pts) - 1):
            self.triangle(first, first + i, first + i + 1)

    def append(self, other):
        base = len(self.positions)
        self.positions += other.positions
        self.normals += other.normals
        self.uvs += other.uvs
        self.colours += other.colours
        self.triangles += [(a + base, b + base, c + base) for a, b, c in other.triangles]

    def flip(self):
        """Turns every triangle and normal the other way (for parts made of
        facets, whose normals follow their winding)."""
        self.triangles = [(a, c, b) for a, b, c in self.triangles]
        self.normals = [tuple(f32(-x) for x in n) for n in self.normals]

    def transformed(self, fn, normal_fn):
        """A copy with positions through fn and normals through normal_fn."""
        out = Mesh(self.colour)
        for p, n, uv, c in zip(self.positions, self.normals, self.uvs, self.colours):
            out.vertex(fn(p), normal_fn(n), uv, c)
        for t in self.triangles:
            out.triangle(*t)
        return out

    def mirrored_x(self):
        """The mirror image across the plane x = 0, wound outward again."""
        m = self.transformed(lambda p: (-p[0], p[1], p[2]), lambda n: (-n[0], n[1], n[2]))
        m.triangles = [(a, c, b) for a, b, c in m.triangles]
        return m

    # ------------------------------------------------------------ checks

    def signed_volume(self):
        """The enclosed volume: positive when every triangle faces outward."""
        v = 0.0
        for a, b, c in self.triangles:
            pa, pb, pc = self.positions[a], self.positions[b], self.positions[c]
            v += dot(pa, cross(pb, pc))
        return v / 6.0

    def open_edges(self):
        """Directed edges between welded positions that are not matched by the
        same edge the other way exactly once: none for a closed hull."""
        count = {}
        for t in self.triangles:
            for i in range(3):
                e = (self.positions[t[i]], self.positions[t[(i + 1) % 3]])
                count[e] = count.get(e, 0) + 1
        return [e for e, k in count.items() if k != 1 or count.get((e[1], e[0]), 0) != 1]

    def closed_part(self):
        """The part itself; stops the tool when it is open or faces inward."""
        if self.open_edges():
            raise ValueError("part is not closed: %r" % self.open_edges()[:4])
        if self.signed_volume() <= 0:
            raise ValueError("part faces inward")
        return self

    def bounds(self):
        lo = [min(p[k] for p in self.positions) for k in range(3)]
        hi = [max(p[k] for p in self.positions) for k in range(3)]
        return lo, hi

    # ------------------------------------------------------------ output

    def memblock(self):
        """The mesh memblock: header, attribute descriptors, interleaved
        vertices and 32-bit indices, little-endian."""
        attributes = [("position", 0, 3), ("normal", 0, 3), ("uv", 0, 2)]
        if self.colour:
            attributes.append(("color", 1, 4))
        descriptors = b""
        stride = 0
        for name, kind, components in attributes:
            raw = name.encode("ascii")
            field = (len(raw) & ~3) + 4
            normalise = 1 if kind == 1 else 0
            descriptors += struct.pack("<BBBB", kind, components, normalise, field)
            descriptors += raw + b"\0" * (field - len(raw))
            stride += 4 if kind == 1 else 4 * components
        vertex_count = len(self.positions)
        index_count = 3 * len(self.triangles)
        vertex_start = 24 + len(descriptors)
        index_start = vertex_start + stride * vertex_count
        out = bytearray(struct.pack("<6i", vertex_count, index_count, len(attributes), stride, vertex_start,
                                    index_start if index_count else 0))
        out += descriptors
        for i in range(vertex_count):
            out += struct.pack("<8f", *(self.positions[i] + self.normals[i] + self.uvs[i]))
            if self.colour:
                out += struct.pack("<4B", *self.colours[i])
        for t in self.triangles:
            out += struct.pack("<3I", *t)
        return bytes(out)


# ---------------------------------------------------------------- shapes


def loft(sections, colour_fn, density, caps=(True, True)):
    """A flat-faceted hull through cross-sections of equal corner counts,
    from the back (lowest z) to the front. Each section is a list of 3D
    corners in the same order; neighbouring sections are joined by two
    triangles per corner pair (one where two corners meet), and the first
    and last sections are closed by flat caps when asked. colour_fn(centre,
    outward normal) gives each facet's colour."""
    polygons = []
    k = len(sections[0])
    for s in range(len(sections) - 1):
        back, front = sections[s], sections[s + 1]
        for i in range(k):
            j = (i + 1) % k
            quad = [back[i], back[j], front[j], front[i]]
            for tri in ([quad[0], quad[1], quad[2]], [quad[0], quad[2], quad[3]]):
                if (min(length(sub(tri[0], tri[1])), length(sub(tri[1], tri[2])), length(sub(tri[2], tri[0])))
                        >= MIN_EDGE):
                    polygons.append(tri)
    if caps[0]:
        polygons.append(list(reversed(sections[0])))
    if caps[1]:
        polygons.append(list(sections[-1]))
    # Wound outward: the enclosed volume of the fans must be positive.
    volume = 0.0
    for pts in polygons:
        for i in range(1, len(pts) - 1):
            volume += dot(pts[0], cross(pts[i], pts[i + 1]))
    if volume < 0:
        polygons = [list(reversed(pts)) for pts in polygons]
    m = Mesh(True)
    for pts in polygons:
        centre = scale(pts[0], 0.0)
        for p in pts:
            centre = add(centre, p)
        m.facet(pts, colour_fn(scale(centre, 1.0 / len(pts)), polygon_normal(pts)), density)
    return m.closed_part()


def prism(outline, y_or_x, half, axis, colour, density):
    """A flat slab: a convex outline in the plane of the two axes other than
    `axis`, extruded to +-half about the plane at `y_or_x` on that axis."""
    def point(q, side):
        if axis == 0:
            return (y_or_x + side * half, q[1], q[0])
        if axis == 1:
            return (q[0], y_or_x + side * half, q[1])
        return (q[0], q[1], y_or_x + side * half)
    sections = [[point(q, -1) for q in outline], [point(q, 1) for q in outline]]
    m = Mesh(True)
    k = len(outline)
    for i in range(k):
        j = (i + 1) % k
        m.facet([sections[0][i], sections[0][j], sections[1][j], sections[1][i]], colour, density)
    m.facet(list(reversed(sections[0])), colour, density)
    m.facet(sections[1], colour, density)
    if m.signed_volume() < 0:
        m.flip()
    return m.closed_part()


def tube(centre, radius_at, z_from, z_to, sides, colour_fn, density, steps=1):
    """A smooth round tube along z from z_from to z_to about centre (x, y),
    with radius_at(t) for t from 0 (back) to 1 (front) over `steps` rings,
    closed by flat caps; colour_fn(part) with part "side", "back" or
    "front"."""
    m = Mesh(True)
    cx, cy = centre
    rings = []
    for s in range(steps + 1):
        t = s / steps
        z = z_from + (z_to - z_from) * t
        r = radius_at(t)
        ring = []
        for i in range(sides + 1):
            a = 2 * math.pi * (i % sides) / sides
            ring.append(((cx + r * math.cos(a), cy + r * math.sin(a), z), (math.cos(a), math.sin(a), 0.0),
                         i / sides))
        rings.append(ring)
    circumference = 2 * math.pi * radius_at(0.5)
    side = colour_fn("side")
    index = []
    for s, ring in enumerate(rings):
        row = []
        for p, n, u in ring:
            row.append(m.vertex(p, n, (u * circumference * density, (p[2] - z_from) * density), side))
        index.append(row)
    for s in range(steps):
        for i in range(sides):
            a, b, c, d = index[s][i], index[s][i + 1], index[s + 1][i + 1], index[s + 1][i]
            m.triangle(a, c, b)
            m.triangle(a, d, c)
    for which, ring in ((0, rings[0]), (1, rings[-1])):
        # Corners by rising angle face -z.
        pts = [p for p, n, u in ring[:sides]]
        if which == 1:
            pts = list(reversed(pts))
        uv = [((p[0] - cx) * density, (p[1] - cy) * density) for p in pts]
        m.facet(pts, colour_fn("back" if which == 0 else "front"), density, uv)
    return m.closed_part()
