#!/usr/bin/env python3
"""Writes the police content: the chasing police car (door on a hinge, light bar) with its door
animation, the policeman (rifle, cap, uniform) with his getting-out, walking, aiming and dying
animations and his bullets, and in "Gameplay 1" the police dispatcher with its spawn points on the
city's junctions.

    tools/content/make_police.py [--help]

It edits "Gameplay 1" in place and replaces only the objects it owns (by name), so running it
again gives the same file. It reads the car body of tools/content/make_cars.py and the city's
markers from templates/City.json, so it runs after make_city.py, make_cars.py and make_combat.py.
"""

import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from content_helpers import mesh, node, write  # noqa: E402  (the shared content helpers)
from make_combat import LIMBS  # noqa: E402
import make_cars  # noqa: E402  (the shared car body and wheels)

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"

CARS, HERO, ENEMIES, BUILDINGS, GROUND = 11, 9, 12, 0, 8
# The dead policeman's body lies on a layer nothing aims at or drives around.
DEAD_LAYER = 13
SHOT_MASK = (1 << BUILDINGS) | (1 << GROUND) | (1 << HERO) | (1 << LIMBS)

UNIFORM, TROUSERS, SKIN, BOOT, GUNMETAL = "#1f3a6b", "#18213a", "#d9a77f", "#141414", "#2a2c30"

# Dispatch in "Gameplay 1": the first car leaves 12 s into the level from a junction 40-110 m
# from the hero and drives at 9 m/s, so it arrives well within the first minute.
SPAWN_DELAY, SPAWN_COUNT, MIN_DIST, MAX_DIST = 12.0, 4, 40.0, 110.0
# Cars (each with its policeman) made at level start, switched off until their spawn. A parked car
# stays in play, and every policeman removed while the dispatch still runs lets one more car come:
# twice the count covers a level's dispatch without a clone in play.
POOL_SIZE = 2 * SPAWN_COUNT
# The car stops 8 m short of its goal (the hero's feet); it lets out its policeman inside 18 m,
# which also covers a car held up against the hero's own body.
CAR_STOPPING, TARGET_DISTANCE = 8.0, 18.0
# Policemen keep 9 m from the hero and aim at its chest.
MAN_STOPPING, AIM_OFFSET = 9.0, [0, 3.0, 0]
GETTING_OUT = 1.6  # seconds of the climb out (the arms' "rifle stowed" lasts as long)

OWNED = {"PoliceDispatch"}


# [Car] the kit's police body and wheels under a posed model, a hinged driver's door, the point
# the policeman steps out at.

def police_car():
    wheels = [make_cars.wheel(n, x, z, None, None, False)
              for n, x, z in (("WheelFL", -0.86, 1.35), ("WheelFR", 0.86, 1.35),
                              ("WheelRL", -0.86, -1.35), ("WheelRR", 0.86, -1.35))]
    for w in wheels:
        w.pop("id", None)
    # The left front door swings out about its front edge (the joint the door animation turns).
    door = node("DoorPivot", (-0.93, 0.0, 0.75), children=[
        node("Door", (0, 0, -0.6), [mesh("box", "#f4f4f2", (0.06, 0.62, 1.2), (0, 0.64, 0))], children=[
            node("DoorWindow", (0, 1.22, 0.0), [mesh("box", "#1f2a36", (0.05, 0.38, 1.0), shadows=False)]),
            node("DoorStripe", (-0.035, 0.66, 0), [mesh("box", "#16233a", (0.02, 0.22, 1.1), shadows=False)]),
            node("Handle", (-0.04, 0.82, -0.4), [mesh("box", "#9aa3ab", (0.03, 0.04, 0.16), shadows=False)]),
        ]),
    ])
    model = node("Model", components=[{"type": "Model"}],
                 children=make_cars.car_body("#f4f4f2", police=True) + wheels + [door])
    return {"objects": [{
        "name": "PoliceAICar", "id": "policecar", "tag": "PoliceCar", "layer": CARS,
        "components": [
            # Driven by its agent (kinematic); a kick or a throw frees it (Part of the car kit).
            {"type": "Rigidbody", "mass": 1300, "is_kinematic": True, "use_gravity": False, "angular_drag": 0.5},
            {"type": "BoxCollider", "center": [0, 0.8, 0], "size": [1.8, 1.6, 4.4]},
            {"type": "NavMeshAgent", "speed": 9, "acceleration": 10, "angular_speed": 140, "radius": 1.2,
             "height": 1.6, "stopping_distance": CAR_STOPPING},
            {"type": "Animator", "controller": {"asset": "anim/police_car.json"}},
            {"type": "PoliceCar", "navAgent": {"ref": "policecar"}, "CarAnim": {"ref": "policecar"},
             "TargetDistance": TARGET_DISTANCE, "PoliceMan": {"template": "PoliceMan"},
             "SpawnPoint": {"ref": "policecar/DoorSpawn"}},
            dict(make_cars.CAR_DAMAGE),
            {"type": "MinimapMarker", "color": "#3a7bff", "icon_size": 10},
        ],
        "children": [model, node("DoorSpawn", (-1.7, 0, 0.3), rotation=(0, -90, 0))],
    }]}


