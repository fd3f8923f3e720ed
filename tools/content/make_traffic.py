#!/usr/bin/env python3
"""Writes the traffic of "Gameplay 1": the road network the traffic drives on (one-way lanes of
TrafficWaypoint points with a choice of exits at every junction), the spawner that keeps the
streets round the hero full of traffic cars, and police cars parked at the kerb near every level
start.

    tools/content/make_traffic.py [--help]

It reads the street layout from tools/content/make_city.py (the same constants draw the streets)
and edits "Gameplay 1" in place: the objects it owns ("Traffic", "ParkedPoliceCars") are replaced,
everything else in the scene is kept, so running it again gives the same file.

The network: every street has its lanes (two each way, three each way on the highway) as in the
city's lane markers. A lane is cut at every junction into an entry point just before the junction
square and an exit point just past it. From an entry a car may drive straight on (to its own
exit), turn right from the kerb lane or left from the inner lane, into any lane of the crossing
street. Where a lane meets the city's edge it cannot go on: there every lane turns, so no lane
ends, and every lane can be reached from every other. The overpass street crosses the highway 7 m
up, with no junction: its lanes follow the ramps.
"""

import json
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from content_helpers import write  # noqa: E402  (the shared content helpers)
import make_city as city  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"

OWNED = {"Traffic", "ParkedPoliceCars"}
CAR_COLOURS = ["Red", "Blue", "Yellow", "White", "Green", "Silver"]  # TrafficCar<colour> templates

# How far the lane points stand off the junction square, metres.
JUNCTION_MARGIN = 1.0
# Longest segment on a ramp (the road climbs in straight pieces between points).
RAMP_STEP = 8.0

# Kept full round the hero: cars on the lanes within `radius`, new ones never nearer than
# `min_distance`. At street level the hero sees some 80 m down a street. Four spare cars of each
# colour replace the ones the hero wrecks near him, so that play clones none.
SPAWNER = {"type": "TrafficSpawner", "density": 36, "radius": 90, "min_distance": 22, "margin": 20,
           "per_frame": 3, "clearance": 10, "spares": 4,
           "templates": [{"template": "TrafficCar" + c} for c in CAR_COLOURS]}


def lane_offsets(road):
    kind, at = road
    if kind == "street" and at == city.HIGHWAY_Z:
        return (3.25, 6.75, 10.25)
    return (1.5, 4.5)


def crossings(road):
    """(coordinate along the road, half size of the junction square along it) of every junction."""
    kind, at = road
    out = []
    for other in city.STREETS:
        if is_overpass(road, other):
            continue
        if kind == "avenue":
            out.append((other, city.half_road(other, True)))
        else:
            out.append((other, city.ROAD / 2))
    return out


def is_overpass(road, other):
    kind, at = road
    x, z = (at, other) if kind == "avenue" else (other, at)
    return x == city.FLYOVER_X and z == city.HIGHWAY_Z


def to_xz(road, sign, offset, u):
    """World (x, z) of the point `u` along a lane `offset` metres right of the road's centre line,
    driving towards increasing `u` for sign +1."""
    kind, at = road
    if kind == "avenue":  # along z; the right of a northbound car is +x
        return at + sign * offset, u
    return u, at - sign * offset  # along x; the right of an eastbound car is -z


def height(road, x, z):
    kind, at = road
    if kind == "avenue" and at == city.FLYOVER_X:
        return city.flyover_height(z) + city.ROAD_TOP
    return city.ROAD_TOP


def r3(v):
    return round(v + 0.0, 3)


class Network:
    def __init__(self):
        self.points = {}  # id -> [x, y, z, [exit ids]]
        self.order = []
        self.lanes = []  # (name, [ids]) for the scene's grouping
        self.entry = {}  # (road, sign, index, crossing) -> id
        self.exit = {}

    def add(self, id, x, y, z):
        self.points[id] = [x, y, z, []]
        self.order.append(id)

    def link(self, a, b):
        if b not in self.points[a][3]:
            self.points[a][3].append(b)


def roads():
    return [("avenue", x) for x in city.STREETS] + [("street", z) for z in city.STREETS]


def road_name(road):
    kind, at = road
    i = city.STREETS.index(at)
    return f"Avenue {i}" if kind == "avenue" else f"Street {i}"


def lane_tag(road, sign, index):
    kind, _ = road
    if kind == "avenue":
        return ("N" if sign > 0 else "S") + str(index + 1)
    return ("E" if sign > 0 else "W") + str(index + 1)


def build_lanes(net):
    for road in roads():
        for sign in (1, -1):
            for index, offset in enumerate(lane_offsets(road)):
                build_lane(net, road, sign, index, offset)


