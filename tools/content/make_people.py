#!/usr/bin/env python3
"""Writes the people of the streets and the pointer-fired weapons: the pedestrian templates in
several looks (clothes colours, sizes) with their walk controller (assets/anim/pedestrian.json),
their ragdoll doubles "PedsRagdoll<look>" (rigged with tools/content/ragdoll_rig.py, lying 4 s
after a blast and then removed; controller assets/anim/ped_ragdoll.json),
and in "Gameplay 1" the pavement lanes round every block of the city (two lanes on each pavement,
one each way, on the city's sidewalk markers), the spawner that keeps the pavements round the hero
full of pedestrians, and a rocket turret and a gun on the plaza where the first level starts.

    tools/content/make_people.py [--help]

It edits "Gameplay 1" in place: the objects it owns (by name) are replaced, everything else in
the scene is kept, so running it again gives the same file. Run it after make_city.py (it reads
the City template's sidewalk markers).
"""

import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import ragdoll_rig  # noqa: E402
from content_helpers import node, write  # noqa: E402  (the shared content helpers)

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"

DEFAULT = 0  # pedestrians stand on the default layer, which the blasts search
FREEZE_ROTATION = (1 << 4) | (1 << 5) | (1 << 6)
SKIN = ["#f1c27d", "#c68642", "#8d5524", "#e0ac69"]

# name: (shirt, trousers, skin, height factor)
LOOKS = {
    "Red": ("#c0392b", "#2c3e50", SKIN[0], 1.0),
    "Blue": ("#2e86de", "#3d3d3d", SKIN[1], 1.06),
    "Green": ("#27ae60", "#5d4037", SKIN[2], 0.94),
    "Yellow": ("#f1c40f", "#34495e", SKIN[3], 1.0),
    "Purple": ("#8e44ad", "#212121", SKIN[0], 1.1),
    "White": ("#ecf0f1", "#1e3799", SKIN[2], 0.9),
}

# Pavement lanes: metres inwards from the middle of the pavement (3 m wide) towards the block.
# The outer one keeps clear of the lamp posts and bins standing 0.8 m from the kerb.
LANE_OFFSETS = {"A": 0.2, "B": 1.0}  # A: anticlockwise seen from above, B: clockwise
WALK_SPEED = 1.4  # m/s of the full walk's root motion
TURN_RATE = 90.0  # degrees per second of the turning walks (at a "Direction" of 45)


def template_file(root):
    return {"objects": [root]}


def part(name, shape, size, color, position, children=None, rotation=None):
    o = {"name": name, "transform": {"position": list(position)},
         "components": [{"type": "MeshRenderer", "shape": shape, "color": color, "size": list(size),
                         "offset": [0, 0, 0], "cast_shadows": True}]}
    if rotation:
        o["transform"]["rotation"] = list(rotation)
    if children:
        o["children"] = children
    return o


# [Animation] the walk controller the locomotion script drives.

def swing(length, legs, arms):
    """A walk cycle's pose: legs and arms swinging about x in opposition, in `length` seconds."""
    def keys(amount, phase):
        return [{"time": round(length * t, 4), "euler": [round(amount * s * phase, 2), 0, 0]}
                for t, s in ((0, 0), (0.25, 1), (0.5, 0), (0.75, -1), (1, 0))]
    return {"LeftUpperLeg": {"rotations": keys(legs, 1)}, "RightUpperLeg": {"rotations": keys(legs, -1)},
            "LeftUpperArm": {"rotations": keys(arms, -1)}, "RightUpperArm": {"rotations": keys(arms, 1)}}


def clip(length, loop, forward=0.0, heading=0.0, legs=0.0, arms=0.0):
    c = {"length": length, "loop": loop, "pose": swing(length, legs, arms)}
    if forward or heading:
        c["root_motion"] = [{"time": 0, "position": [0, 0, 0], "heading": 0},
                            {"time": length, "position": [0, 0, forward], "heading": heading}]
    return c


