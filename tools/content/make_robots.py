#!/usr/bin/env python3
"""Writes the robot content: the robot car template (a car model that unfolds into a fighting
robot with two guns), the animation controllers of both models, the robots' bullet, and in
"Gameplay 1" the robot spawner with its spawn points on the city's roads.

    tools/content/make_robots.py [--help]

It edits "Gameplay 1" in place: the objects it owns (by name) are replaced, everything else in
the scene is kept, so running it again gives the same file. Run it after make_city.py and
make_combat.py (it reads the city's spawn markers and the kit bullet).
"""

import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from content_helpers import mesh, write  # noqa: E402  (the shared content helpers)
from make_combat import LIMBS  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"

BUILDINGS, GROUND, HERO, ENEMIES = 0, 8, 9, 12
# The layer a dead robot's loose body falls on (layers.json names it "Dead"). The robot stores it
# as a plain number: its integer value is the layer.
DEAD = 13
ENEMY_SHOT_MASK = (1 << BUILDINGS) | (1 << GROUND) | (1 << HERO) | (1 << LIMBS)
CITY_ID = "city"
LEVELS = range(7)

PAINT, PAINT_DARK, TRIM = "#c8322a", "#8e1f1a", "#2b2d30"
STEEL, STEEL_DARK, GLASS, LIGHT = "#8d949c", "#4a5058", "#1f2a36", "#fff6d0"
GUN, GUN_DARK = "#2a2d31", "#15171a"

# Robots come later than the police: the first one after this many seconds of play, then one more
# each time again, from wherever a road marker lies in the ring round the hero.
SPAWN_DELAY = 75.0
MIN_DIST, MAX_DIST = 40.0, 95.0
TARGET_DISTANCE = 30.0
# Robots made at level start, switched off until their spawn; a dead robot goes back among them,
# so the pool grows only when more than this many are in play at once (one comes every 75 s).
POOL_SIZE = 1

OWNED = {"RobotSpawner"}


def part(name, position=(0, 0, 0), meshes=None, rotation=None, children=None, components=None, **extra):
    """One object: a joint or a piece, positions in the parent's frame; extra meshes go on children."""
    o = {"name": name, "transform": {"position": list(position)}}
    if rotation:
        o["transform"]["rotation"] = list(rotation)
    comps = list(components or [])
    kids = list(children or [])
    if meshes:
        comps.insert(0, meshes[0])
        for i, m in enumerate(meshes[1:]):
            kids.insert(i, {"name": f"{name}Piece{i}", "components": [m]})
    if comps:
        o["components"] = comps
    if kids:
        o["children"] = kids
    o.update(extra)
    return o


# [Car form] the pieces that move while it unfolds are joints of the car's controller.

def car_wheel(name, x, z):
    return part(name, (x, 0.36, z), children=[part(f"Spin{name[-2:]}", children=[
        part("Tyre", meshes=[mesh("cylinder", "#1d1d1f", (0.72, 0.28, 0.72))], rotation=(0, 0, 90)),
        part("Hub", (0.03 if x > 0 else -0.03, 0, 0), meshes=[mesh("cylinder", STEEL, (0.38, 0.3, 0.38), shadows=False)],
             rotation=(0, 0, 90))])])