def light_flash(period=0.5):
    """Each lamp of the light bar up (lit, above the housing) for half the period, sunk into the
    housing for the other half, the two lamps in turn."""
    up, down = 0.09, -0.03
    half = period / 2

    def lamp(x, first):
        second = down if first == up else up
        return {"positions": [{"time": 0, "value": [x, first, 0]}, {"time": half - 0.01, "value": [x, first, 0]},
                              {"time": half, "value": [x, second, 0]},
                              {"time": period - 0.01, "value": [x, second, 0]},
                              {"time": period, "value": [x, first, 0]}]}
    return {"length": period, "loop": True, "pose": {"LightRed": lamp(-0.34, up), "LightBlue": lamp(0.34, down)}}


def door_controller():
    def swing(start, end, length):
        return {"length": length, "loop": False,
                "pose": {"DoorPivot": {"rotations": [{"time": 0, "euler": [0, start, 0]},
                                                     {"time": length, "euler": [0, end, 0]}]}}}
    return {
        "parameters": [{"name": "Open", "type": "trigger"}, {"name": "Close", "type": "trigger"}],
        "clips": {"Shut": swing(0, 0, 1.0), "Opening": swing(0, 68, 0.45), "Ajar": swing(68, 68, 1.0),
                  "Closing": swing(68, 0, 0.35), "Flash": light_flash()},
        "layers": [{"name": "Base Layer", "default_state": "Closed", "states": [
            {"name": "Closed", "clip": "Shut",
             "transitions": [{"to": "Opening", "conditions": [{"parameter": "Open"}], "duration": 0}]},
            {"name": "Opening", "clip": "Opening",
             "transitions": [{"to": "Closing", "conditions": [{"parameter": "Close"}], "duration": 0},
                             {"to": "Open", "exit_time": 1.0, "duration": 0}]},
            {"name": "Open", "clip": "Ajar",
             "transitions": [{"to": "Closing", "conditions": [{"parameter": "Close"}], "duration": 0}]},
            {"name": "Closing", "clip": "Closing",
             "transitions": [{"to": "Shut", "exit_time": 1.0, "duration": 0}]},
            {"name": "Shut", "clip": "Shut"},
        ]},
            # The light bar flashes red and blue in turn the whole time: each lamp drops into the
            # bar's housing for half of every half second.
            {"name": "Lights", "weight": 1, "mask": ["LightRed", "LightBlue"], "default_state": "Flashing",
             "states": [{"name": "Flashing", "clip": "Flash"}]}],
    }


# [Policeman] a jointed low-poly figure in a blue uniform and cap holding a rifle across his chest.

def limb(side, x, upper_color, lower_color, hand):
    s = "Left" if side < 0 else "Right"
    if hand:
        return node(f"{s}UpperArm", (x * 0.27, 0.3, 0), [mesh("capsule", upper_color, (0.11, 0.32, 0.11), (0, -0.15, 0))],
                    children=[node(f"{s}LowerArm", (0, -0.3, 0), [mesh("capsule", lower_color, (0.1, 0.3, 0.1), (0, -0.13, 0))],
                                   children=[node(f"{s}Hand", (0, -0.28, 0), [mesh("sphere", SKIN, (0.09, 0.1, 0.09))])])])
    return node(f"{s}UpperLeg", (x * 0.1, -0.05, 0), [mesh("capsule", upper_color, (0.14, 0.46, 0.14), (0, -0.22, 0))],
                children=[node(f"{s}LowerLeg", (0, -0.45, 0), [mesh("capsule", lower_color, (0.12, 0.44, 0.12), (0, -0.2, 0))],
                               children=[node(f"{s}Foot", (0, -0.42, 0), [mesh("box", BOOT, (0.11, 0.08, 0.24), (0, 0, 0.05))])])])


