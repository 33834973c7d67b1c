"""The models that are not ships: "asteroid", "sphere", "station" and
"gate"."""

import math

from meshkit import Mesh, add, cross, dot, f32, normalize, prism, scale, sub

# ---------------------------------------------------------------- noise


def lattice(ix, iy, iz, seed):
    """A value in [0, 1) for an integer lattice point, from integer mixing
    alone (the same on every machine and run)."""
    h = (ix * 374761393 + iy * 668265263 + iz * 2147483647 + seed * 144665) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return h / 4294967296.0


def value_noise(p, seed):
    """Smooth value noise in [0, 1)."""
    ix, iy, iz = math.floor(p[0]), math.floor(p[1]), math.floor(p[2])
    fx, fy, fz = p[0] - ix, p[1] - iy, p[2] - iz
    sx, sy, sz = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy), fz * fz * (3 - 2 * fz)
    total = 0.0
    for dz in (0, 1):
        for dy in (0, 1):
            for dx in (0, 1):
                w = (sx if dx else 1 - sx) * (sy if dy else 1 - sy) * (sz if dz else 1 - sz)
                total += w * lattice(ix + dx, iy + dy, iz + dz, seed)
    return total


def fractal(p, seed, octaves):
    """Octaves of value noise, each twice the frequency and half the weight,
    in about [-1, 1]."""
    total, weight, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        f = 2.0 ** o
        total += weight * (value_noise((p[0] * f, p[1] * f, p[2] * f), seed + o) * 2 - 1)
        norm += weight
        weight *= 0.5
    return total / norm


def smooth_normals(mesh):
    """Every vertex's normal becomes the area-weighted mean of the triangles
    around its position, so duplicated vertices shade as one."""
    sums = {}
    for a, b, c in mesh.triangles:
        pa, pb, pc = mesh.positions[a], mesh.positions[b], mesh.positions[c]
        n = cross(sub(pb, pa), sub(pc, pa))
        for p in (pa, pb, pc):
            sums[p] = add(sums.get(p, (0.0, 0.0, 0.0)), n)
    mesh.normals = [tuple(f32(x) for x in normalize(sums[p])) for p in mesh.positions]


def finish(mesh, facing):
    """The mesh with every triangle wound to face the way facing(a, b, c)
    points (by the engine's normal of the triangle), then checked triangle
    by triangle and as a closed part."""
    out = Mesh(mesh.colour)
    out.positions, out.normals, out.uvs, out.colours = mesh.positions, mesh.normals, mesh.uvs, mesh.colours
    for a, b, c in mesh.triangles:
        pa, pb, pc = mesh.positions[a], mesh.positions[b], mesh.positions[c]
        n = cross(sub(pb, pa), sub(pc, pa))
        out.triangle(*((a, b, c) if dot(n, facing(a, b, c)) > 0 else (a, c, b)))
    return out.closed_part()


def away_from_middle(mesh):
    """Facing for a body that is star-shaped about the origin."""
    return lambda a, b, c: add(add(mesh.positions[a], mesh.positions[b]), mesh.positions[c])


def along_normals(mesh):
    """Facing along the normal given to each triangle's first corner."""
    return lambda a, b, c: mesh.normals[a]


# ---------------------------------------------------------------- asteroid


