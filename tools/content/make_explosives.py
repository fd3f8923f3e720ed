#!/usr/bin/env python3
"""Writes the explosive props: red and yellow oil barrels with hazard bands and a fuel tank on
legs, each with its hit points and an explosion template as its death effect (the blast, its
flash and sound, and a shockwave that pushes, spins, damages and shatters what is in its radius
and adds the prop's destruction points), and in "Gameplay 1" the "Explosives" group: a few of
them on the pavements by the kerb round every level's start, clear of the level start markers.

    tools/content/make_explosives.py [--help]

It edits "Gameplay 1" in place: the objects it owns (by name) are replaced, everything else in
the scene is kept, so running it again gives the same file. Run it after make_city.py,
make_combat.py, make_traffic.py and make_people.py (it keeps clear of their props and cars).
"""

import json
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_city as city  # noqa: E402
import make_combat as combat  # noqa: E402
from content_helpers import node, write  # noqa: E402  (the shared content helpers)

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"

DEFAULT, CARS, ENEMIES = 0, 11, 12
# The props' blasts reach buildings' props and people (Default), cars and the enemies, never the
# hero: a barrel the hero kicks must not hurt it.
BLAST_MASK = (1 << DEFAULT) | (1 << CARS) | (1 << ENEMIES) | (1 << combat.LIMBS)

RED, RED_DARK, YELLOW, YELLOW_DARK = "#c62f24", "#8e1f18", "#f2c230", "#b58c17"
BLACK, STEEL, STEEL_DARK, WHITE = "#1d1d1f", "#9aa1a8", "#5b6168", "#e9e6df"

OWNED = {"Explosives"}


def part(name, shape, size, color, position=(0, 0, 0), rotation=None):
    return combat.part(name, shape, size, color, position, rotation)


# [Models] a 200-litre drum: ribbed body, two hazard bands of alternating stripes, a lid with its
# bung; the fuel tank: a horizontal cylinder with domed ends in a steel saddle on four legs.

def hazard_band(name, y, body, stripe_a, stripe_b, radius=0.31):
    """A band round the drum: a ring in stripe_a with short blocks of stripe_b set into it."""
    blocks = []
    for k in range(6):
        a = math.radians(k * 60)
        blocks.append(part(f"{name}Stripe{k}", "box", (0.2, 0.1, 0.05), stripe_b,
                           (round(math.sin(a) * radius, 3), 0, round(math.cos(a) * radius, 3)), (0, k * 60, 0)))
    band = part(name, "cylinder", (2 * radius - 0.01, 0.1, 2 * radius - 0.01), stripe_a, (0, y, 0))
    band["children"] = blocks
    return band


def barrel_model(body, rim, band_a, band_b):
    return [
        part("Drum", "cylinder", (0.6, 0.9, 0.6), body, (0, 0.45, 0)),
        part("RibLow", "cylinder", (0.62, 0.03, 0.62), rim, (0, 0.3, 0)),
        part("RibHigh", "cylinder", (0.62, 0.03, 0.62), rim, (0, 0.6, 0)),
        hazard_band("BandLow", 0.14, body, band_a, band_b),
        hazard_band("BandHigh", 0.77, body, band_a, band_b),
        part("Lid", "cylinder", (0.58, 0.02, 0.58), rim, (0, 0.905, 0)),
        part("Bung", "cylinder", (0.08, 0.04, 0.08), STEEL_DARK, (0.16, 0.925, 0.08)),
        # The warning sign on its side: a diamond (a square turned 45 degrees).
        part("Warning", "box", (0.16, 0.16, 0.02), band_b if body == RED else RED, (0, 0.45, 0.305), (0, 0, 45)),
    ]


def fuel_tank_model():
    legs = []
    for sx in (-1, 1):
        for sz in (-1, 1):
            legs.append(part(f"Leg{'L' if sx < 0 else 'R'}{'B' if sz < 0 else 'F'}", "box", (0.1, 0.75, 0.1),
                             STEEL_DARK, (sx * 0.38, 0.375, sz * 0.75)))
    return legs + [
        part("SaddleB", "box", (0.9, 0.1, 0.16), STEEL, (0, 0.72, -0.75)),
        part("SaddleF", "box", (0.9, 0.1, 0.16), STEEL, (0, 0.72, 0.75)),
        part("Vessel", "cylinder", (0.95, 2.0, 0.95), WHITE, (0, 1.2, 0), (90, 0, 0)),
        part("EndB", "sphere", (0.95, 0.95, 0.4), WHITE, (0, 1.2, -1.0)),
        part("EndF", "sphere", (0.95, 0.95, 0.4), WHITE, (0, 1.2, 1.0)),
        part("Band", "cylinder", (0.97, 0.3, 0.97), RED, (0, 1.2, 0), (90, 0, 0)),
        part("WarningL", "box", (0.02, 0.24, 0.24), YELLOW, (-0.49, 1.2, 0.45), (45, 0, 0)),
        part("WarningR", "box", (0.02, 0.24, 0.24), YELLOW, (0.49, 1.2, 0.45), (45, 0, 0)),
        part("Valve", "cylinder", (0.14, 0.22, 0.14), STEEL_DARK, (0, 1.75, -0.5)),
        part("ValveWheel", "cylinder", (0.26, 0.03, 0.26), RED, (0, 1.87, -0.5)),
        part("ManHatch", "cylinder", (0.4, 0.06, 0.4), STEEL, (0, 1.69, 0.3)),
    ]