def rifle():
    launcher = {"type": "Launcher", "FireRate": 0.8, "Projectile": {"template": "PoliceBullet"},
                "Muzzle": {"ref": "policeman/Body/Hips/Spine/Chest/Rifle/Muzzle"},
                "MuzzleFlash": {"template": "KitMuzzleFlash"}, "FireSound": {"asset": "audio/gunfire.json"}}
    return node("Rifle", (0.1, 0.14, 0.32), [launcher, mesh("box", GUNMETAL, (0.06, 0.1, 0.52))], children=[
        node("Barrel", (0, 0.02, 0.38), [mesh("cylinder", BOOT, (0.035, 0.3, 0.035))], rotation=(90, 0, 0)),
        node("Stock", (0, -0.03, -0.36), [mesh("box", "#5a3b22", (0.05, 0.12, 0.22))]),
        node("Magazine", (0, -0.1, 0.06), [mesh("box", BOOT, (0.04, 0.14, 0.07))]),
        node("Muzzle", (0, 0.02, 0.55)),
    ])


def policeman():
    chest = node("Chest", (0, 0.16, 0), [mesh("box", UNIFORM, (0.42, 0.5, 0.24), (0, 0.14, 0))], children=[
        node("Badge", (-0.1, 0.26, 0.125), [mesh("box", "#e8c34a", (0.06, 0.07, 0.01), shadows=False)]),
        node("Belt", (0, -0.1, 0), [mesh("box", BOOT, (0.44, 0.06, 0.26))]),
        node("Head", (0, 0.5, 0), [mesh("sphere", SKIN, (0.22, 0.25, 0.22), (0, 0.08, 0))], children=[
            node("Cap", (0, 0.2, 0), [mesh("cylinder", TROUSERS, (0.25, 0.08, 0.25))]),
            node("Visor", (0, 0.17, 0.12), [mesh("box", BOOT, (0.2, 0.02, 0.1))]),
        ]),
        limb(-1, -1, UNIFORM, UNIFORM, True), limb(1, 1, UNIFORM, UNIFORM, True), rifle(),
    ])
    hips = node("Hips", (0, 0.95, 0), [mesh("box", TROUSERS, (0.36, 0.2, 0.22))], children=[
        node("Spine", (0, 0.1, 0), children=[chest]),
        limb(-1, -1, TROUSERS, TROUSERS, False), limb(1, 1, TROUSERS, TROUSERS, False),
    ])
    gun = {"ref": "policeman/Body/Hips/Spine/Chest/Rifle"}
    return {"objects": [{
        "name": "PoliceMan", "id": "policeman", "tag": "PoliceMan", "layer": ENEMIES,
        "components": [
            # Carried by his agent while he lives; DeadNDisappear turns this into a loose body.
            {"type": "Rigidbody", "mass": 80, "is_kinematic": True, "use_gravity": False},
            {"type": "CapsuleCollider", "enabled": False, "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8},
            {"type": "NavMeshAgent", "enabled": False, "speed": 3.5, "acceleration": 8, "angular_speed": 0,
             "radius": 0.4, "height": 1.8, "stopping_distance": MAN_STOPPING, "update_rotation": False},
            {"type": "Animator", "controller": {"asset": "anim/policeman.json"}},
            {"type": "PoliceManKickStart", "Anim": {"ref": "policeman"}, "navAgent": {"ref": "policeman"},
             "PolicManAi": {"ref": "policeman"}, "Cap": {"ref": "policeman"}, "dam": {"ref": "policeman"}},
            {"type": "PoliceManAI", "enabled": False, "TargetOffset": AIM_OFFSET, "navAgent": {"ref": "policeman"},
             "ThisAnim": {"ref": "policeman"}, "WeaponLists": [gun], "GunsLists": [gun], "none": DEAD_LAYER},
            {"type": "DamageManager", "enabled": False, "HP": 100, "HitSound": [{"asset": "audio/kick_impact.json"}]},
        ],
        "children": [node("Body", components=[{"type": "Model"}], children=[hips])],
    }]}


def keys(*frames):
    """Rotation keys from (time, (x, y, z)) pairs."""
    return {"rotations": [{"time": t, "euler": list(e)} for t, e in frames]}


def policeman_controller():
    out = GETTING_OUT
    # Legs swing opposite to each other and to the arms; knees bend on the back swing.
    def walk(length, swing, knee):
        h = length / 2
        return {"length": length, "loop": True, "pose": {
            "LeftUpperLeg": keys((0, (-swing, 0, 0)), (h, (swing, 0, 0)), (length, (-swing, 0, 0))),
            "RightUpperLeg": keys((0, (swing, 0, 0)), (h, (-swing, 0, 0)), (length, (swing, 0, 0))),
            "LeftLowerLeg": keys((0, (knee * 0.3, 0, 0)), (h, (knee, 0, 0)), (length, (knee * 0.3, 0, 0))),
            "RightLowerLeg": keys((0, (knee, 0, 0)), (h, (knee * 0.3, 0, 0)), (length, (knee, 0, 0))),
            "Hips": {"positions": [{"time": 0, "value": [0, 0.95, 0]}, {"time": h / 2, "value": [0, 0.99, 0]},
                                   {"time": h, "value": [0, 0.95, 0]}, {"time": h * 1.5, "value": [0, 0.99, 0]},
                                   {"time": length, "value": [0, 0.95, 0]}]},
        }}
    idle = {"length": 2.0, "loop": True, "pose": {
        "Head": keys((0, (0, -4, 0)), (1.0, (2, 5, 0)), (2.0, (0, -4, 0))),
        "LeftUpperLeg": keys((0, (0, 0, -3))), "RightUpperLeg": keys((0, (0, 0, 3))),
    }}
    # Crouched on the sill, then up and standing: hips rise, knees straighten, the body leans
    # forward and comes upright.
    getting_out = {"length": out, "loop": False, "pose": {
        "Hips": {"positions": [{"time": 0, "value": [0, 0.5, 0]}, {"time": out * 0.5, "value": [0, 0.62, 0]},
                               {"time": out, "value": [0, 0.95, 0]}],
                 "rotations": [{"time": 0, "euler": [0, 0, 0]}, {"time": out, "euler": [0, 0, 0]}]},
        "Chest": keys((0, (30, 0, 0)), (out * 0.6, (25, 0, 0)), (out, (0, 0, 0))),
        "Head": keys((0, (-20, 0, 0)), (out, (0, 0, 0))),
        "LeftUpperLeg": keys((0, (-85, 0, 0)), (out * 0.5, (-70, 0, 0)), (out, (0, 0, 0))),
        "RightUpperLeg": keys((0, (-85, 0, 0)), (out * 0.35, (-40, 0, -10)), (out, (0, 0, 0))),
        "LeftLowerLeg": keys((0, (90, 0, 0)), (out * 0.5, (75, 0, 0)), (out, (0, 0, 0))),
        "RightLowerLeg": keys((0, (90, 0, 0)), (out * 0.35, (45, 0, 0)), (out, (0, 0, 0))),
    }}
    # Shot: thrown back, knees give, down on his back with the arms flung out.
    dying = {"length": 1.1, "loop": False, "pose": {
        "Hips": {"positions": [{"time": 0, "value": [0, 0.95, 0]}, {"time": 0.5, "value": [0, 0.6, -0.2]},
                               {"time": 1.1, "value": [0, 0.16, -0.6]}],
                 "rotations": [{"time": 0, "euler": [0, 0, 0]}, {"time": 0.5, "euler": [-35, 0, 0]},
                               {"time": 1.1, "euler": [-88, 0, 0]}]},
        "Chest": keys((0, (0, 0, 0)), (0.4, (-20, 0, 0)), (1.1, (-5, 0, 0))),
        "Head": keys((0, (0, 0, 0)), (0.5, (-30, 0, 0)), (1.1, (-10, 20, 0))),
        "LeftUpperLeg": keys((0, (0, 0, 0)), (0.5, (-40, 0, 0)), (1.1, (-10, 0, -8))),
        "RightUpperLeg": keys((0, (0, 0, 0)), (0.5, (-30, 0, 0)), (1.1, (-25, 0, 10))),
        "LeftLowerLeg": keys((0, (0, 0, 0)), (0.5, (60, 0, 0)), (1.1, (20, 0, 0))),
        "RightLowerLeg": keys((0, (0, 0, 0)), (0.5, (50, 0, 0)), (1.1, (35, 0, 0))),
    }}
    # The arms' layer: hands low on the rifle while he climbs out, then up and aimed; on his death
    # the arms fly out. The rifle itself is never posed: his AI aims it.
    arms_mask = ["LeftUpperArm", "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand"]
    stowed = {"length": out, "loop": False, "pose": {
        "LeftUpperArm": keys((0, (-35, 0, -10))), "LeftLowerArm": keys((0, (-70, 20, 0))),
        "RightUpperArm": keys((0, (-20, 0, 12))), "RightLowerArm": keys((0, (-60, -25, 0))),
    }}
    aimed = {"length": 1.0, "loop": True, "pose": {
        "LeftUpperArm": keys((0, (-75, 10, -20)), (0.5, (-77, 10, -20)), (1.0, (-75, 10, -20))),
        "LeftLowerArm": keys((0, (-30, 30, 0))),
        "RightUpperArm": keys((0, (-55, -10, 15)), (0.5, (-57, -10, 15)), (1.0, (-55, -10, 15))),
        "RightLowerArm": keys((0, (-60, -20, 0))),
    }}
    limp = {"length": 1.1, "loop": False, "pose": {
        "LeftUpperArm": keys((0, (-75, 10, -20)), (0.6, (-140, 0, -40)), (1.1, (-150, 0, -60))),
        "RightUpperArm": keys((0, (-55, -10, 15)), (0.6, (-130, 0, 40)), (1.1, (-150, 0, 60))),
        "LeftLowerArm": keys((0, (-30, 30, 0)), (1.1, (-10, 0, 0))),
        "RightLowerArm": keys((0, (-60, -20, 0)), (1.1, (-10, 0, 0))),
    }}
    dead = [{"parameter": "dead", "mode": "true"}]
    return {
        "parameters": [{"name": "speed", "type": "float"}, {"name": "yaw", "type": "float"},
                       {"name": "dead", "type": "bool"}],
        "clips": {"Idle": idle, "Walk": walk(1.0, 28, 40), "Run": walk(0.66, 42, 70),
                  "GettingOut": getting_out, "Dying": dying, "RifleStowed": stowed, "RifleAimed": aimed,
                  "RifleDropped": limp},
        "layers": [
            {"name": "Base Layer", "default_state": "GettingOutOfVehicle", "states": [
                {"name": "GettingOutOfVehicle", "clip": "GettingOut",
                 "transitions": [{"to": "Locomotion", "exit_time": 1.0, "duration": 0.15}]},
                {"name": "Locomotion", "blend": {"type": "1d", "parameter": "speed", "children": [
                    {"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 0.5},
                    {"clip": "Run", "threshold": 1}]}},
                {"name": "Dying", "clip": "Dying"},
            ], "any_state_transitions": [{"to": "Dying", "conditions": dead, "duration": 0.1}]},
            {"name": "Arms", "weight": 1, "mask": arms_mask, "default_state": "rifle stowed", "states": [
                {"name": "rifle stowed", "clip": "RifleStowed",
                 "transitions": [{"to": "rifle idle", "exit_time": 1.0, "duration": 0.2}]},
                {"name": "rifle idle", "clip": "RifleAimed"},
                {"name": "rifle dropped", "clip": "RifleDropped"},
            ], "any_state_transitions": [{"to": "rifle dropped", "conditions": dead, "duration": 0.1}]},
        ],
    }


def bullet():
    shot = json.loads((ASSETS / "templates" / "KitBullet.json").read_text())["objects"][0]
    shot["name"] = "PoliceBullet"
    shot["components"][0].update({"Speed": 80, "Damage": 2, "LifeTime": 1.2, "HitMask": SHOT_MASK})
    return {"objects": [shot]}


# [Scene] the dispatcher on the city's junctions: every crossing of the street grid is a road
# point police can come from, whichever district the level starts in.

def junctions():
    root = json.loads((ASSETS / "templates" / "City.json").read_text())["objects"][0]
    group = next(c for c in root["children"] if c["name"] == "Junctions")
    return [c["name"] for c in group["children"]]


def dispatch():
    points = [{"ref": f"city/Junctions/{name}"} for name in junctions()]
    return {"name": "PoliceDispatch", "id": "policedispatch", "components": [
        {"type": "PoliceAISpawner", "Target": {"ref": "hero"}, "RobotAITemplates": [{"template": "PoliceAICar"}],
         "SpawnPoints": points, "MinDist": MIN_DIST, "MaxDist": MAX_DIST, "SpawnDelay": SPAWN_DELAY,
         "SpawnSingle": False, "SpawnCount": SPAWN_COUNT, "PoolSize": POOL_SIZE}]}


def update_scene():
    path = ASSETS / "scenes" / "Gameplay 1.json"
    scene = json.loads(path.read_text())
    objects = [o for o in scene["objects"] if o.get("name") not in OWNED]
    at = next(i for i, o in enumerate(objects) if o.get("name") == "GamePlay") + 1
    objects[at:at] = [dispatch()]
    scene["objects"] = objects
    write(path, scene)


def main():
    if len(sys.argv) > 1:
        print(__doc__.strip())
        return 0 if sys.argv[1] in ("-h", "--help") else 2
    templates = ASSETS / "templates"
    write(templates / "PoliceAICar.json", police_car())
    write(templates / "PoliceMan.json", policeman())
    write(templates / "PoliceBullet.json", bullet())
    write(ASSETS / "anim" / "police_car.json", door_controller())
    write(ASSETS / "anim" / "policeman.json", policeman_controller())
    update_scene()
    return 0


if __name__ == "__main__":
    sys.exit(main())