def asteroid():
    """A lumpy rock: a cube's six faces of 10 x 10 cells pushed out to a
    noisy potato shape with a few dents, one texture square per face,
    centred on its box and scaled to an extent of exactly 1."""
    n = 10
    shape = (1.0, 0.80, 0.88)
    craters = [normalize(d) for d in ((0.6, 0.7, -0.3), (-0.8, 0.1, 0.55), (0.1, -0.6, -0.8), (0.3, 0.2, 0.9))]

    def surface(ijk):
        cube = tuple(-1.0 + 2.0 * k / n for k in ijk)
        d = normalize(cube)
        r = 1.0 + 0.22 * fractal(scale(d, 1.6), 11, 3) + 0.06 * fractal(scale(d, 5.0), 23, 2)
        for c in craters:
            t = dot(d, c)
            if t > 0.93:
                r -= 0.09 * math.cos((1.0 - t) / 0.07 * math.pi * 0.5) ** 2
        return (d[0] * r * shape[0], d[1] * r * shape[1], d[2] * r * shape[2])

    points = {}
    mesh = Mesh(False)
    # Each face: the axis it faces, and the two axes its grid runs along.
    for axis in range(3):
        for side in (0, n):
            u_axis, v_axis = [a for a in range(3) if a != axis]
            index = {}
            for i in range(n + 1):
                for j in range(n + 1):
                    ijk = [0, 0, 0]
                    ijk[axis], ijk[u_axis], ijk[v_axis] = side, i, j
                    ijk = tuple(ijk)
                    if ijk not in points:
                        points[ijk] = surface(ijk)
                    index[(i, j)] = mesh.vertex(points[ijk], (0.0, 1.0, 0.0), (i / n, j / n))
            for i in range(n):
                for j in range(n):
                    a, b, c, d = index[(i, j)], index[(i + 1, j)], index[(i + 1, j + 1)], index[(i, j + 1)]
                    mesh.triangles += [(a, b, c), (a, c, d)]
    mesh = finish(mesh, away_from_middle(mesh))
    # Centred on its box and scaled to extent 1.
    lo, hi = mesh.bounds()
    centre = [(lo[k] + hi[k]) / 2 for k in range(3)]
    extent = max(hi[k] - lo[k] for k in range(3))
    rock = mesh.transformed(lambda p: tuple((p[k] - centre[k]) / extent for k in range(3)), lambda n: n)
    smooth_normals(rock)
    return rock.closed_part()


# ---------------------------------------------------------------- sphere


def sphere(columns=48, rings=64):
    """The unit sphere the planets are painted on: poles at (0, +-1, 0), u
    once around the Y axis, v from the top pole (0) to the bottom pole (1).
    The ring latitudes lie halfway between equal angles and equal heights,
    so that narrow latitude bands near the equator still meet rings; the
    seam and the poles repeat their vertex, bit for bit, with u in the
    middle of each column. The top pole's copies come first and the bottom
    pole's last."""
    mesh = Mesh(True)
    grey = (64, 64, 64, 0)

    def polar(t):
        return 0.5 * math.pi * t + 0.5 * math.acos(1.0 - 2.0 * t)

    angle = [2 * math.pi * j / columns for j in range(columns)]
    top = [mesh.vertex((0.0, 1.0, 0.0), (0.0, 1.0, 0.0), ((j + 0.5) / columns, 0.0), grey) for j in range(columns)]
    ring_index = []
    for r in range(1, rings):
        theta = polar(r / rings)
        y, radius = math.cos(theta), math.sin(theta)
        row = []
        for j in range(columns + 1):
            a = angle[j % columns]
            p = (radius * math.sin(a), y, radius * math.cos(a))
            row.append(mesh.vertex(p, p, (j / columns, theta / math.pi), grey))
        ring_index.append(row)
    bottom = [mesh.vertex((0.0, -1.0, 0.0), (0.0, -1.0, 0.0), ((j + 0.5) / columns, 1.0), grey)
              for j in range(columns)]
    for j in range(columns):
        mesh.triangles.append((top[j], ring_index[0][j], ring_index[0][j + 1]))
        mesh.triangles.append((bottom[j], ring_index[-1][j + 1], ring_index[-1][j]))
    for r in range(rings - 2):
        for j in range(columns):
            a, b = ring_index[r][j], ring_index[r][j + 1]
            c, d = ring_index[r + 1][j + 1], ring_index[r + 1][j]
            mesh.triangles += [(a, b, c), (a, c, d)]
    return finish(mesh, away_from_middle(mesh))


# ---------------------------------------------------------------- station