def car_model():
    return [
        part("Chassis", (0, 0.5, 0), meshes=[mesh("box", TRIM, (1.7, 0.3, 4.2))]),
        part("Body", (0, 0.75, 0), meshes=[mesh("box", PAINT, (1.86, 0.5, 4.4)),
                                           mesh("box", LIGHT, (0.36, 0.14, 0.04), (-0.6, 0.05, 2.21), False),
                                           mesh("box", LIGHT, (0.36, 0.14, 0.04), (0.6, 0.05, 2.21), False),
                                           mesh("box", "#d0201c", (0.32, 0.12, 0.04), (-0.62, 0.05, -2.21), False),
                                           mesh("box", "#d0201c", (0.32, 0.12, 0.04), (0.62, 0.05, -2.21), False)]),
        part("Hood", (0, 1.02, 0.75), meshes=[mesh("box", PAINT_DARK, (1.76, 0.08, 1.4), (0, 0, 0.7))]),
        part("Trunk", (0, 1.02, -1.3), meshes=[mesh("box", PAINT_DARK, (1.76, 0.08, 0.9), (0, 0, -0.45))]),
        part("Cabin", (0, 1.3, -0.3), meshes=[mesh("box", PAINT, (1.6, 0.52, 2.0)),
                                              mesh("box", GLASS, (1.5, 0.42, 0.04), (0, 0, 1.01), False),
                                              mesh("box", GLASS, (1.5, 0.4, 0.04), (0, 0, -1.01), False)]),
        part("DoorL", (-0.95, 0.95, 0.7), meshes=[mesh("box", PAINT, (0.08, 0.6, 1.5), (0, 0, -0.75)),
                                                  mesh("box", GLASS, (0.04, 0.34, 1.2), (0, 0.48, -0.75), False)]),
        part("DoorR", (0.95, 0.95, 0.7), meshes=[mesh("box", PAINT, (0.08, 0.6, 1.5), (0, 0, -0.75)),
                                                 mesh("box", GLASS, (0.04, 0.34, 1.2), (0, 0.48, -0.75), False)]),
        car_wheel("WheelFL", -0.92, 1.4), car_wheel("WheelFR", 0.92, 1.4),
        car_wheel("WheelRL", -0.92, -1.4), car_wheel("WheelRR", 0.92, -1.4),
    ]


def keys(t_values, euler=None, positions=None):
    entry = {}
    if euler is not None:
        entry["rotations"] = [{"time": t, "euler": list(e)} for t, e in zip(t_values, euler)]
    if positions is not None:
        entry["positions"] = [{"time": t, "value": list(p)} for t, p in zip(t_values, positions)]
    return entry


def car_controller():
    spin = [{"time": t * 0.1, "euler": [a, 0, 0]} for t, a in enumerate((0, 120, 240, 360))]
    drive = {"length": 0.3, "loop": True, "pose": {f"Spin{w}": {"rotations": spin} for w in ("FL", "FR", "RL", "RR")}}
    t = (0, 0.4, 0.8, 1.2)
    # The car stands up on its rear wheels, the body rises into a torso, the hood and trunk fold
    # into chest and back plates, the doors swing out as shoulders and the front wheels tuck in.
    unfold = {"length": 1.2, "loop": False, "events": [{"time": 1.0, "method": "TransformationComplete"}], "pose": {
        "Body": keys(t, [(0, 0, 0), (-30, 0, 0), (-70, 0, 0), (-90, 0, 0)],
                     [(0, 0.75, 0), (0, 1.4, 0), (0, 2.4, 0), (0, 3.0, 0)]),
        "Chassis": keys(t, [(0, 0, 0), (-30, 0, 0), (-70, 0, 0), (-90, 0, 0)],
                        [(0, 0.5, 0), (0, 1.1, 0), (0, 2.1, 0), (0, 2.8, 0)]),
        "Hood": keys(t, [(0, 0, 0), (-60, 0, 0), (-120, 0, 0), (-180, 0, 0)],
                     [(0, 1.02, 0.75), (0, 2.0, 0.9), (0, 3.2, 0.7), (0, 4.1, 0.55)]),
        "Trunk": keys(t, [(0, 0, 0), (40, 0, 0), (70, 0, 0), (90, 0, 0)],
                      [(0, 1.02, -1.3), (0, 1.6, -1.0), (0, 2.2, -0.7), (0, 2.4, -0.6)]),
        "Cabin": keys(t, [(0, 0, 0), (-20, 0, 0), (-60, 0, 0), (-90, 0, 0)],
                      [(0, 1.3, -0.3), (0, 2.0, -0.4), (0, 3.2, -0.5), (0, 4.0, -0.4)]),
        "DoorL": keys(t, [(0, 0, 0), (0, -50, 20), (0, -90, 50), (0, -100, 80)],
                      [(-0.95, 0.95, 0.7), (-1.1, 1.8, 0.6), (-1.2, 3.0, 0.4), (-1.2, 3.8, 0.3)]),
        "DoorR": keys(t, [(0, 0, 0), (0, 50, -20), (0, 90, -50), (0, 100, -80)],
                      [(0.95, 0.95, 0.7), (1.1, 1.8, 0.6), (1.2, 3.0, 0.4), (1.2, 3.8, 0.3)]),
        "WheelFL": keys(t, [(0, 0, 0), (0, 0, 30), (0, 0, 60), (0, 0, 90)],
                        [(-0.92, 0.36, 1.4), (-1.0, 1.6, 1.0), (-1.15, 2.6, 0.6), (-1.2, 3.4, 0.2)]),
        "WheelFR": keys(t, [(0, 0, 0), (0, 0, -30), (0, 0, -60), (0, 0, -90)],
                        [(0.92, 0.36, 1.4), (1.0, 1.6, 1.0), (1.15, 2.6, 0.6), (1.2, 3.4, 0.2)]),
        "WheelRL": keys(t, [(0, 0, 0)] * 4, [(-0.92, 0.36, -1.4), (-0.7, 0.36, -0.9), (-0.55, 0.36, -0.4),
                                             (-0.45, 0.36, 0)]),
        "WheelRR": keys(t, [(0, 0, 0)] * 4, [(0.92, 0.36, -1.4), (0.7, 0.36, -0.9), (0.55, 0.36, -0.4),
                                            (0.45, 0.36, 0)]),
    }}
    return {
        "parameters": [{"name": "to robot", "type": "bool"}],
        "clips": {"Drive": drive, "Unfold": unfold},
        "layers": [{"name": "Base Layer", "default_state": "Drive", "states": [
            {"name": "Drive", "clip": "Drive",
             "transitions": [{"to": "Transform", "conditions": [{"parameter": "to robot"}], "duration": 0.1}]},
            {"name": "Transform", "clip": "Unfold"}]}],
    }