def pedestrian_controller():
    floats = [{"name": n, "type": "float", "default": 0} for n in ("Speed", "AngularSpeed", "Direction")]
    clips = {
        "Idle": clip(2.0, True, legs=0, arms=3),
        "Walk": clip(1.0, True, WALK_SPEED, 0, 28, 22),
        "WalkLeft": clip(1.0, True, WALK_SPEED, -TURN_RATE, 28, 22),
        "WalkRight": clip(1.0, True, WALK_SPEED, TURN_RATE, 28, 22),
        "TurnLeft": clip(0.8, False, 0, -90, 14, 6),
        "TurnRight": clip(0.8, False, 0, 90, 14, 6),
        "PlantTurnLeft": clip(0.7, False, 0.4, -90, 20, 10),
        "PlantTurnRight": clip(0.7, False, 0.4, 90, 20, 10),
    }

    def cond(parameter, mode, threshold):
        return {"parameter": parameter, "mode": mode, "threshold": threshold}

    locomotion = {"name": "Locomotion", "default_state": "Idle", "states": [
        {"name": "Idle", "clip": "Idle", "transitions": [
            {"to": "WalkRun", "conditions": [cond("Speed", "greater", 0.1)], "duration": 0.2},
            {"to": "TurnOnSpot", "conditions": [cond("Direction", "greater", 30)], "duration": 0.15},
            {"to": "TurnOnSpot", "conditions": [cond("Direction", "less", -30)], "duration": 0.15}]},
        {"name": "TurnOnSpot",
         "blend": {"type": "1d", "parameter": "Direction",
                   "children": [{"clip": "TurnLeft", "threshold": -30}, {"clip": "TurnRight", "threshold": 30}]},
         "transitions": [{"to": "Idle", "exit_time": 1.0, "duration": 0.15}]},
        # Sharp turns asked at a walk (beyond what the turning walks give) plant a foot and turn.
        {"name": "PlantNTurnLeft", "clip": "PlantTurnLeft",
         "transitions": [{"to": "WalkRun", "exit_time": 1.0, "duration": 0.15}]},
        {"name": "PlantNTurnRight", "clip": "PlantTurnRight",
         "transitions": [{"to": "WalkRun", "exit_time": 1.0, "duration": 0.15}]},
        {"name": "WalkRun",
         "blend": {"type": "2d", "parameters": ["Direction", "Speed"],
                   "children": [{"clip": "Idle", "position": [0, 0]}, {"clip": "Walk", "position": [0, 1]},
                                {"clip": "WalkLeft", "position": [-45, 1]},
                                {"clip": "WalkRight", "position": [45, 1]}]},
         "transitions": [
             {"to": "Idle", "conditions": [cond("Speed", "less", 0.05)], "duration": 0.25},
             {"to": "PlantNTurnLeft", "conditions": [cond("Direction", "less", -60)], "duration": 0.1},
             {"to": "PlantNTurnRight", "conditions": [cond("Direction", "greater", 60)], "duration": 0.1}]},
    ]}
    return {"parameters": floats, "clips": clips,
            "layers": [{"name": "Base Layer", "default_state": "Locomotion", "states": [locomotion]}]}


# [Pedestrians] a person of primitives (the ragdoll rig's humanoid, so that a pedestrian and its
# ragdoll double look alike), scaled per look.

def person_model(look):
    shirt, trousers, skin, h = LOOKS[look]
    return ragdoll_rig.humanoid(f"Pedestrian{look}", shirt=shirt, trousers=trousers, skin=skin, s=h)


RAGDOLL_CONTROLLER = "anim/ped_ragdoll.json"


def ragdoll_controller():
    """The double's controller: it stands, and gets up from the back or the belly (the get-up
    script chooses) after lying; a double tagged "Pedsrag" is removed as it gets up."""
    back, belly = ragdoll_rig.get_up_clips(0.99)
    states, any_state, params = ragdoll_rig.get_up_states("Stand")
    return {"parameters": params,
            "clips": {"Stand": {"length": 1.0, "loop": True}, "GetUpFromBack": back, "GetUpFromBelly": belly},
            "layers": [{"name": "Base Layer", "default_state": "Stand",
                        "states": [{"name": "Stand", "clip": "Stand"}] + states,
                        "any_state_transitions": any_state}]}


def peds_ragdoll(look):
    """The ragdoll double of a look: the same figure with bodies and joints on its bones, tagged
    "Pedsrag" on its root (no collider there, so blasts push its parts but never take the double
    for a walking pedestrian)."""
    h = LOOKS[look][3]
    return ragdoll_rig.ragdoll_character(f"PedsRagdoll{look}", person_model(look), ragdoll_rig.human_bones(h),
                                         RAGDOLL_CONTROLLER, layer=DEFAULT, tag="Pedsrag",
                                         extra_components=[{"type": "PedstrianRagController"}],
                                         prefix=f"pedsragdoll{look.lower()}_")


