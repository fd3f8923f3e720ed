#!/usr/bin/env python3
"""Writes the city: the template "City" (assets/templates/City.json) and the scene "city"
(assets/scenes/city.json) that places it with a sun, the hero, its camera rig and its controls, so
that the city can be played and tested on its own (./play --scene city).

    tools/content/make_city.py [--help] [--out DIR]

--out DIR writes both files under DIR/templates and DIR/scenes instead of assets/ (the tests
compare two runs). The output depends on nothing but this script: the same script writes the same
bytes, so edit the script, not the files.

The city (metres; x east, y up, z north) is a grid of 5 x 5 blocks, 56 m apart, inside an 8 m wall at
+-152 m. Streets run along x and z at -140, -84, -28, 28, 84 and 140: a 12 m carriageway (two lanes
each way, right-hand traffic) between 3 m pavements with kerbs 0.18 m high. The street at
z = -84 is the highway (three lanes each way, a median barrier between junctions); the street at
x = 84 leaves the ground on ramps and crosses it on an overpass 7 m up.

Districts, by block (column west to east, row south to north):
    row 4   residential  residential  downtown  downtown  residential
    row 3   residential  residential  downtown  downtown  park
    row 2   residential  park         plaza     downtown  park
    row 1   residential  residential  industry  industry  industry
    -------------------------------- highway ---------------------------------
    row 0   rail yard    rail yard    port      port      industry

What the template holds for the game (paths below the template's root "City"):
  Starts/Hero0..Hero6      the hero's start point (position and heading) per level index 0-6
  Starts/TankA0..TankA6    the first tank's start point per level index
  Starts/TankB0..TankB6    the second tank's start point per level index
                           (the three arrays of the level setup: player_startposition,
                           tank_startposition, tank1_startposition). Every start is on open street
                           or plaza ground, on the navmesh, with no prop within 6 m; each level
                           starts in a different district.
  SpawnPoints/Ring0..Ring6/P0..  for the tank spawner: a ring of points on the streets 30-60 m
                           around level L's start, nearest first; the spawner takes the first point
                           whose distance to its target lies between its MinDist and MaxDist.
  HeliPatrol/Level0..Level6/P0..P3  a patrol square over the streets around each level's start;
                           the y of each point is the flying height above the street (a
                           helicopter agent's base offset), higher as the level index rises.
  Lanes/<street>/<lane>/W00..  traffic lane centre lines, points in driving order on the road
                           surface (ramps and overpass included); lanes are named
                           "<street> N1" (northbound; lane 1 runs beside the centre line), S, E, W alike.
  Sidewalks/Block_<c>_<r>/W0..W7  a loop along the middle of the pavement round each block,
                           anticlockwise seen from above, for pedestrians.
  Junctions/J_<c>_<r>      the centre of each street crossing.
  Ground, Streets, Blocks, Highway, Props, Boundary: geometry. Static colliders on layer 8 are the
  walkable surfaces; buildings and props (layer 0) are obstacles. The root's NavMeshSurface builds
  the navmesh over the whole city when the scene starts; its StaticBatch makes the renderer gather
  the city's parts once, in cells of 48 m, so it draws in a handful of calls.
"""

import json
import math
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

PITCH = 56.0            # street spacing
STREETS = [-140.0, -84.0, -28.0, 28.0, 84.0, 140.0]
BLOCKS = [-112.0, -56.0, 0.0, 56.0, 112.0]
ROAD = 12.0             # carriageway of a street
PAVE = 3.0              # pavement each side
HIGHWAY_Z = -84.0
HIGHWAY_ROAD = 24.0     # 3 lanes of 3.5 m each way and a 3 m median
FLYOVER_X = 84.0
DECK_TOP = 7.0          # overpass road surface height
KERB = 0.18             # pavement and lot surface height
ROAD_TOP = 0.04         # carriageway surface (visual; the ground collider's top is 0)
WALL = 152.0            # inner face of the boundary wall
WALL_DEPTH = 8.0        # its thickness: a hero or car flung at it at speed stops inside, not beyond
GROUND_LAYER = 8

DISTRICT = {  # (column, row) -> kind
    (0, 4): "residential", (1, 4): "residential", (2, 4): "downtown", (3, 4): "downtown", (4, 4): "residential",
    (0, 3): "residential", (1, 3): "residential", (2, 3): "downtown", (3, 3): "downtown", (4, 3): "park",
    (0, 2): "residential", (1, 2): "park", (2, 2): "plaza", (3, 2): "downtown", (4, 2): "park",
    (0, 1): "residential", (1, 1): "residential", (2, 1): "industry", (3, 1): "industry", (4, 1): "industry",
    (0, 0): "railyard", (1, 0): "railyard", (2, 0): "port", (3, 0): "port", (4, 0): "industry",
}

# Level starts: hero, tank A, tank B (x, z) on open ground, one district per level.
LEVEL_STARTS = [
    ((0.0, -8.0), (-28.0, 40.0), (28.0, 40.0)),          # 0 downtown plaza
    ((-84.0, 56.0), (-84.0, 112.0), (-140.0, 28.0)),      # 1 residential streets
    ((112.0, 0.0), (84.0, 56.0), (140.0, -40.0)),         # 2 park
    ((56.0, -112.0), (28.0, -140.0), (84.0, -140.0)),     # 3 port container yard
    ((-56.0, -79.0), (0.0, -89.0), (-84.0, -40.0)),       # 4 highway
    ((-84.0, -112.0), (-140.0, -140.0), (-28.0, -140.0)),  # 5 rail yard
    ((0.0, 84.0), (56.0, 140.0), (-56.0, 140.0)),         # 6 downtown north
]
START_CLEARANCE = 6.0
PATROL_CLEARANCE = 8.0  # metres between a patrol corner and a tank start

