"""The three ship models: "shuttle", "fighter" and "cruiser".

Each faces +Z with +Y up, its pivot at the origin, and is built around the
points where the game mounts its guns and lights its exhausts (model space,
before the ship's scale):

    shuttle  nose gun (0, -0.4417078, 2.423215);
             exhausts (+-0.3570717, -0.1216178, -1.683723)
    fighter  nose gun (0, -0.1284024, 1.232115);
             wing guns (+-0.506046, -0.1156316, 0.6376773);
             exhausts (+-0.2150698, 0.1145373, -0.7401074)
    cruiser  nose gun (0, -0.003568917, 2.938893);
             side guns (+-0.6772813, 0.0009337199, 1.976513);
             exhaust (0.01440102, 0.009160191, -1.833943)

A gun's muzzle or the nose tip lies on the hull at its mount, and each
exhaust point is the middle of its nozzle's exit. The cockpit camera sits
inside the hull, 0.5 scene units behind the pivot (0.2 above it on the
cruiser).

Vertex colours tell the ship shader what each part is: red, green and blue
are the part's own brightness and colour; alpha 0 is bare metal, 128 is
paint that takes the ship's faction colour, 255 glows by itself.
"""

from meshkit import Mesh, loft, prism, tube

BARE = (196, 198, 204, 0)
PAINT = (224, 224, 224, 128)
DARK = (74, 76, 84, 0)
GLASS = (36, 52, 74, 0)
NOZZLE = (52, 52, 56, 0)
GLOW = (255, 168, 92, 255)
RED_LIGHT = (255, 40, 30, 255)
GREEN_LIGHT = (40, 255, 60, 255)


def octagon(z, half_width, top, bottom, chamfer, centre_x=0.0):
    """A cross-section: a rectangle with its corners cut by `chamfer`."""
    w, c = half_width, min(chamfer, half_width * 0.95, (top - bottom) * 0.45)
    x = centre_x
    return [(x + w - c, top, z), (x - w + c, top, z), (x - w, top - c, z), (x - w, bottom + c, z),
            (x - w + c, bottom, z), (x + w - c, bottom, z), (x + w, bottom + c, z), (x + w, top - c, z)]


def hexagon(z, half_width, top, bottom):
    """A cross-section of a wedge hull: ridge, shoulders, chines at y = 0
    and keel."""
    w = half_width
    return [(0.0, top, z), (-0.55 * w, 0.72 * top, z), (-w, 0.0, z), (-0.55 * w, 0.72 * bottom, z),
            (0.0, bottom, z), (0.55 * w, 0.72 * bottom, z), (w, 0.0, z), (0.55 * w, 0.72 * top, z)]


def solid(colour):
    return lambda centre, normal: colour


def nozzle(centre, radius, z_inside, z_exit, density):
    """An engine bell from inside the hull back to its exit at z_exit, the
    exit disc glowing; the bell flares a little towards the exit."""
    def colour(part):
        return GLOW if part == "back" else NOZZLE
    return tube(centre, lambda t: radius * (1.0 + 0.18 * (1.0 - t)), z_exit, z_inside, 12, colour, density, 2)


def barrel(muzzle, radius, length, density):
    """A gun barrel along +Z whose muzzle disc is centred on the mount."""
    x, y, z = muzzle
    return tube((x, y), lambda t: radius, z - length, z, 8, lambda part: DARK, density)


def both_sides(part):
    """The part and its mirror image across x = 0."""
    m = Mesh(True)
    m.append(part)
    m.append(part.mirrored_x())
    return m


def build(parts):
    m = Mesh(True)
    for p in parts:
        m.append(p)
    return m


# ---------------------------------------------------------------- shuttle