def pedestrian(look):
    h = LOOKS[look][3]
    height = round(1.8 * h, 3)
    return {"name": f"Pedestrian{look}", "tag": "Pedsrag", "layer": DEFAULT, "components": [
        {"type": "Rigidbody", "mass": 70, "angular_drag": 0.5, "constraints": FREEZE_ROTATION},
        {"type": "CapsuleCollider", "radius": 0.3, "height": height, "center": [0, height / 2, 0]},
        {"type": "Animator", "controller": {"asset": "anim/pedestrian.json"}, "apply_root_motion": True},
        # A pedestrian's driver: walking pace, a short look ahead and tight gaps; it keeps to the
        # pavement lanes and never sweeps for obstacles (the walk does not brake for them).
        {"type": "TrafficDriver", "pavement": True, "cruise_speed": 2.5, "junction_speed": 1.6,
         "slow_distance": 2.0, "min_gap": 0.7, "time_gap": 0.6, "length": 0.6, "lookahead": 2.0,
         "max_steer_angle": 45, "hit_speed_change": 2.5, "obstacle_mask": 0},
        {"type": "PedestrianController", "PedsRagdoll": {"template": f"PedsRagdoll{look}"}},
    ], "children": [person_model(look)]}


# [Scene] the objects this script owns in "Gameplay 1".

OWNED = {"Pavements", "PedestrianSpawner", "Turret", "Gun"}


def sidewalk_markers():
    """The City template's pavement loops: block name -> marker positions in loop order."""
    root = json.loads((ASSETS / "templates" / "City.json").read_text())["objects"][0]
    groups = {c["name"]: c for c in root["children"]}
    return {b["name"]: [m["transform"]["position"] for m in b["children"]]
            for b in groups["Sidewalks"]["children"]}


def sign(v):
    return (v > 1e-6) - (v < -1e-6)


def pavement_lanes():
    """Two closed lanes on each block's pavement: the markers' loop pulled in towards the block by
    each lane's offset, A in the markers' order and B the other way round."""
    blocks = []
    for block, points in sidewalk_markers().items():
        cx = sum(p[0] for p in points) / len(points)
        cz = sum(p[2] for p in points) / len(points)
        lanes = []
        for lane, inwards in LANE_OFFSETS.items():
            pts = [(p[0] - sign(p[0] - cx) * inwards, p[1], p[2] - sign(p[2] - cz) * inwards) for p in points]
            if lane == "B":
                pts = list(reversed(pts))
            ids = [f"pave_{block}_{lane}{k}" for k in range(len(pts))]
            lanes.append(node(lane, children=[
                node(f"W{k}", (round(p[0], 3), p[1], round(p[2], 3)), id=ids[k], components=[
                    {"type": "TrafficWaypoint", "pavement": True, "next": [{"ref": ids[(k + 1) % len(ids)]}]}])
                for k, p in enumerate(pts)]))
        blocks.append(node(block, children=lanes))
    return node("Pavements", children=blocks)


def spawner():
    return node("PedestrianSpawner", components=[
        {"type": "TrafficSpawner", "pavement": True, "target": {"ref": "hero"},
         "templates": [{"template": f"Pedestrian{look}"} for look in LOOKS],
         "density": 36, "radius": 60, "min_distance": 10, "margin": 15, "per_frame": 6, "clearance": 1.5,
         "spares": 1}])


# The plaza of the first level: the hero starts at (0, -8) looking north.
TURRET_AT = (9.0, 0.23, 9.0)
GUN_AT = (-9.0, 0.23, 9.0)
ROCKET_SPEED = 120000  # a 1 kg rocket leaves at 40 m/s (one continuous push over one 1/60 s frame)


def turret_rocket():
    """The turret's rocket: a light body with no gravity, pointing along the world's left (its
    launch direction), that flies until it hits something and is gone after 4 s."""
    return {"name": "TurretRocket", "transform": {"position": [0, 0, 0], "rotation": [0, -90, 0]},
            "components": [
                {"type": "Rigidbody", "mass": 1, "use_gravity": False},
                {"type": "CapsuleCollider", "radius": 0.15, "height": 0.9, "direction": 2},
                {"type": "DestroyObject", "lifeTime": 4}],
            "children": [part("Body", "cylinder", (0.22, 0.8, 0.22), "#d5d8dc", (0, 0, 0), rotation=(90, 0, 0)),
                         part("Nose", "sphere", (0.22, 0.3, 0.22), "#c0392b", (0, 0, 0.42)),
                         node("Exhaust", (0, 0, -0.45), components=[
                             {"type": "ParticleSystem", "rate": 40, "lifetime": 0.4, "start_speed": 1,
                              "start_size": 0.3, "end_size": 0.05, "start_color": "#ffb347",
                              "end_color": "#55555500", "additive": True}])]}