BUILDING_COLOURS = ["#d9c7a7", "#c98b6b", "#9fb3c8", "#e0d7c3", "#b5a1c9", "#8fa6a0", "#d4a373", "#a3b18a",
                    "#c7a2a0", "#a9b8c9"]
HOUSE_COLOURS = ["#e8d8b8", "#d9a67e", "#c9d6df", "#f0e2c8", "#b8c99d", "#e3b7a0"]
ROOF_COLOURS = ["#8a4b3b", "#5d6064", "#6b4f3a", "#7a3f36"]
CAR_COLOURS = ["#c0392b", "#2e86c1", "#f1c40f", "#ecf0f1", "#27ae60", "#34495e", "#e67e22", "#8e44ad"]
ASPHALT = "#45484d"
PAVEMENT = "#a39e95"
GRASS = "#6f9a5a"
MARKING = "#f2f0e6"


def r2(v):
    return round(v + 0.0, 2)


def vec(v):
    return [r2(x) for x in v]


# [Objects] scene objects as the scene files describe them.

def obj(name, position=(0, 0, 0), rotation=None, components=None, children=None, layer=None, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    t = {}
    if any(position):
        t["position"] = vec(position)
    if rotation and any(rotation):
        t["rotation"] = vec(rotation)
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(shape, size, color, pattern=None, pattern_color=None, pattern_scale=None, offset=None, shadows=True):
    m = {"type": "MeshRenderer", "shape": shape, "color": color, "size": vec(size)}
    if offset:
        m["offset"] = vec(offset)
    if pattern:
        m["pattern"] = pattern
        if pattern_color:
            m["pattern_color"] = pattern_color
        if pattern_scale:
            m["pattern_scale"] = vec(pattern_scale)
    if not shadows:
        m["cast_shadows"] = False
    return m


def collider(size, center=None):
    c = {"type": "BoxCollider", "size": vec(size)}
    if center:
        c["center"] = vec(center)
    return c


def solid(name, position, size, color, rotation=None, layer=0, **kw):
    """A box that is drawn and collides (a building, a wall, a container)."""
    return obj(name, position, rotation, [mesh("box", size, color, **kw), collider(size)], layer=layer)


def flat(name, position, size, color, rotation=None, **kw):
    """A box that is only drawn (road paint, pavement slabs lying on a collider of their own)."""
    return obj(name, position, rotation, [mesh("box", size, color, shadows=False, **kw)])


def marker(name, position, heading=0.0):
    return obj(name, position, (0, heading, 0))


def heading_to(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


# [Layout] where the streets and lots are.

def half_corridor(street, along_x):
    """Half width of the street corridor (carriageway and pavements) of a street line."""
    if along_x and street == HIGHWAY_Z:
        return HIGHWAY_ROAD / 2 + PAVE
    return ROAD / 2 + PAVE


def half_road(street, along_x):
    return (HIGHWAY_ROAD if along_x and street == HIGHWAY_Z else ROAD) / 2


def block_rect(c, r):
    """(x0, x1, z0, z1) of a block inside its carriageways (pavements included)."""
    x0 = STREETS[c] + half_road(STREETS[c], False)
    x1 = STREETS[c + 1] - half_road(STREETS[c + 1], False)
    z0 = STREETS[r] + half_road(STREETS[r], True)
    z1 = STREETS[r + 1] - half_road(STREETS[r + 1], True)
    return x0, x1, z0, z1


def lot_rect(c, r):
    x0, x1, z0, z1 = block_rect(c, r)
    return x0 + PAVE, x1 - PAVE, z0 + PAVE, z1 - PAVE


class Clearance:
    """Keeps props away from the start points and from each other's spots where that matters."""

    def __init__(self):
        self.points = []
        for level in LEVEL_STARTS:
            for p in level:
                self.points.append((p[0], p[1], START_CLEARANCE))

    def free(self, x, z, radius=0.0):
        return all(math.hypot(x - px, z - pz) >= pr + radius for px, pz, pr in self.points)

    def keep(self, x, z, radius):
        self.points.append((x, z, radius))


# [Streets] carriageways between junctions, junction squares, the highway and the overpass.

def ramp_foot():
    """Length of each overpass ramp: from the edge of the junction square to the deck."""
    return PITCH - ROAD / 2 - half_corridor(HIGHWAY_Z, True)


def flyover_height(z):
    """Road surface height of the overpass street at z (0 away from the ramps)."""
    hw = half_corridor(HIGHWAY_Z, True)
    deck0, deck1 = HIGHWAY_Z - hw, HIGHWAY_Z + hw
    foot = ramp_foot()
    if deck0 <= z <= deck1:
        return DECK_TOP
    if deck1 < z < deck1 + foot:
        return DECK_TOP * (1 - (z - deck1) / foot)
    if deck0 - foot < z < deck0:
        return DECK_TOP * (1 - (deck0 - z) / foot)
    return 0.0


def streets():
    parts = []
    # Carriageway segments between junction squares, so that no paint lies under a crossing (on the
    # overpass street they run on under the ramps and the deck).
    for i, x in enumerate(STREETS):
        for j in range(len(STREETS) - 1):
            z0 = STREETS[j] + half_road(STREETS[j], True)
            z1 = STREETS[j + 1] - half_road(STREETS[j + 1], True)
            parts.append(flat(f"Avenue {i} {j}", ((x, ROAD_TOP / 2 - 0.01, (z0 + z1) / 2)), (ROAD, ROAD_TOP + 0.02, z1 - z0),
                              ASPHALT, pattern="road", pattern_color=MARKING, pattern_scale=(4, 0.22)))
    for j, z in enumerate(STREETS):
        w = HIGHWAY_ROAD if z == HIGHWAY_Z else ROAD
        for i in range(len(STREETS) - 1):
            x0 = STREETS[i] + ROAD / 2
            x1 = STREETS[i + 1] - ROAD / 2
            parts.append(flat(f"Street {j} {i}", ((x0 + x1) / 2, ROAD_TOP / 2 - 0.01, z), (w, ROAD_TOP + 0.02, x1 - x0),
                              ASPHALT, rotation=(0, 90, 0), pattern="road", pattern_color=MARKING,
                              pattern_scale=(6 if z == HIGHWAY_Z else 4, 0.22)))
    for i, x in enumerate(STREETS):
        for j, z in enumerate(STREETS):
            w = HIGHWAY_ROAD if z == HIGHWAY_Z else ROAD
            parts.append(flat(f"Junction {i} {j}", (x, ROAD_TOP / 2 - 0.01, z), (ROAD, ROAD_TOP + 0.02, w), "#4b4e53"))
    return obj("Streets", children=parts)


def highway():
    parts = []
    # Median barrier between junctions (crossing streets keep their gap), and under the overpass.
    for i in range(len(STREETS) - 1):
        x0 = STREETS[i] + ROAD / 2 + 1
        x1 = STREETS[i + 1] - ROAD / 2 - 1
        parts.append(solid(f"Median {i}", ((x0 + x1) / 2, 0.45, HIGHWAY_Z), (x1 - x0, 0.9, 1.2), "#9c978c"))
    # The overpass: deck over the highway, ramps down to the junctions north and south.
    hw = half_corridor(HIGHWAY_Z, True)
    deck0, deck1 = HIGHWAY_Z - hw, HIGHWAY_Z + hw
    deck_len = deck1 - deck0
    width = ROAD + 2  # the deck; the ramps keep to the carriageway, clear of the pavements
    ramp_width = ROAD + 0.8  # thin rails just outside the carriageway
    parts.append(obj("Overpass Deck", (FLYOVER_X, DECK_TOP - 0.5, HIGHWAY_Z),
                     components=[mesh("box", (width, 1.0, deck_len), "#8f8a80"),
                                 collider((width, 1.0, deck_len))], layer=GROUND_LAYER,
                     children=[flat("Deck Road", (0, 0.51, 0), (ROAD, 0.02, deck_len), ASPHALT, pattern="road",
                                    pattern_color=MARKING, pattern_scale=(4, 0.22))]))
    foot = ramp_foot()
    slope = math.degrees(math.atan2(DECK_TOP, foot))
    length = math.hypot(DECK_TOP, foot)
    for name, sign, edge in (("North", 1, deck1), ("South", -1, deck0)):
        mid_z = edge + sign * foot / 2
        # Visible embankment: a wedge rising towards the deck (towards +z for the south ramp).
        parts.append(obj(f"Ramp {name}", (FLYOVER_X, DECK_TOP / 2, mid_z), (0, 0 if sign < 0 else 180, 0),
                         [mesh("wedge", (ramp_width, DECK_TOP, foot), "#8f8a80")]))
        # The driving surface: a slab along the slope (its top is the wedge's face), and the solid
        # fill under it so nothing walks into the embankment.
        normal_y = math.cos(math.radians(slope))
        normal_h = math.sin(math.radians(slope))
        cy = DECK_TOP / 2 - 0.25 * normal_y
        cz = mid_z - sign * 0.25 * normal_h
        parts.append(obj(f"Ramp {name} Road", (FLYOVER_X, cy + 0.02, cz), (sign * slope, 0, 0),
                         [mesh("box", (ROAD, 0.5, length), ASPHALT, pattern="road", pattern_color=MARKING,
                               pattern_scale=(4, 0.22), shadows=False),
                          collider((ramp_width, 0.5, length))], layer=GROUND_LAYER))
        for k in range(3):
            # Steps of fill below the slab: each reaches up to just under the slope at its low end.
            z_a = edge + sign * foot * k / 3
            z_b = edge + sign * foot * (k + 1) / 3
            top = flyover_height(z_b + 0.0) - 0.6
            if top <= 0.2:
                continue
            parts.append(obj(f"Ramp {name} Fill {k}", (FLYOVER_X, top / 2, (z_a + z_b) / 2),
                             components=[collider((ramp_width, top, abs(z_b - z_a)))], layer=0))
        for side in (-1, 1):
            x = FLYOVER_X + side * (ramp_width / 2 - 0.2)
            parts.append(obj(f"Ramp {name} Rail {'E' if side > 0 else 'W'}",
                             (x, DECK_TOP / 2 + 0.5, mid_z), (sign * slope, 0, 0),
                             [mesh("box", (0.4, 1.0, length), "#d0cbc0"), collider((0.4, 1.0, length))]))
    for side in (-1, 1):
        x = FLYOVER_X + side * (width / 2 - 0.25)
        parts.append(solid(f"Deck Rail {'E' if side > 0 else 'W'}", (x, DECK_TOP + 0.5, HIGHWAY_Z),
                           (0.5, 1.0, deck_len), "#d0cbc0"))
    # Pillars on the highway's pavements, and a pair at the median.
    for k, z in enumerate((deck0 + 1.0, HIGHWAY_Z, deck1 - 1.0)):
        for side in (-1, 1):
            parts.append(solid(f"Pillar {k}{'E' if side > 0 else 'W'}", (FLYOVER_X + side * 4.5, (DECK_TOP - 1) / 2, z),
                               (1.4, DECK_TOP - 1, 1.4), "#8a8478"))
    return obj("Highway", children=parts)


# [Blocks] pavements, lot surfaces and what stands on each lot.

def pavement(c, r):
    x0, x1, z0, z1 = block_rect(c, r)
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    w, d = x1 - x0, z1 - z0
    parts = [
        obj("Kerb", (cx, KERB / 2 - 0.5, cz), components=[collider((w, KERB + 1.0, d))], layer=GROUND_LAYER),
        flat("Pavement S", (cx, KERB / 2, z0 + PAVE / 2), (w, KERB, PAVE), PAVEMENT),
        flat("Pavement N", (cx, KERB / 2, z1 - PAVE / 2), (w, KERB, PAVE), PAVEMENT),
        flat("Pavement W", (x0 + PAVE / 2, KERB / 2, cz), (PAVE, KERB, d - 2 * PAVE), PAVEMENT),
        flat("Pavement E", (x1 - PAVE / 2, KERB / 2, cz), (PAVE, KERB, d - 2 * PAVE), PAVEMENT),
    ]
    return parts


def lot_surface(c, r, colour):
    x0, x1, z0, z1 = lot_rect(c, r)
    return flat("Lot", ((x0 + x1) / 2, KERB / 2, (z0 + z1) / 2), (x1 - x0, KERB, z1 - z0), colour)


def building(name, x, z, w, d, h, colour, rng, roof_colour="#5d6064", windows=True):
    kw = {"pattern": "windows", "pattern_color": rng.choice(["#f4d58a", "#9cc2e0", "#fff0c0", "#d8dde2"]),
          "pattern_scale": (3.0, 3.2)} if windows else {}
    return obj(name, (x, h / 2, z), components=[mesh("box", (w, h, d), colour, **kw), collider((w, h, d))],
               children=[flat("Roof", (0, h / 2 + 0.3, 0), (w - 1, 0.6, d - 1), roof_colour)])


def tree(name, x, z, rng, base=KERB):
    h = rng.uniform(3.0, 4.0)
    crown = rng.uniform(3.6, 5.0)
    return obj(name, (x, base, z), components=[collider((0.6, h, 0.6), (0, h / 2, 0))], children=[
        obj("Trunk", (0, h / 2, 0), components=[mesh("cylinder", (0.5, h, 0.5), "#6b4f3a")]),
        obj("Crown", (0, h + crown * 0.35, 0), components=[mesh("sphere", (crown, crown * 0.9, crown),
                                                                rng.choice(["#3f7f3a", "#4f8f42", "#5a9a48"]))]),
    ])


def parked_car(name, x, z, heading, rng):
    colour = rng.choice(CAR_COLOURS)
    return obj(name, (x, KERB, z), (0, heading, 0), [collider((2.0, 1.5, 4.4), (0, 0.75, 0))], children=[
        obj("Body", (0, 0.55, 0), components=[mesh("box", (2.0, 0.8, 4.4), colour)]),
        obj("Cabin", (0, 1.2, -0.2), components=[mesh("box", (1.8, 0.6, 2.2), "#2c3440")]),
    ])


def downtown(c, r, rng, clear):
    x0, x1, z0, z1 = lot_rect(c, r)
    parts = [lot_surface(c, r, "#a8a39a")]
    gap = 5.0
    w = (x1 - x0 - gap) / 2
    d = (z1 - z0 - gap) / 2
    for qi in range(2):
        for qj in range(2):
            bx = x0 + w / 2 + qi * (w + gap)
            bz = z0 + d / 2 + qj * (d + gap)
            h = rng.choice([28, 34, 40, 46, 54, 62])
            parts.append(building(f"Tower {qi}{qj}", bx, bz, w - rng.uniform(0, 3), d - rng.uniform(0, 3), h,
                                  rng.choice(BUILDING_COLOURS), rng))
    return parts


def plaza(c, r, rng, clear):
    x0, x1, z0, z1 = lot_rect(c, r)
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    parts = [lot_surface(c, r, "#a89f8e")]
    # Fountain north of the square's centre; the level start stands south of it.
    parts.append(obj("Fountain", (cx, KERB, cz + 8), components=[collider((7, 1.0, 7), (0, 0.5, 0))], children=[
        obj("Basin", (0, 0.5, 0), components=[mesh("cylinder", (7, 1.0, 7), "#d8d2c4")]),
        obj("Water", (0, 0.95, 0), components=[mesh("cylinder", (6.2, 0.1, 6.2), "#5fa8d3", shadows=False)]),
        obj("Column", (0, 2.0, 0), components=[mesh("cylinder", (1.0, 3.0, 1.0), "#d8d2c4")]),
    ]))
    clear.keep(cx, cz + 8, 4.0)
    k = 0
    for sx in (-1, 1):
        for sz in (-1, 1):
            x, z = cx + sx * 14, cz + sz * 14
            parts.append(tree(f"Tree {k}", x, z, rng))
            k += 1
    return parts


def residential(c, r, rng, clear):
    x0, x1, z0, z1 = lot_rect(c, r)
    parts = [lot_surface(c, r, GRASS)]
    # Houses along the four edges of the lot, gardens in the middle, a few cars in driveways.
    n = 0
    size = (x1 - x0) / 3
    for row, z in (("S", z0 + 5), ("N", z1 - 5)):
        for k in range(3):
            x = x0 + size * (k + 0.5)
            h = rng.uniform(6, 11)
            parts.append(building(f"House {row}{k}", x, z, size - 3, 8, h, rng.choice(HOUSE_COLOURS), rng,
                                  roof_colour=rng.choice(ROOF_COLOURS)))
            n += 1
    for row, x in (("W", x0 + 5), ("E", x1 - 5)):
        h = rng.uniform(8, 14)
        parts.append(building(f"Flats {row}", x, (z0 + z1) / 2, 8, z1 - z0 - 24, h, rng.choice(HOUSE_COLOURS), rng,
                              roof_colour=rng.choice(ROOF_COLOURS)))
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    for k, side in enumerate((-1, 1)):
        x = cx + side * 6.5
        z = cz + rng.uniform(-4, 4)
        if clear.free(x, z, 3):
            parts.append(parked_car(f"Parked Car {k}", x, z, 0, rng))
            clear.keep(x, z, 2.5)
    for k in range(4):
        x = cx + rng.uniform(-8, 8)
        z = cz + rng.uniform(-6, 6)
        if clear.free(x, z, 1.5):
            parts.append(tree(f"Garden Tree {k}", x, z, rng))
    return parts


def park(c, r, rng, clear):
    x0, x1, z0, z1 = lot_rect(c, r)
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    parts = [lot_surface(c, r, GRASS)]
    # Two crossing footpaths (paint on the lawn) with benches and bins beside them.
    parts.append(flat("Path NS", (cx, KERB + 0.03, cz), (4, 0.02, z1 - z0), "#b5a683"))
    parts.append(flat("Path EW", (cx, KERB + 0.03, cz), (x1 - x0, 0.02, 4), "#b5a683"))
    k = 0
    for i in range(5):
        for j in range(5):
            x = x0 + 4 + i * (x1 - x0 - 8) / 4 + rng.uniform(-2, 2)
            z = z0 + 4 + j * (z1 - z0 - 8) / 4 + rng.uniform(-2, 2)
            if abs(x - cx) < 5 or abs(z - cz) < 5 or not clear.free(x, z, 2):
                continue
            if rng.random() < 0.6:
                parts.append(tree(f"Tree {k}", x, z, rng))
                k += 1
    for n, (dx, dz, rot) in enumerate(((4, 9, 0), (-4, -9, 0), (9, -4, 90), (-9, 4, 90))):
        x, z = cx + dx, cz + dz
        if clear.free(x, z, 1.5):
            parts.append(solid(f"Bench {n}", (x, KERB + 0.25, z), (2.2, 0.5, 0.7), "#8b5a2b", rotation=(0, rot, 0)))
        if clear.free(x + 2, z, 1):
            parts.append(obj(f"Bin {n}", (x + 2, KERB, z), components=[collider((0.6, 1.0, 0.6), (0, 0.5, 0))],
                             children=[obj("Can", (0, 0.5, 0), components=[mesh("cylinder", (0.6, 1.0, 0.6),
                                                                                 "#2f6b3a")])]))
    return parts


def industry(c, r, rng, clear):
    x0, x1, z0, z1 = lot_rect(c, r)
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    parts = [lot_surface(c, r, "#8d8f8a")]
    parts.append(building("Warehouse", cx - 4, cz + 6, x1 - x0 - 14, 18, rng.uniform(9, 13), "#8d9aa3", rng,
                          roof_colour="#6d7378"))
    parts.append(solid("Chimney", (x1 - 5, 9, z1 - 5), (2.5, 18, 2.5), "#8a4b3b"))
    for k in range(3):
        x = x0 + 6 + k * 6
        z = z0 + 6
        if clear.free(x, z, 3):
            parts.append(parked_car(f"Van {k}", x, z, 0, rng))
    return parts


def containers(prefix, x0, z0, cols, rows, rng, clear, colours=("#c0392b", "#2e86c1", "#d35400", "#16a085")):
    parts = []
    for i in range(cols):
        for j in range(rows):
            x = x0 + i * 3.0
            z = z0 + j * 6.6
            if not clear.free(x, z, 4):
                continue
            stack = rng.choice([1, 1, 2, 2, 3])
            parts.append(solid(f"{prefix} {i}{j}", (x, KERB + 1.3 * stack, z), (2.6, 2.6 * stack, 6.2),
                               rng.choice(colours)))
    return parts


def port(c, r, rng, clear):
    x0, x1, z0, z1 = lot_rect(c, r)
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    parts = [lot_surface(c, r, "#7d8087")]
    # Container stacks to the west and east, an open yard in the middle, a gantry crane over it.
    parts += containers("Containers W", x0 + 3, z0 + 5, 3, 4, rng, clear)
    parts += containers("Containers E", x1 - 9, z0 + 5, 3, 4, rng, clear)
    for side in (-1, 1):
        parts.append(solid(f"Crane Leg {'N' if side > 0 else 'S'}", (cx, 9, cz + side * 12), (1.2, 18, 1.2),
                           "#f0b429"))
    parts.append(solid("Crane Beam", (cx, 18.6, cz), (1.6, 1.2, 26), "#f0b429"))
    return parts


def railyard(c, r, rng, clear):
    x0, x1, z0, z1 = lot_rect(c, r)
    parts = [lot_surface(c, r, "#8f877c")]
    # Four east-west tracks: ballast, two rails; wagons on some of them; a shed at the north edge.
    for t in range(4):
        z = z0 + 5 + t * 5.5
        parts.append(flat(f"Ballast {t}", ((x0 + x1) / 2, KERB + 0.05, z), (x1 - x0, 0.1, 3.0), "#6e655b",
                          pattern="road", pattern_color="#5a4632", pattern_scale=(1.2, 2.6)))
        for s in (-0.72, 0.72):
            parts.append(flat(f"Rail {t}{'N' if s > 0 else 'S'}", ((x0 + x1) / 2, KERB + 0.16, z + s),
                              (x1 - x0, 0.12, 0.12), "#9aa0a6"))
        if t % 2 == 0:
            n = rng.choice([1, 2])
            for k in range(n):
                x = x0 + 8 + k * 14 + rng.uniform(0, 3)
                if clear.free(x, z, 7):
                    parts.append(solid(f"Wagon {t}{k}", (x, KERB + 0.3 + 1.8, z), (12, 3.6, 3.0),
                                       rng.choice(["#7b4b2a", "#5b6b3a", "#34495e"])))
    parts.append(building("Rail Shed", (x0 + x1) / 2, z1 - 5, x1 - x0 - 8, 8, 7, "#b08968", rng,
                          roof_colour="#5d6064", windows=False))
    return parts


BUILDERS = {"downtown": downtown, "plaza": plaza, "residential": residential, "park": park,
            "industry": industry, "port": port, "railyard": railyard}


def street_props(c, r, rng, clear):
    """Lamp posts at the corners of a block's pavement and bins beside some of them."""
    x0, x1, z0, z1 = block_rect(c, r)
    parts = []
    k = 0
    for x, sx in ((x0 + 0.8, 1), (x1 - 0.8, -1)):
        for z, sz in ((z0 + 0.8, 1), (z1 - 0.8, -1)):
            under_overpass = abs(x - FLYOVER_X) < ROAD / 2 + 3 and abs(z - HIGHWAY_Z) < PITCH
            if under_overpass or not clear.free(x, z, 0.5):
                continue
            parts.append(obj(f"Lamp {k}", (x, KERB, z), components=[collider((0.35, 7.0, 0.35), (0, 3.5, 0))],
                             children=[
                                 obj("Pole", (0, 3.5, 0), components=[mesh("cylinder", (0.3, 7.0, 0.3), "#4a4f55")]),
                                 obj("Lamp", (-sx * 0.6, 7.0, -sz * 0.6),
                                     components=[mesh("box", (1.2, 0.35, 0.7), "#f7e7a1")]),
                             ]))
            # A litter bin a few metres along the kerb from every other lamp.
            if k % 2 == 0 and clear.free(x, z + sz * 3.0, 0.5):
                parts.append(obj(f"Bin {k}", (x, KERB, z + sz * 3.0), components=[collider((0.6, 1.0, 0.6), (0, 0.5, 0))],
                                 children=[obj("Can", (0, 0.5, 0), components=[mesh("cylinder", (0.6, 1.0, 0.6),
                                                                                     "#3d5a6c")])]))
            k += 1
    return parts


def blocks(rng, clear):
    out = []
    for r in range(5):
        for c in range(5):
            kind = DISTRICT[(c, r)]
            parts = pavement(c, r) + BUILDERS[kind](c, r, rng, clear) + street_props(c, r, rng, clear)
            out.append(obj(f"Block_{c}_{r} {kind}", children=parts))
    return obj("Blocks", children=out)


# [Boundary] a wall round the city with a tall invisible barrier above it, and a skyline beyond.

def boundary(rng):
    parts = []
    d = WALL_DEPTH
    span = 2 * (WALL + d)
    mid = WALL + d / 2
    for name, pos, size in (("North", (0, 0, mid), (span, 0, d)), ("South", (0, 0, -mid), (span, 0, d)),
                            ("East", (mid, 0, 0), (d, 0, span)), ("West", (-mid, 0, 0), (d, 0, span))):
        parts.append(obj(f"Wall {name}", (pos[0], 2.0, pos[2]),
                         components=[mesh("box", (size[0], 4.0, size[2]), "#7c7468"), collider((size[0], 4.0, size[2]))],
                         children=[obj("Barrier", (0, 28.0, 0), components=[collider((size[0], 52.0, size[2]))])]))
    # Distant towers outside the wall, drawn only, so the city does not end in a void.
    k = 0
    for side in range(4):
        for i in range(9):
            t = -150 + i * 37.5 + rng.uniform(-6, 6)
            dist = WALL + rng.uniform(25, 60)
            w, h = rng.uniform(16, 30), rng.uniform(25, 90)
            x, z = [(t, dist), (t, -dist), (dist, t), (-dist, t)][side]
            parts.append(obj(f"Skyline {k}", (x, h / 2, z), components=[
                mesh("box", (w, h, w), rng.choice(BUILDING_COLOURS), pattern="windows", pattern_color="#f4d58a",
                     pattern_scale=(3.0, 3.2))]))
            k += 1
    return obj("Boundary", children=parts)


# [Markers] starts, spawn rings, helicopter patrols, lanes, sidewalks, junctions.

def snap_to_street(x, z):
    """The nearest point on a street centre line inside the city; on the highway, the middle of
    the carriageway on that side of the median."""
    best = None
    lo, hi = STREETS[0], STREETS[-1]
    for s in STREETS:
        for p in ((s, min(max(z, lo), hi)), (min(max(x, lo), hi), s)):
            d = math.hypot(p[0] - x, p[1] - z)
            if best is None or d < best[0] - 1e-9:
                best = (d, p)
    p = best[1]
    if p[1] == HIGHWAY_Z and all(abs(p[0] - s) > ROAD / 2 for s in STREETS):
        p = (p[0], HIGHWAY_Z + (6.75 if z > HIGHWAY_Z else -6.75))
    return p


def surface_y(x, z):
    """Height of the ground at (x, z): the overpass street's road, a block's pavement and lot
    (kerb height) or the carriageway (0)."""
    if abs(x - FLYOVER_X) <= ROAD / 2 and abs(z - HIGHWAY_Z) < PITCH:
        return flyover_height(z)
    for r in range(5):
        for c in range(5):
            x0, x1, z0, z1 = block_rect(c, r)
            if x0 <= x <= x1 and z0 <= z <= z1:
                return KERB
    return 0.0


def street_heading(at, towards):
    """The heading from `at` towards `towards`; a start in a street looks along it instead (the
    way nearer the target), so the camera behind the hero shows the street, not a wall."""
    heading = heading_to(at, towards)
    on_avenue = any(abs(at[0] - x) <= ROAD / 2 for x in STREETS)
    on_street = any(abs(at[1] - z) <= (HIGHWAY_ROAD if z == HIGHWAY_Z else ROAD) / 2 for z in STREETS)
    if on_avenue == on_street:
        return heading  # a junction, a plaza, a park or a yard: open all round
    ways = (0.0, 180.0) if on_avenue else (90.0, -90.0)
    return min(ways, key=lambda w: abs((heading - w + 180.0) % 360.0 - 180.0))


def starts():
    kids = []
    for level, (hero, tank_a, tank_b) in enumerate(LEVEL_STARTS):
        mid = ((tank_a[0] + tank_b[0]) / 2, (tank_a[1] + tank_b[1]) / 2)
        kids.append(marker(f"Hero{level}", (hero[0], surface_y(*hero) + 0.05, hero[1]), street_heading(hero, mid)))
    for name, idx in (("TankA", 1), ("TankB", 2)):
        for level, entry in enumerate(LEVEL_STARTS):
            p = entry[idx]
            kids.append(marker(f"{name}{level}", (p[0], surface_y(*p) + 0.05, p[1]), heading_to(p, entry[0])))
    return obj("Starts", children=kids)


def spawn_rings():
    rings = []
    for level, (hero, _, _) in enumerate(LEVEL_STARTS):
        points = []
        for k in range(16):
            a = math.radians(k * 22.5)
            for radius in (40.0, 55.0):
                p = snap_to_street(hero[0] + radius * math.sin(a), hero[1] + radius * math.cos(a))
                d = math.hypot(p[0] - hero[0], p[1] - hero[1])
                if 30.0 <= d <= 60.0 and all(math.hypot(p[0] - q[0], p[1] - q[1]) > 12.0 for q in points):
                    points.append(p)
        points.sort(key=lambda p: (round(math.hypot(p[0] - hero[0], p[1] - hero[1]), 3), p))
        rings.append(obj(f"Ring{level}", children=[
            marker(f"P{k}", (p[0], surface_y(*p) + 0.05, p[1]), heading_to(p, hero)) for k, p in enumerate(points)]))
    return obj("SpawnPoints", children=rings)


def heli_patrols():
    patrols = []
    for level, (hero, tank_a, tank_b) in enumerate(LEVEL_STARTS):
        height = 22.0 + 2.0 * level
        pts = []
        for dx, dz in ((-30, -30), (30, -30), (30, 30), (-30, 30)):
            # A helicopter's ground agent starts at its first corner: a corner next to a tank's
            # start would make the two agents shove each other apart as the level wakes, so the
            # square shrinks or grows until each corner is clear of both tanks.
            for scale in (1.0, 0.75, 1.25, 0.5):
                p = snap_to_street(hero[0] + dx * scale, hero[1] + dz * scale)
                if all(math.hypot(p[0] - t[0], p[1] - t[1]) > PATROL_CLEARANCE for t in (tank_a, tank_b)):
                    break
            pts.append(p)
        patrols.append(obj(f"Level{level}", children=[
            marker(f"P{k}", (p[0], height, p[1])) for k, p in enumerate(pts)]))
    return obj("HeliPatrol", children=patrols)


def lanes():
    streets_out = []
    lo, hi = STREETS[0] - 6, STREETS[-1] + 6
    steps = [lo + k * (hi - lo) / 20 for k in range(21)]
    for i, x in enumerate(STREETS):
        name = f"Avenue {i}"
        ls = []
        for n, offset in enumerate((1.5, 4.5)):
            north = [(x + offset, z) for z in steps]
            south = [(x - offset, z) for z in reversed(steps)]
            for tag, pts in ((f"N{n + 1}", north), (f"S{n + 1}", south)):
                ls.append(obj(f"{name} {tag}", children=[
                    marker(f"W{k:02d}", (p[0], surface_y(x, p[1]) + ROAD_TOP, p[1]), 0 if tag[0] == "N" else 180)
                    for k, p in enumerate(pts)]))
        streets_out.append(obj(name, children=ls))
    for j, z in enumerate(STREETS):
        name = f"Street {j}"
        offsets = (1.75 + 1.5, 5.25 + 1.5, 8.75 + 1.5) if z == HIGHWAY_Z else (1.5, 4.5)
        ls = []
        for n, offset in enumerate(offsets):
            east = [(x, z - offset) for x in steps]
            west = [(x, z + offset) for x in reversed(steps)]
            for tag, pts in ((f"E{n + 1}", east), (f"W{n + 1}", west)):
                ls.append(obj(f"{name} {tag}", children=[
                    marker(f"W{k:02d}", (p[0], ROAD_TOP, p[1]), 90 if tag[0] == "E" else -90)
                    for k, p in enumerate(pts)]))
        streets_out.append(obj(name, children=ls))
    return obj("Lanes", children=streets_out)


def sidewalks():
    out = []
    for r in range(5):
        for c in range(5):
            x0, x1, z0, z1 = block_rect(c, r)
            a, b, e, f = x0 + PAVE / 2, x1 - PAVE / 2, z0 + PAVE / 2, z1 - PAVE / 2
            mx, mz = (a + b) / 2, (e + f) / 2
            loop = [(a, e), (mx, e), (b, e), (b, mz), (b, f), (mx, f), (a, f), (a, mz)]
            out.append(obj(f"Block_{c}_{r}", children=[
                marker(f"W{k}", (p[0], KERB, p[1])) for k, p in enumerate(loop)]))
    return obj("Sidewalks", children=out)


def junctions():
    return obj("Junctions", children=[marker(f"J_{i}_{j}", (x, surface_y(x, z), z))
                                      for i, x in enumerate(STREETS) for j, z in enumerate(STREETS)])


def city_template():
    rng = random.Random(18)
    clear = Clearance()
    ground = obj("Ground", (0, -0.5, 0), components=[collider((2 * (WALL + WALL_DEPTH), 1.0, 2 * (WALL + WALL_DEPTH)))],
                 layer=GROUND_LAYER, children=[
                     flat("Land", (0, 0.45, 0), (700, 0.1, 700), "#6f8a5e"),
                 ])
    root = obj("City", components=[{"type": "NavMeshSurface", "layer_mask": -1,
                                    "settings": {"agent_radius": 0.8, "agent_height": 2.0, "agent_max_climb": 0.4,
                                                 "cell_size": 0.5, "cell_height": 0.2, "min_region_size": 8}},
                                   # Nothing below the root moves: the renderer gathers its parts once.
                                   {"type": "StaticBatch", "cell_size": 48}],
               children=[ground, streets(), highway(), blocks(rng, clear), boundary(rng), starts(), spawn_rings(),
                         heli_patrols(), lanes(), sidewalks(), junctions()])
    return {"comment": "Made by tools/content/make_city.py; edit that script, not this file.", "objects": [root]}


def hero_panel(controls):
    """The hero's action controls panel switched on and wired to the HeroControls instance."""
    names = {"sprintBtn": "SprintBtn", "JumpBtn": "JumpBtn", "MoveJoystick": "MoveJoystick",
             "CarPickBtn": "CarPickBtn", "CarThrowBtn": "CarThrowBtn", "CarpickjumpBtn": "CarpickjumpBtn"}
    panel = {"type": "UIControlsHandler", "enabled": True}
    panel.update({field: {"ref": controls + name} for field, name in names.items()})
    return panel


def city_scene():
    hero, tank_a, tank_b = LEVEL_STARTS[0]
    heading = heading_to(hero, ((tank_a[0] + tank_b[0]) / 2, (tank_a[1] + tank_b[1]) / 2))
    return {"comment": "Made by tools/content/make_city.py; edit that script, not this file.", "objects": [
        {"name": "Sun", "transform": {"rotation": [50, -35, 0]},
         "components": [{"type": "DirectionalLight", "shadow_distance": 80}]},
        {"name": "City", "id": "city", "template": "City"},
        {"name": "Hero", "template": "Hero",
         "transform": {"position": vec((hero[0], surface_y(*hero) + 0.05, hero[1])), "rotation": vec((0, heading, 0))},
         "components": [hero_panel("herocontrols/")]},
        {"name": "FreeLookCameraRig",
         "transform": {"position": vec((hero[0], surface_y(*hero), hero[1])), "rotation": vec((0, heading, 0))},
         "components": [{"type": "FreeLookCam", "pivot": {"ref": "pivot"}, "auto_target_player": True,
                         "move_speed": 6, "turn_speed": 160, "tilt_max": 55, "tilt_min": -20}],
         "children": [{"name": "Pivot", "id": "pivot", "transform": {"position": [0, 4.2, 0]}, "children": [
             {"name": "Main Camera", "tag": "MainCamera",
              "transform": {"position": [0, 1.5, -12], "rotation": [8, 0, 0]},
              "components": [{"type": "Camera", "field_of_view": 60, "far_clip": 700, "fog_start": 140,
                              "fog_end": 450}, {"type": "AudioListener"}]}]}]},
        {"name": "HeroControls", "id": "herocontrols", "template": "HeroControls"},
        {"name": "Hero Test Aid", "components": [{"type": "HeroTestAid"}]},
    ]}


# [Output] one line per object, children indented: readable diffs without a 5 MB file.

def dump(value, indent=0):
    pad = " " * indent
    if isinstance(value, dict) and "children" in value:
        head = {k: v for k, v in value.items() if k != "children"}
        text = json.dumps(head, separators=(",", ":"))[:-1]
        kids = ",\n".join(dump(c, indent + 1) for c in value["children"])
        return f'{pad}{text},"children":[\n{kids}\n{pad}]}}'
    return pad + json.dumps(value, separators=(",", ":"))


def write(data, path):
    objects = ",\n".join(dump(o, 1) for o in data["objects"])
    text = '{"comment":' + json.dumps(data["comment"]) + ',"objects":[\n' + objects + "\n]}\n"
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)
    return path


def main(argv):
    out = ROOT / "assets"
    args = list(argv)
    if args and args[0] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    if len(args) == 2 and args[0] == "--out":
        out = Path(args[1])
    elif args:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for path, data in ((out / "templates" / "City.json", city_template()), (out / "scenes" / "city.json", city_scene())):
        write(data, path)
        print(f"wrote {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