# [Robot form] a humanoid in the car's paint, arm and leg chains named for the hand IK.

def gun(name, ident, length, bore, body_color, muzzle_z, grip):
    launcher = {"type": "Launcher", "FireRate": 0.45 if name == "Rifle" else 0.9,
                "Projectile": {"template": "RobotBullet"}, "Muzzle": {"ref": f"{ident}_muzzle"},
                "MuzzleFlash": {"template": "KitMuzzleFlash"}, "FireSound": {"asset": "audio/gunfire.json"},
                "Owner": {"ref": "robot"}}
    return part(name, (0, -0.2, 0.05), rotation=(90, 0, 0), active=False, id=ident, components=[launcher], meshes=[
        mesh("box", body_color, (0.3, 0.34, length * 0.6), (0, 0, length * 0.25)),
        mesh("cylinder", GUN_DARK, (bore, length * 0.5, bore), (0, 0.04, length * 0.65)),
        mesh("box", GUN_DARK, (0.14, 0.3, 0.16), (0, -0.25, 0))], children=[
        part("Muzzle", (0, 0.04, muzzle_z), id=f"{ident}_muzzle"),
        part("Grip", grip, id=f"{ident}_grip")])


def robot_model():
    paint = lambda size, offset=(0, 0, 0): mesh("box", PAINT, size, offset)
    steel = lambda size, offset=(0, 0, 0): mesh("box", STEEL, size, offset)

    def arm(side):
        s = -1 if side == "Left" else 1
        hand_children = []
        if side == "Right":
            hand_children = [gun("Rifle", "rifle", 1.6, 0.16, GUN, 1.3, (0, -0.12, 0.85)),
                             gun("Blaster", "blaster", 1.2, 0.34, STEEL_DARK, 1.05, (0, -0.12, 0.6))]
        return part(f"{side}UpperArm", (s * 1.05, 1.35, 0), meshes=[
            paint((0.5, 1.0, 0.5), (0, -0.5, 0)), mesh("cylinder", "#1d1d1f", (0.7, 0.26, 0.7), (s * 0.1, 0, 0))],
            children=[part(f"{side}LowerArm", (0, -1.0, 0), meshes=[steel((0.42, 0.95, 0.42), (0, -0.45, 0))],
                           children=[part(f"{side}Hand", (0, -0.95, 0), meshes=[mesh("box", TRIM, (0.32, 0.34, 0.32))],
                                          children=hand_children)])])

    def leg(side):
        s = -1 if side == "Left" else 1
        return part(f"{side}UpperLeg", (s * 0.45, 0, 0), meshes=[steel((0.55, 1.05, 0.55), (0, -0.52, 0))], children=[
            part(f"{side}LowerLeg", (0, -1.05, 0), meshes=[
                paint((0.62, 0.95, 0.62), (0, -0.45, 0)),
                mesh("cylinder", "#1d1d1f", (0.72, 0.28, 0.72), (s * 0.38, -0.45, 0))],
                children=[part(f"{side}Foot", (0, -0.9, 0), meshes=[mesh("box", TRIM, (0.6, 0.18, 0.9), (0, 0, 0.15))])])])

    torso = part("Torso", (0, 0.2, 0), meshes=[
        paint((1.7, 1.5, 1.0), (0, 0.8, 0)),
        mesh("box", PAINT_DARK, (1.6, 0.9, 0.1), (0, 0.95, 0.55)),     # the hood as chest plate
        mesh("box", LIGHT, (0.36, 0.14, 0.04), (-0.55, 1.25, 0.61), False),
        mesh("box", LIGHT, (0.36, 0.14, 0.04), (0.55, 1.25, 0.61), False),
        mesh("box", GLASS, (1.2, 0.4, 0.06), (0, 0.45, 0.52), False),  # windscreen belly
        mesh("box", PAINT, (0.1, 0.6, 1.4), (-1.0, 1.6, -0.3)),        # doors as shoulder wings
        mesh("box", PAINT, (0.1, 0.6, 1.4), (1.0, 1.6, -0.3))],
        children=[part("Head", (0, 1.6, 0), meshes=[steel((0.6, 0.6, 0.6), (0, 0.3, 0)),
                                                   mesh("box", "#5fd0ff", (0.5, 0.14, 0.04), (0, 0.36, 0.31), False)]),
                  arm("Left"), arm("Right")])
    return [part("Hips", (0, 2.05, 0), meshes=[mesh("box", TRIM, (1.3, 0.4, 0.8))], children=[torso, leg("Left"),
                                                                                           leg("Right")])]