def station():
    """An orbital station of extent 1 made to spin about its Z axis: a
    sphere of radius 0.5 about Z, cut flat at the front (+Z), where a
    docking slot opens into a bay, with two habitat bands round it.
    Symmetric about the Z axis."""
    mesh = Mesh(False)
    columns, rings = 48, 18
    cut_z = 0.40
    slot_w, slot_h, bay_z = 0.12, 0.035, 0.14
    tiles_around = 32.0
    theta_cut = math.acos(-cut_z / 0.5)
    angle = [2 * math.pi * j / columns for j in range(columns)]

    def rim(j, theta):
        a = angle[j % columns]
        r = 0.5 * math.sin(theta)
        return (r * math.cos(a), r * math.sin(a), -0.5 * math.cos(theta))

    # The sphere from the back pole to the cut, smooth.
    back = [mesh.vertex((0.0, 0.0, -0.5), (0.0, 0.0, -1.0), ((j + 0.5) / columns * tiles_around, 0.0))
            for j in range(columns)]
    # Rings at even steps up to the equator and on to the cut, so the
    # equator is one of them and the extent is exactly 1.
    equator_rings = 11
    rows = []
    for r in range(1, rings + 1):
        if r <= equator_rings:
            theta = 0.5 * math.pi * r / equator_rings
        else:
            theta = 0.5 * math.pi + (theta_cut - 0.5 * math.pi) * (r - equator_rings) / (rings - equator_rings)
        row = []
        for j in range(columns + 1):
            p = rim(j, theta)
            row.append(mesh.vertex(p, p, (j / columns * tiles_around, theta * 0.5 * tiles_around / math.pi)))
        rows.append(row)
    for j in range(columns):
        mesh.triangles.append((back[j], rows[0][j], rows[0][j + 1]))
    for r in range(rings - 1):
        for j in range(columns):
            a, b, c, d = rows[r][j], rows[r][j + 1], rows[r + 1][j + 1], rows[r + 1][j]
            mesh.triangles += [(a, b, c), (a, c, d)]

    # The flat front: the rim circle zipped by angle to the slot's outline,
    # which holds the slot's corners and the points where the rim's angles
    # meet it.
    def on_slot(a):
        c, s = math.cos(a), math.sin(a)
        t = min(slot_w / abs(c) if abs(c) > 1e-12 else 1e9, slot_h / abs(s) if abs(s) > 1e-12 else 1e9)
        return (t * c, t * s)

    corner_angles = [math.atan2(slot_h, slot_w), math.pi - math.atan2(slot_h, slot_w),
                     math.pi + math.atan2(slot_h, slot_w), 2 * math.pi - math.atan2(slot_h, slot_w)]
    slot = sorted([(a, on_slot(a)) for a in angle] +
                  [(a, (slot_w * (1 if math.cos(a) > 0 else -1), slot_h * (1 if math.sin(a) > 0 else -1)))
                   for a in corner_angles])
    front = Mesh(False)
    outer = [front.vertex(rim(j, theta_cut), (0.0, 0.0, 1.0), (rim(j, theta_cut)[0] * 8, -rim(j, theta_cut)[1] * 8))
             for j in range(columns)]
    inner = [front.vertex((x, y, cut_z), (0.0, 0.0, 1.0), (x * 8, -y * 8)) for a, (x, y) in slot]
    inner_angle = [a for a, q in slot]
    i = k = 0
    while i < columns or k < len(inner):
        # Advance along the loop whose next point comes first by angle.
        next_outer = angle[i + 1] if i + 1 < columns else 2 * math.pi
        next_inner = inner_angle[k + 1] if k + 1 < len(inner) else 2 * math.pi
        if k < len(inner) and (i >= columns or next_inner <= next_outer):
            front.triangles.append((outer[i % columns], inner[k], inner[(k + 1) % len(inner)]))
            k += 1
        else:
            front.triangles.append((outer[i % columns], inner[k % len(inner)], outer[(i + 1) % columns]))
            i += 1
    # The bay: the slot's walls straight back to a flat back wall.
    bay = Mesh(False)
    loop = [(x, y) for a, (x, y) in slot]
    for k in range(len(loop)):
        (x0, y0), (x1, y1) = loop[k], loop[(k + 1) % len(loop)]
        if abs(x1 - x0) + abs(y1 - y0) < 1e-9:
            continue
        wall = [(x0, y0, cut_z), (x0, y0, bay_z), (x1, y1, bay_z), (x1, y1, cut_z)]
        # Facing into the bay, towards its axis.
        n = normalize((y1 - y0, x0 - x1, 0.0))
        if n[0] * (x0 + x1) + n[1] * (y0 + y1) > 0:
            n = (-n[0], -n[1], 0.0)
        first = len(bay.positions)
        for p in wall:
            uv = ((p[0] + p[1]) * 8, p[2] * 8)
            bay.vertex(p, n, uv)
        bay.triangles += [(first, first + 1, first + 2), (first, first + 2, first + 3)]
    centre = bay.vertex((0.0, 0.0, bay_z), (0.0, 0.0, 1.0), (0.0, 0.0))
    ring = [bay.vertex((x, y, bay_z), (0.0, 0.0, 1.0), (x * 8, -y * 8)) for x, y in loop]
    for k in range(len(ring)):
        bay.triangles.append((centre, ring[k], ring[(k + 1) % len(ring)]))
    for part in (front, bay):
        base = len(mesh.positions)
        mesh.positions += part.positions
        mesh.normals += part.normals
        mesh.uvs += part.uvs
        mesh.colours += part.colours
        mesh.triangles += [(a + base, b + base, c + base) for a, b, c in part.triangles]
    # Every triangle faces out of the solid, the way of its normals: out of
    # the sphere, towards +Z on the front, into the bay.
    checked = finish(mesh, along_normals(mesh))
    # Two habitat bands round the hull, before and behind the equator.
    for z in (-0.22, 0.22):
        r = math.sqrt(0.25 - z * z)
        white = (255, 255, 255, 0)
        checked.append(ring_band(36, r - 0.03, r + 0.04, z - 0.025, z + 0.025, white, white, tiles_around))
    return checked