def shuttle():
    """A stout transport: a boxy lifting body whose nose slopes down to the
    gun, two engine bells at the back, stub wings and a tall tail fin."""
    d = 0.55
    nose = (0.0, -0.4417078, 2.423215)
    exhaust = (0.3570717, -0.1216178, -1.683723)

    def hull_colour(centre, normal):
        z = centre[2]
        if 1.38 < z < 2.1 and normal[1] > 0.25 and abs(centre[0]) < 0.42:
            return GLASS
        if normal[1] < -0.6:
            return DARK
        if -0.5 < centre[1] < 0.05 and abs(normal[0]) > 0.6:
            return PAINT
        return BARE

    body = loft([
        octagon(-1.50, 0.60, 0.30, -0.42, 0.13),
        octagon(-0.80, 0.66, 0.37, -0.46, 0.15),
        octagon(0.60, 0.64, 0.39, -0.46, 0.15),
        octagon(1.40, 0.52, 0.24, -0.46, 0.13),
        octagon(2.08, 0.30, -0.10, -0.46, 0.08),
        octagon(nose[2], 0.11, -0.37, -0.46, 0.03),
    ], hull_colour, d)
    bell = nozzle(exhaust[:2], 0.155, -1.30, exhaust[2], d)
    # Stub wings low on the flanks, their tips lit. Prism outlines are
    # (x, z) about axis 1 and (z, y) about axis 0.
    wing = prism([(0.45, -1.30), (1.12, -1.05), (1.12, -0.55), (0.45, 0.25)], -0.36, 0.035, 1, PAINT, d)
    wing_tip = prism([(1.10, -1.05), (1.16, -0.80), (1.10, -0.55)], -0.36, 0.04, 1, GREEN_LIGHT, d)
    fin = prism([(-0.25, 0.28), (-1.55, 0.28), (-1.85, 0.88), (-1.45, 0.90)], 0.0, 0.04, 0, PAINT, d)
    fin_light = prism([(-1.70, 0.86), (-1.84, 0.88), (-1.80, 0.92), (-1.62, 0.92)], 0.0, 0.05, 0, RED_LIGHT, d)
    left_tip = wing_tip.mirrored_x()
    left_tip.colours = [RED_LIGHT] * len(left_tip.colours)
    return build([body, both_sides(bell), both_sides(wing), wing_tip, left_tip, fin, fin_light])


# ---------------------------------------------------------------- fighter


def fighter():
    """An agile arrowhead: a slim fuselage with a bubble canopy, broad wings
    carrying a gun pod each, twin canted fins and two engines high at the
    back."""
    d = 1.0
    nose_z = 1.232115
    wing_gun = (0.506046, -0.1156316, 0.6376773)
    exhaust = (0.2150698, 0.1145373, -0.7401074)

    def hull_colour(centre, normal):
        if normal[1] < -0.6:
            return DARK
        if centre[2] > 0.55 and normal[1] > 0.2:
            return PAINT
        return BARE

    body = loft([
        octagon(-0.74, 0.37, 0.27, -0.17, 0.08),
        octagon(-0.30, 0.35, 0.27, -0.19, 0.08),
        octagon(0.30, 0.23, 0.19, -0.19, 0.07),
        octagon(0.90, 0.12, 0.04, -0.17, 0.04),
        octagon(nose_z, 0.035, -0.10, -0.145, 0.01),
    ], hull_colour, d)
    canopy = loft([
        octagon(-0.10, 0.09, 0.30, 0.10, 0.05),
        octagon(0.20, 0.11, 0.30, 0.10, 0.06),
        octagon(0.55, 0.07, 0.20, 0.05, 0.04),
        octagon(0.78, 0.02, 0.06, 0.02, 0.01),
    ], solid(GLASS), d)
    # The wing: its outline as (x, z), as thick as the gun pod is centred.
    wing = prism([(0.18, -0.74), (0.88, -0.64), (0.84, 0.10), (0.18, 0.82)], wing_gun[1], 0.022, 1, PAINT, d)
    tip = prism([(0.84, -0.06), (0.89, -0.06), (0.885, 0.04), (0.84, 0.08)], wing_gun[1], 0.03, 1, GREEN_LIGHT, d)
    pod = loft([
        octagon(-0.42, 0.045, wing_gun[1] + 0.045, wing_gun[1] - 0.045, 0.015, wing_gun[0]),
        octagon(0.40, 0.045, wing_gun[1] + 0.045, wing_gun[1] - 0.045, 0.015, wing_gun[0]),
        octagon(0.48, 0.03, wing_gun[1] + 0.03, wing_gun[1] - 0.03, 0.01, wing_gun[0]),
    ], solid(DARK), d)
    gun = barrel(wing_gun, 0.016, 0.20, d)
    # A fin outline as (z, y) for axis 0, leaning outward from its root.
    fin = prism([(-0.20, 0.18), (-0.66, 0.18), (-0.86, 0.60), (-0.62, 0.62)], 0.30, 0.018, 0, PAINT, d)
    fin = fin.transformed(lambda p: (p[0] + (p[1] - 0.18) * 0.35, p[1], p[2]),
                          lambda n: (n[0], n[1] - 0.35 * n[0], n[2]))
    bell = nozzle(exhaust[:2], 0.085, -0.55, exhaust[2], d)
    left_tip = tip.mirrored_x()
    left_tip.colours = [RED_LIGHT] * len(left_tip.colours)
    return build([body, canopy, both_sides(wing), tip, left_tip, both_sides(pod), both_sides(gun),
                  both_sides(fin), both_sides(bell)])