ARMS = ["LeftUpperArm", "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand"]


def robot_controller():
    walk_t = (0, 0.4, 0.8)
    walk = {"length": 0.8, "loop": True, "pose": {
        "LeftUpperLeg": keys(walk_t, [(-30, 0, 0), (30, 0, 0), (-30, 0, 0)]),
        "RightUpperLeg": keys(walk_t, [(30, 0, 0), (-30, 0, 0), (30, 0, 0)]),
        "LeftLowerLeg": keys(walk_t, [(10, 0, 0), (40, 0, 0), (10, 0, 0)]),
        "RightLowerLeg": keys(walk_t, [(40, 0, 0), (10, 0, 0), (40, 0, 0)]),
        "Hips": keys(walk_t, None, [(0, 2.05, 0), (0, 2.15, 0), (0, 2.05, 0)])}}
    stand = {"length": 2.0, "loop": True, "pose": {
        "Torso": keys((0, 1.0, 2.0), [(0, 0, 0), (3, 0, 0), (0, 0, 0)]),
        "LeftUpperLeg": keys((0,), [(0, 0, 0)]), "RightUpperLeg": keys((0,), [(0, 0, 0)]),
        "LeftLowerLeg": keys((0,), [(0, 0, 0)]), "RightLowerLeg": keys((0,), [(0, 0, 0)])}}
    die_t = (0, 0.5, 1.0, 1.5)
    die = {"length": 1.5, "loop": False, "pose": {
        "Hips": keys(die_t, [(0, 0, 0), (-20, 0, 5), (-60, 0, 10), (-85, 0, 10)],
                     [(0, 2.05, 0), (0, 1.7, -0.3), (0, 1.0, -0.9), (0, 0.6, -1.4)]),
        "LeftUpperLeg": keys(die_t, [(0, 0, 0), (-20, 0, 0), (-40, 0, 0), (-50, 0, 0)]),
        "RightUpperLeg": keys(die_t, [(0, 0, 0), (-30, 0, 0), (-60, 0, 0), (-70, 0, 0)]),
        "LeftLowerLeg": keys(die_t, [(0, 0, 0), (30, 0, 0), (60, 0, 0), (60, 0, 0)]),
        "RightLowerLeg": keys(die_t, [(0, 0, 0), (40, 0, 0), (70, 0, 0), (70, 0, 0)]),
        "Head": keys(die_t, [(0, 0, 0), (10, 0, 0), (30, 0, 0), (40, 20, 0)])}}
    aim_pose = {"RightUpperArm": (-90, -20, 0), "RightLowerArm": (0, 0, 0), "RightHand": (0, 0, 0),
                "LeftUpperArm": (-75, 35, 0), "LeftLowerArm": (-30, 0, 0), "LeftHand": (0, 0, 0)}
    rest = {j: (0, 0, 0) for j in ARMS}
    raise_clip = {"length": 0.6, "loop": False,
                  "pose": {j: keys((0, 0.6), [rest[j], aim_pose[j]]) for j in ARMS}}
    hold = {"length": 2.0, "loop": True, "pose": {
        j: keys((0, 1.0, 2.0), [aim_pose[j], (aim_pose[j][0] - 2, aim_pose[j][1], 0), aim_pose[j]]) for j in ARMS}}
    drop = {"length": 0.5, "loop": False, "pose": {
        j: keys((0, 0.5), [aim_pose[j], (20, 0, (-25 if j.startswith("Left") else 25) if "Upper" in j else 0)])
        for j in ARMS}}
    return {
        "parameters": [{"name": "speed", "type": "float"}, {"name": "yaw", "type": "float"},
                       {"name": "dead", "type": "bool"}],
        "clips": {"Stand": stand, "Walk": walk, "Die": die, "Raise": raise_clip, "Hold": hold, "Drop": drop},
        "layers": [
            {"name": "Base Layer", "default_state": "Locomotion", "states": [
                {"name": "Locomotion", "blend": {"type": "1d", "parameter": "speed", "children": [
                    {"clip": "Stand", "threshold": 0}, {"clip": "Walk", "threshold": 1}]}},
                {"name": "Dying", "clip": "Die"}],
             "any_state_transitions": [{"to": "Dying", "conditions": [{"parameter": "dead"}], "duration": 0.15}]},
            # The rifle layer raises the gun as the robot appears and holds it up to fire.
            {"name": "Rifle", "weight": 1, "mask": ARMS, "default_state": "raise", "states": [
                {"name": "raise", "clip": "Raise", "transitions": [{"to": "rifle idle", "exit_time": 1.0,
                                                                    "duration": 0.1}]},
                {"name": "rifle idle", "clip": "Hold"},
                {"name": "lowered", "clip": "Drop"}],
             "any_state_transitions": [{"to": "lowered", "conditions": [{"parameter": "dead"}], "duration": 0.1}]},
        ],
    }