# [Props] what sets one off: a blast (its 25 damage), the hero's kick or punch (50), a heavy body
# meeting it fast; a barrel goes off at the first of them (so barrels set each other off), the fuel
# tank takes two blasts. Its points are on its own blast's shockwave, which finds itself.

PROPS = {
    # name: (model, hit points, collider size, mass, blast)
    "ExplosiveBarrelRed": (lambda: barrel_model(RED, RED_DARK, YELLOW, BLACK), 25, (0.62, 0.92, 0.62), 80,
                           "BarrelBlast"),
    "ExplosiveBarrelYellow": (lambda: barrel_model(YELLOW, YELLOW_DARK, BLACK, YELLOW), 25, (0.62, 0.92, 0.62),
                              80, "BarrelBlast"),
    "FuelTank": (fuel_tank_model, 50, (1.0, 1.75, 2.4), 400, "FuelTankBlast"),
}

# blast: (scale, radius, push at the centre, points)
BLASTS = {"BarrelBlast": (0.7, 6.0, 30000, 10), "FuelTankBlast": (1.1, 9.0, 60000, 25)}
# The shockwave waits a moment, so that a row of barrels goes off one after another.
CHAIN_DELAY = 0.15


def explosive(name):
    model, hp, size, mass, blast = PROPS[name]
    return {"name": name, "layer": "Default", "components": [
        {"type": "Rigidbody", "mass": mass, "drag": 0.1, "angular_drag": 0.5},
        {"type": "BoxCollider", "size": list(size), "center": [0, size[1] / 2, 0]},
        {"type": "DamageManager", "HP": hp, "Effect": {"template": blast}, "UseRotationOf": 0, "CanDestroy": True,
         "HitSound": [{"asset": "audio/kick_impact.json"}]},
        {"type": "ExplosiveProp", "crushSpeed": 6.0, "crushMass": 300.0},
    ], "children": [node("Model", children=model())]}


def blast_template(name):
    scale, radius, push, points = BLASTS[name]
    root = combat.explosion(name, scale, radius, push, position=(0, 0, 0), life=3.0, delay=CHAIN_DELAY)
    for child in root["children"]:
        if child["name"] == "Shockwave":
            for c in child["components"]:
                if c["type"] == "MyExplosion":
                    c["DetectLayer"] = BLAST_MASK
                    c["CenterOffset"] = [0, 0.5, 0]
            # The shockwave's own small trigger lies in its radius on a layer it searches, so
            # the blast reaches its own WantedCaller: the prop that blew up is worth its points.
            child["layer"] = "Default"
            child["components"] += [
                {"type": "SphereCollider", "is_trigger": True, "radius": 0.3, "center": [0, 0.5, 0]},
                {"type": "WantedCaller", "wantedValue": points}]
    return root


# [Placement] spots on the pavement by the kerb of every block side, a quarter of the way in from
# each corner (clear of the lamps and bins at the corners and the parked police cars mid-side).

KERB_GAP = {"barrel": 0.6, "tank": 0.85}  # metres from the kerb edge to the prop's middle
START_CLEARANCE = 12.0  # from every level's hero and tank start markers
NEAR, FAR = 26.0, 60.0  # a level's props lie this far from its hero start
PER_LEVEL = 4
# What the props keep clear of (metres between middles): other props' spots, the scene's props,
# parked police cars and the pedestrians' weapons.
SPOT_SPACING = 10.0
OTHERS_CLEARANCE = 3.0
# Per spot of a level, in order: a pair of barrels, the fuel tank, a row of three, a pair.
GROUPS = [["ExplosiveBarrelRed", "ExplosiveBarrelYellow"], ["FuelTank"],
          ["ExplosiveBarrelYellow", "ExplosiveBarrelRed", "ExplosiveBarrelRed"],
          ["ExplosiveBarrelRed", "ExplosiveBarrelYellow"]]
BARREL_PITCH = 0.75  # between neighbouring barrels along the kerb