# ---------------------------------------------------------------- cruiser


def cruiser():
    """A heavy wedge: a long hull whose chines run from the nose gun out
    past the two side guns, whose barrels stand out of them, to broad flanks
    carrying a sponson each; a spine with the bridge tower on top, one great
    engine and two engine nacelles at the back."""
    d = 1.2
    nose_z = 2.938893
    side_gun = (0.6772813, 0.0009337199, 1.976513)
    exhaust = (0.01440102, 0.009160191, -1.833943)

    def hull_colour(centre, normal):
        if normal[1] < -0.55:
            return DARK
        if normal[1] > 0.55 and centre[2] > 0.2:
            return PAINT
        return BARE

    body = loft([
        hexagon(-1.75, 1.12, 0.40, -0.28),
        hexagon(-0.90, 1.40, 0.50, -0.33),
        hexagon(0.90, 1.30, 0.48, -0.32),
        hexagon(side_gun[2], 0.52, 0.28, -0.21),
        hexagon(nose_z, 0.06, 0.035, -0.035),
    ], hull_colour, d)
    spine = loft([
        octagon(-1.55, 0.30, 0.60, 0.30, 0.08),
        octagon(0.40, 0.26, 0.58, 0.30, 0.08),
        octagon(1.45, 0.04, 0.40, 0.30, 0.01),
    ], lambda c, n: PAINT if n[1] > 0.5 else BARE, d)
    tower = loft([
        octagon(-1.45, 0.36, 0.86, 0.45, 0.08),
        octagon(-0.95, 0.34, 0.90, 0.45, 0.08),
        octagon(-0.68, 0.26, 0.80, 0.50, 0.06),
    ], lambda c, n: GLASS if n[2] > 0.5 else BARE, d)
    # Outline (z, y) about axis 0: the mast on the tower's roof.
    mast = prism([(-0.95, 0.84), (-1.35, 0.84), (-1.30, 1.08), (-1.16, 1.08)], 0.0, 0.025, 0, DARK, d)
    sponson = loft([
        octagon(-1.60, 0.10, 0.10, -0.12, 0.04, 1.32),
        octagon(-1.30, 0.15, 0.13, -0.15, 0.05, 1.36),
        octagon(0.20, 0.15, 0.13, -0.15, 0.05, 1.36),
        octagon(0.60, 0.08, 0.08, -0.09, 0.03, 1.30),
    ], lambda c, n: DARK if n[1] < -0.5 else BARE, d)
    sponson_light = prism([(1.46, 0.16), (1.53, 0.16), (1.53, 0.30), (1.46, 0.30)], 0.0, 0.03, 1, GREEN_LIGHT, d)
    nacelle = loft([
        octagon(-1.95, 0.17, 0.15, -0.17, 0.06, 0.80),
        octagon(-1.05, 0.19, 0.17, -0.19, 0.07, 0.80),
        octagon(-0.40, 0.10, 0.08, -0.10, 0.03, 0.80),
    ], lambda c, n: GLOW if n[2] < -0.9 else DARK, d)
    bell = nozzle(exhaust[:2], 0.24, -1.55, exhaust[2], d)
    gun = barrel(side_gun, 0.045, 0.5, d)
    port_light = sponson_light.mirrored_x()
    port_light.colours = [RED_LIGHT] * len(port_light.colours)
    return build([body, spine, tower, mast, both_sides(sponson), sponson_light, port_light,
                  both_sides(nacelle), bell, both_sides(gun)])