def robot_template():
    car = part("Car", id="robotcar", components=[
        {"type": "Animator", "controller": {"asset": "anim/robot_car.json"}},
        {"type": "Model"},
        {"type": "TransformableAI", "RoboParent": {"ref": "robot"}}], children=car_model())
    fighter = part("Humanoid", id="robotfighter", active=False, components=[
        {"type": "Animator", "controller": {"asset": "anim/robot.json"}},
        {"type": "Model"},
        {"type": "HumanoidAI", "RoboParent": {"ref": "robot"}, "TargetOffset": [0, 3, 0],
         "WeaponLists": [{"ref": "rifle"}, {"ref": "blaster"}], "GunsLists": [{"ref": "rifle"}, {"ref": "blaster"}],
         "LeftIks": [{"ref": "rifle_grip"}, {"ref": "blaster_grip"}]}], children=robot_model())
    root = {
        "name": "RobotCar", "id": "robot", "layer": "Enemies",
        "components": [
            # The agent moves it: kinematic until it falls dead as a loose body.
            {"type": "Rigidbody", "mass": 1400, "is_kinematic": True, "use_gravity": False, "angular_drag": 0.5},
            {"type": "BoxCollider", "center": [0, 1.9, 0], "size": [2.2, 3.8, 4.4]},
            {"type": "NavMeshAgent", "speed": 9, "acceleration": 10, "angular_speed": 140, "radius": 1.4,
             "height": 3, "stopping_distance": 12},
            {"type": "RobotAI", "navAgent": {"ref": "robot"}, "TargetDistance": TARGET_DISTANCE,
             "TransformableBot": {"ref": "robotcar"}, "TransformableBotAnim": {"ref": "robotcar"},
             "HumanoidAI": {"ref": "robotfighter"}, "HumanoidAIAnim": {"ref": "robotfighter"},
             "CarDeadEffect": {"template": "TankDeath"}, "none": DEAD},
            # CanDestroy: a robot finished in car form goes with its effect. Only deactivated, the
            # tank spawner (which takes every finished object) would bring the car back 7 s later.
            {"type": "DamageManager", "HP": 150, "CanDestroy": True, "HitSound": [{"asset": "audio/kick_impact.json"}],
             "HealthBar": {"ref": "robot/HealthBar/Bar/Fill"}},
            {"type": "MinimapMarker", "color": "#e04040", "icon_size": 10},
            {"type": "WantedCaller", "wantedValue": 40},
        ],
        "children": [car, fighter, {"name": "HealthBar", "template": "KitHealthBar",
                                    "transform": {"position": [0, 5.2, 0]}}],
    }
    return {"objects": [root]}