# ---------------------------------------------------------------- bands


def ring_band(segments, r_in, r_out, z_back, z_front, wall, face, u_repeat, colour=False):
    """A closed band of square section about the Z axis: its outer and inner
    walls shaded smooth, its back and front faces flat, u running
    u_repeat times round; wall and face are the vertex colours of the walls
    and of the faces."""
    mesh = Mesh(colour)

    def point(j, r, z):
        a = 2 * math.pi * (j % segments) / segments
        return (r * math.cos(a), r * math.sin(a), z)

    # Four strips, each from (radius, z) to (radius, z) round the band.
    strips = [((r_out, z_back), (r_out, z_front), wall, None), ((r_in, z_front), (r_in, z_back), wall, None),
              ((r_out, z_front), (r_in, z_front), face, (0.0, 0.0, 1.0)),
              ((r_in, z_back), (r_out, z_back), face, (0.0, 0.0, -1.0))]
    for (ra, za), (rb, zb), c, flat in strips:
        rows = []
        for (r, z), v in (((ra, za), 0.0), ((rb, zb), 0.12)):
            row = []
            for j in range(segments + 1):
                p = point(j, r, z)
                if flat:
                    n = flat
                else:
                    n = (p[0], p[1], 0.0) if r == r_out else (-p[0], -p[1], 0.0)
                row.append(mesh.vertex(p, n, (j / segments * u_repeat, v), c))
            rows.append(row)
        for j in range(segments):
            a, b, c2, d = rows[0][j], rows[0][j + 1], rows[1][j + 1], rows[1][j]
            mesh.triangles += [(a, b, c2), (a, c2, d)]
    return finish(mesh, along_normals(mesh))


# ---------------------------------------------------------------- gate


def gate():
    """A ring gate facing +Z: a band of square section about the Z axis,
    outer radius 0.5, with eight beacons on its front face. Painted for the
    ship shader, texture coordinates once around (the game repeats them
    six times)."""
    r_in, r_out, half = 0.40, 0.50, 0.06
    paint, bare, glow = (214, 214, 214, 128), (190, 192, 198, 0), (255, 200, 120, 255)
    ring = ring_band(40, r_in, r_out, -half, half, bare, paint, 1.0, True)
    # Beacons: small blocks standing on the front face.
    for k in range(8):
        a = 2 * math.pi * (k + 0.5) / 8
        c, s = math.cos(a), math.sin(a)
        rm = (r_in + r_out) / 2
        outline = [(rm * c + dx * c - dy * s, rm * s + dx * s + dy * c)
                   for dx, dy in ((-0.02, -0.015), (0.02, -0.015), (0.02, 0.015), (-0.02, 0.015))]
        ring.append(prism(outline, half + 0.01, 0.015, 2, glow, 1.0))
    return ring