def turret():
    """A rocket launcher: 16 tubes in a 4 x 4 block facing west, each tube a launch point."""
    tubes, points = [], []
    for i in range(16):
        row, col = divmod(i, 4)
        y, z = 2.0 + row * 0.45, -0.7 + col * 0.45
        tubes.append(part(f"Tube{i}", "cylinder", (0.34, 1.6, 0.34), "#2d3436", (0, y, z), rotation=(0, 0, 90)))
        points.append(node(f"Launch{i}", (-1.2, y, z), id=f"turret_launch{i}"))
    return node("Turret", TURRET_AT, components=[
        {"type": "TurretController", "rocket": {"template": "TurretRocket"},
         "rocketSpawn": [{"ref": f"turret_launch{i}"} for i in range(16)],
         "rocketSpeed": ROCKET_SPEED, "delay": 0.5}],
        children=[part("Base", "box", (2.2, 1.2, 2.2), "#4b5320", (0, 0.6, 0)),
                  part("Mount", "cylinder", (0.6, 0.8, 0.6), "#3b3f46", (0, 1.5, 0)),
                  node("Tubes", children=tubes)] + points)


def gun():
    """A mounted machine gun whose muzzle flashes, lights up and rattles while the pointer is held."""
    return node("Gun", GUN_AT, components=[
        {"type": "AudioSource", "play_on_awake": False, "spatial": True, "min_distance": 6},
        {"type": "GunController", "audio": {"ref": "gun"}, "shoot": {"asset": "audio/gunfire.json"},
         "FireParticle": {"ref": "gun_flash"}, "fireLight": {"ref": "gun_light"}, "delay": 0.12}],
        id="gun",
        children=[part("Tripod", "cylinder", (0.5, 1.2, 0.5), "#3b3f46", (0, 0.6, 0)),
                  part("Receiver", "box", (0.4, 0.35, 1.0), "#22252a", (0, 1.35, 0)),
                  part("Barrel", "cylinder", (0.12, 1.2, 0.12), "#111111", (0, 1.38, 1.1), rotation=(90, 0, 0)),
                  node("Flash", (0, 1.38, 1.8), id="gun_flash", active=False, components=[
                      {"type": "MeshRenderer", "shape": "sphere", "color": "#ffd35a", "size": [0.35, 0.35, 0.5],
                       "offset": [0, 0, 0], "cast_shadows": False},
                      {"type": "ParticleSystem", "rate": 60, "lifetime": 0.1, "start_speed": 4,
                       "start_size": 0.25, "end_size": 0.05, "start_color": "#ffe08a",
                       "end_color": "#ff8c0000", "additive": True}]),
                  node("FlashLight", (0, 1.6, 1.8), id="gun_light", components=[
                      {"type": "PointLight", "enabled": False, "color": "#ffcc66", "intensity": 3, "range": 8}])])


def update_scene():
    path = ASSETS / "scenes" / "Gameplay 1.json"
    scene = json.loads(path.read_text())
    objects = [o for o in scene["objects"] if o.get("name") not in OWNED]
    at = next((i + 1 for i, o in enumerate(objects) if o.get("name") == "CombatProps"), len(objects))
    objects[at:at] = [pavement_lanes(), spawner(), turret(), gun()]
    scene["objects"] = objects
    write(path, scene)


def main():
    if len(sys.argv) > 1:
        print(__doc__.strip())
        return 0 if sys.argv[1] in ("-h", "--help") else 2
    write(ASSETS / "anim" / "pedestrian.json", pedestrian_controller())
    write(ASSETS / RAGDOLL_CONTROLLER, ragdoll_controller())
    for look in LOOKS:
        write(ASSETS / "templates" / f"Pedestrian{look}.json", template_file(pedestrian(look)))
        write(ASSETS / "templates" / f"PedsRagdoll{look}.json", template_file(peds_ragdoll(look)))
    write(ASSETS / "templates" / "TurretRocket.json", template_file(turret_rocket()))
    update_scene()
    return 0


if __name__ == "__main__":
    sys.exit(main())