def candidate_spots():
    """(x, z, heading along the kerb, inwards unit vector) of every block side's two spots."""
    spots = []
    for c in range(len(city.BLOCKS)):
        for r in range(len(city.BLOCKS)):
            x0, x1, z0, z1 = city.block_rect(c, r)
            for along_x, fixed, inwards, lo, hi in ((True, z0, (0, 1), x0, x1), (True, z1, (0, -1), x0, x1),
                                                    (False, x0, (1, 0), z0, z1), (False, x1, (-1, 0), z0, z1)):
                for t in (lo + (hi - lo) * 0.25, lo + (hi - lo) * 0.75):
                    x, z = (t, fixed) if along_x else (fixed, t)
                    under_overpass = abs(x - city.FLYOVER_X) < city.ROAD / 2 + 3 and abs(z - city.HIGHWAY_Z) < city.PITCH
                    if not under_overpass:
                        spots.append((x, z, 90.0 if along_x else 0.0, inwards))
    return spots


def occupied(scene):
    """Middles of the things the props keep clear of: the scene's breakable props, parked police
    cars, the turret and the gun."""
    points = []
    for o in scene["objects"]:
        if o.get("name") in ("CombatProps", "ParkedPoliceCars"):
            points += [ch["transform"]["position"] for ch in o.get("children", [])]
        if o.get("name") in ("Turret", "Gun"):
            points.append(o["transform"]["position"])
    return [(p[0], p[2]) for p in points]


def starts():
    return [p for level in city.LEVEL_STARTS for p in level]


def place(scene):
    taken, others, children = [], occupied(scene), []
    for level, (hero, _, _) in enumerate(city.LEVEL_STARTS):
        def ok(s):
            x, z = s[0], s[1]
            return (all(math.hypot(x - a, z - b) >= START_CLEARANCE + 1.5 for a, b in starts())
                    and all(math.hypot(x - a, z - b) >= OTHERS_CLEARANCE for a, b in others)
                    and all(math.hypot(x - t[0], z - t[1]) >= SPOT_SPACING for t in taken)
                    and NEAR <= math.hypot(x - hero[0], z - hero[1]) <= FAR)

        chosen = []
        for s in sorted(candidate_spots(), key=lambda s: (round(math.hypot(s[0] - hero[0], s[1] - hero[1]), 3), s)):
            if len(chosen) < PER_LEVEL and ok(s):
                chosen.append(s)
                taken.append(s)
        if len(chosen) < PER_LEVEL:
            sys.exit(f"make_explosives.py: only {len(chosen)} free spots round the start of level index {level}")
        for k, (x, z, heading, inwards) in enumerate(chosen):
            group = GROUPS[k % len(GROUPS)]
            along = (1.0, 0.0) if heading == 90.0 else (0.0, 1.0)
            for i, name in enumerate(group):
                gap = KERB_GAP["tank" if name == "FuelTank" else "barrel"]
                shift = (i - (len(group) - 1) / 2) * BARREL_PITCH
                px = x + inwards[0] * gap + along[0] * shift
                pz = z + inwards[1] * gap + along[1] * shift
                # The fuel tank lies along the kerb; barrels get a little turn each, no two alike.
                yaw = heading - 90.0 if name == "FuelTank" else (level * 37 + k * 53 + i * 71) % 360
                for a, b in starts():
                    if math.hypot(px - a, pz - b) < START_CLEARANCE:
                        sys.exit(f"make_explosives.py: a prop at ({px}, {pz}) is too near a start marker")
                children.append({"name": f"{name}_{level}_{k}_{i}", "template": name,
                                 "transform": {"position": [round(px, 3), city.KERB, round(pz, 3)],
                                               "rotation": [0, yaw, 0]}})
    return {"name": "Explosives", "children": children}


def update_scene():
    path = ASSETS / "scenes" / "Gameplay 1.json"
    scene = json.loads(path.read_text())
    objects = [o for o in scene["objects"] if o.get("name") not in OWNED]
    group = place({"objects": objects})
    at = next(i for i, o in enumerate(objects) if o.get("name") == "CombatProps")
    objects[at + 1:at + 1] = [group]
    scene["objects"] = objects
    write(path, scene)


def main():
    if len(sys.argv) > 1:
        print(__doc__.strip())
        return 0 if sys.argv[1] in ("-h", "--help") else 2
    templates = ASSETS / "templates"
    for name in BLASTS:
        write(templates / f"{name}.json", combat.template_file(blast_template(name)))
    for name in PROPS:
        write(templates / f"{name}.json", combat.template_file(explosive(name)))
    update_scene()
    return 0


if __name__ == "__main__":
    sys.exit(main())