def build_lane(net, road, sign, index, offset):
    cross = sorted(crossings(road), key=lambda c: sign * c[0])
    name = f"{road_name(road)} {lane_tag(road, sign, index)}"
    prefix = name.replace(" ", "").lower()
    stations = []  # (u, kind, crossing) in driving order
    for k, (c, half) in enumerate(cross):
        if k > 0:
            stations.append((c - sign * (half + JUNCTION_MARGIN), "entry", c))
        if k < len(cross) - 1:
            stations.append((c + sign * (half + JUNCTION_MARGIN), "exit", c))
    # The overpass street's ramps: points at each change of slope and every RAMP_STEP between.
    kind, at = road
    if kind == "avenue" and at == city.FLYOVER_X:
        hw = city.half_corridor(city.HIGHWAY_Z, True)
        foot = city.ramp_foot()
        breaks = [city.HIGHWAY_Z - hw - foot, city.HIGHWAY_Z - hw, city.HIGHWAY_Z + hw, city.HIGHWAY_Z + hw + foot]
        extra = []
        for a, b in zip(breaks, breaks[1:]):
            n = max(1, math.ceil(abs(b - a) / RAMP_STEP))
            extra += [a + (b - a) * i / n for i in range(n + 1)]
        lo, hi = sorted((stations[0][0], stations[-1][0]))
        for u in extra:
            if lo < u < hi and all(abs(u - s[0]) > 1.0 for s in stations):
                stations.append((u, "ramp", None))
        stations.sort(key=lambda s: sign * s[0])
    ids = []
    for k, (u, what, c) in enumerate(stations):
        id = f"{prefix}_{k:02d}"
        x, z = to_xz(road, sign, offset, u)
        net.add(id, r3(x), r3(height(road, x, z)), r3(z))
        if what == "entry":
            net.entry[(road, sign, index, c)] = id
        elif what == "exit":
            net.exit[(road, sign, index, c)] = id
        ids.append(id)
    # Along the lane: every point leads to the next, except an entry, whose way on through the
    # junction is decided below with its turns.
    for k in range(len(stations) - 1):
        if stations[k][1] != "entry":
            net.link(ids[k], ids[k + 1])
    net.lanes.append((name, ids))


def heading(road, sign):
    kind, _ = road
    return (0, sign) if kind == "avenue" else (sign, 0)


def road_towards(road, c, direction):
    """The crossing road at junction `c` of `road`, and the sign of driving along it in the world
    direction `direction` (dx, dz)."""
    kind, at = road
    if kind == "avenue":
        return ("street", c), int(direction[0])
    return ("avenue", c), int(direction[1])


def build_junctions(net):
    for (road, sign, index, c), entry in net.entry.items():
        dx, dz = heading(road, sign)
        right = (dz, -dx)
        left = (-dz, dx)
        count = len(lane_offsets(road))
        exits = []
        straight = net.exit.get((road, sign, index, c))
        if straight:
            exits.append(straight)

        def turn(direction):
            """The exits of every lane of the crossing street driving that way (a turning car may
            take any of them, so the lanes are one network)."""
            other, s = road_towards(road, c, direction)
            # The junction lies at this road's own line along the crossing one.
            found = [net.exit.get((other, s, i, road[1])) for i in range(len(lane_offsets(other)))]
            return [e for e in found if e]

        # Right turns from the kerb lane, left turns from the inner lane; where the city's edge
        # stops the lane, every lane turns, both ways where the street goes on both ways.
        if index == count - 1 or not straight:
            exits += turn(right)
        if index == 0 or not straight:
            exits += turn(left)
        for e in exits:
            net.link(entry, e)


def network_objects(net):
    groups = {}
    for name, ids in net.lanes:
        road = name.rsplit(" ", 1)[0]
        children = []
        for id in ids:
            x, y, z, nxt = net.points[id]
            children.append({"name": id, "id": id, "transform": {"position": [x, y, z]},
                             "components": [{"type": "TrafficWaypoint", "next": [{"ref": e} for e in nxt]}]})
        groups.setdefault(road, []).append({"name": name, "children": children})
    return [{"name": road, "children": lanes} for road, lanes in groups.items()]


def traffic_object():
    net = Network()
    build_lanes(net)
    build_junctions(net)
    return {"name": "Traffic", "components": [SPAWNER],
            "children": [{"name": "Lanes", "children": network_objects(net)}]}


# [Police] one parked police car near each level's start, on the pavement along the kerb in the
# middle of a block side (the corners hold the lamps and bins), facing along the street.

def kerb_spots():
    spots = []
    mids = [(a + b) / 2 for a, b in zip(city.STREETS, city.STREETS[1:])]
    for s in city.STREETS:
        for m in mids:
            for side in (-1, 1):
                # An avenue at x = s, the car beside it at z = m.
                if not (s in (city.STREETS[0], city.STREETS[-1]) and side * s > 0):
                    off = city.half_road(s, False) + 0.95
                    if not (s == city.FLYOVER_X and abs(m - city.HIGHWAY_Z) < city.PITCH):
                        spots.append((s + side * off, m, 0.0))
                # A street at z = s, the car beside it at x = m.
                if not (s in (city.STREETS[0], city.STREETS[-1]) and side * s > 0):
                    off = city.half_road(s, True) + 0.95
                    spots.append((m, s + side * off, 90.0))
    return spots


def police_cars():
    spots = kerb_spots()
    taken = []
    cars = []
    for level, (hero, _, _) in enumerate(city.LEVEL_STARTS):
        free = [p for p in spots if p not in taken and math.hypot(p[0] - hero[0], p[1] - hero[1]) >= 12.0]
        x, z, h = min(free, key=lambda p: (round(math.hypot(p[0] - hero[0], p[1] - hero[1]), 3), p))
        taken.append((x, z, h))
        cars.append({"template": "PoliceCar", "name": f"PoliceCar{level}",
                     "transform": {"position": [r3(x), city.KERB + 0.02, r3(z)], "rotation": [0, h, 0]}})
    return {"name": "ParkedPoliceCars", "children": cars}


def update_scene():
    path = ASSETS / "scenes" / "Gameplay 1.json"
    scene = json.loads(path.read_text())
    objects = [o for o in scene["objects"] if o.get("name") not in OWNED]
    at = next(i for i, o in enumerate(objects) if o.get("name") == "City") + 1
    objects[at:at] = [traffic_object(), police_cars()]
    scene["objects"] = objects
    write(path, scene)


def main():
    if len(sys.argv) > 1:
        print(__doc__.strip())
        return 0 if sys.argv[1] in ("-h", "--help") else 2
    update_scene()
    return 0


if __name__ == "__main__":
    sys.exit(main())
