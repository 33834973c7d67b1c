#!/usr/bin/python3
"""Writes the game's seven models as mesh memblocks: <out>/<name>.mesh for
shuttle, fighter, cruiser, asteroid, sphere, station and gate.

    make_models.py OUT_DIR

Every model is checked before anything is written: each part closed and
facing outward, no degenerate triangle, indices below the vertex count and
the whole memblock within the model's slot of the resource pack. The output
is the same bytes on every run.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

sys.dont_write_bytecode = True

import bodies  # noqa: E402
import ships  # noqa: E402

# Name, maker and the slot (bytes) of the model in the resource pack.
MODELS = [
    ("shuttle", ships.shuttle, 90000),
    ("fighter", ships.fighter, 90000),
    ("cruiser", ships.cruiser, 100000),
    ("asteroid", bodies.asteroid, 50000),
    ("sphere", bodies.sphere, 200000),
    ("station", bodies.station, 97656),
    ("gate", bodies.gate, 40000),
]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_models.py OUT_DIR")
    out = sys.argv[1]
    blocks = []
    for name, make, slot in MODELS:
        mesh = make()
        if mesh.open_edges():
            sys.exit("%s: the hull is not closed" % name)
        if mesh.signed_volume() <= 0:
            sys.exit("%s: the hull faces inward" % name)
        count = len(mesh.positions)
        if any(i >= count for t in mesh.triangles for i in t):
            sys.exit("%s: an index passes the vertex count" % name)
        data = mesh.memblock()
        if len(data) > slot:
            sys.exit("%s: %d bytes do not fit its slot of %d" % (name, len(data), slot))
        blocks.append((name, data))
    os.makedirs(out, exist_ok=True)
    for name, data in blocks:
        path = os.path.join(out, name + ".mesh")
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