def bullet():
    b = json.loads((ASSETS / "templates" / "KitBullet.json").read_text())["objects"][0]
    b["name"] = "RobotBullet"
    b["components"][0].update({"Speed": 80, "Damage": 6, "LifeTime": 1.6, "HitMask": ENEMY_SHOT_MASK})
    return {"objects": [b]}


def city_points():
    root = json.loads((ASSETS / "templates" / "City.json").read_text())["objects"][0]
    rings = next(c for c in root["children"] if c["name"] == "SpawnPoints")
    return [{"ref": f"{CITY_ID}/SpawnPoints/{ring['name']}/{p['name']}"} for ring in rings["children"]
            for p in ring["children"]]


def spawner():
    # Every road marker of every level's ring: wherever the level starts, some lie in the ring.
    return {"name": "RobotSpawner", "id": "robotspawner", "components": [
        {"type": "TransformableAISpawner", "Target": {"ref": "hero"}, "RobotAITemplate": {"template": "RobotCar"},
         "SpawnPoints": city_points(), "MinDist": MIN_DIST, "MaxDist": MAX_DIST, "SpawnDelay": SPAWN_DELAY,
         "SpawnSingle": False, "PoolSize": POOL_SIZE}]}


def update_scene():
    path = ASSETS / "scenes" / "Gameplay 1.json"
    scene = json.loads(path.read_text())
    objects = [o for o in scene["objects"] if o.get("name") not in OWNED]
    at = next(i for i, o in enumerate(objects) if o.get("name") == "GamePlay") + 1
    objects[at:at] = [spawner()]
    scene["objects"] = objects
    write(path, scene)


def main():
    if len(sys.argv) > 1:
        print(__doc__)
        return 0 if sys.argv[1] in ("-h", "--help") else 2
    write(ASSETS / "templates" / "RobotCar.json", robot_template())
    write(ASSETS / "templates" / "RobotBullet.json", bullet())
    write(ASSETS / "anim" / "robot_car.json", car_controller())
    write(ASSETS / "anim" / "robot.json", robot_controller())
    update_scene()
    return 0


if __name__ == "__main__":
    sys.exit(main())
