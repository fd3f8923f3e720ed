#!/usr/bin/env python3
"""Writes the knockdown and street-fighter content: the hero's ragdoll double (a rigged copy of the
hero's model that lies for the fighters' knockdowns), the street fighters and the rhino brute as
ragdoll-capable low-poly figures with their animation controllers ("Firststate", "Kick",
"Toppunch", "kbgroundattack" and the get-ups), the fighters' hit effect "GroundImact", and in
"Gameplay 1" the fighters at the city's edges, the rhino, the hero's double and its camera.

    tools/content/make_fighters.py [--help]

It edits "Gameplay 1" in place: the objects it owns (by name) are replaced, everything else in
the scene is kept, so running it again gives the same file. Run it from anywhere, after
make_combat.py (it places the fighters around the hero that file puts in the scene).
"""

import copy
import math
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from content_helpers import write  # noqa: E402  (the shared content helpers)
import ragdoll_rig  # noqa: E402
import make_city  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"

DEFAULT, ENEMIES = 0, 12
HERO_HIPS = 2.1  # the hero model's hips above its feet


# [Hero double] the hero's own model, rigged: it looks exactly like the hero when it falls.

# Gameplay parts of the hero's model that the double must not carry (hand, fists, kick volume).
HERO_ONLY = {"HandGrab", "LeftFist", "RightFist", "KickVolume"}


def hero_model():
    hero = json.loads((ASSETS / "templates" / "Hero.json").read_text())["objects"][0]
    model = next(c for c in hero["children"] if c["name"] == "Model")
    model = copy.deepcopy(model)

    def strip(obj):
        obj.pop("id", None)
        obj["components"] = [c for c in obj.get("components", []) if c["type"] in ("MeshRenderer", "Model")]
        obj["children"] = [strip(c) for c in obj.get("children", []) if c["name"] not in HERO_ONLY]
        if not obj["children"]:
            obj.pop("children")
        return obj

    return strip(model)


def hero_bones():
    b, C, H = ragdoll_rig.bone, ragdoll_rig.CONE, ragdoll_rig.HINGE

    def cap(r, h, cy):
        return ("capsule", r, h, (0, cy, 0))
    return {
        "Hips": b(("box", (1.3, 0.55, 0.85), (0, 0, 0)), 60),
        "Spine": b(("box", (1.2, 0.5, 0.8), (0, 0.3, 0)), 40, C, (0, 1, 0), (25, 25), 20),
        "Chest": b(("box", (1.4, 1.0, 1.0), (0, 0.5, 0)), 50, C, (0, 1, 0), (20, 20), 15),
        "Head": b(("sphere", 0.45, (0, 0.35, 0)), 25, C, (0, 1, 0), (40, 40), 45),
        "LeftUpperArm": b(cap(0.25, 0.95, -0.45), 12, C, (0, -1, 0), (80, 80), 40),
        "RightUpperArm": b(cap(0.25, 0.95, -0.45), 12, C, (0, -1, 0), (80, 80), 40),
        "LeftLowerArm": b(cap(0.22, 0.9, -0.45), 10, H, hinge=(-130, 0)),
        "RightLowerArm": b(cap(0.22, 0.9, -0.45), 10, H, hinge=(-130, 0)),
        "LeftUpperLeg": b(cap(0.3, 1.0, -0.5), 35, C, (0, -1, 0), (60, 40), 20),
        "RightUpperLeg": b(cap(0.3, 1.0, -0.5), 35, C, (0, -1, 0), (60, 40), 20),
        "LeftLowerLeg": b(cap(0.27, 0.9, -0.45), 20, H, hinge=(0, 130)),
        "RightLowerLeg": b(cap(0.27, 0.9, -0.45), 20, H, hinge=(0, 130)),
    }


def get_up_controller(idle_clip, hips_height, extra_params=(), extra_states=(), default="Idle"):
    back, belly = ragdoll_rig.get_up_clips(hips_height)
    states, any_state, params = ragdoll_rig.get_up_states(default)
    clips = {"GetUpFromBack": back, "GetUpFromBelly": belly, "Idle": idle_clip}
    return {
        "parameters": params + list(extra_params),
        "clips": clips,
        "layers": [{"name": "Base Layer", "default_state": default,
                    "states": list(extra_states) + [{"name": "Idle", "clip": "Idle"}] + states,
                    "any_state_transitions": any_state}],
    }


def hero_double():
    idle = {"length": 2.0, "loop": True, "pose": {
        "Spine": {"rotations": [{"time": 0, "euler": [0, 0, 0]}, {"time": 1, "euler": [4, 0, 0]},
                                {"time": 2, "euler": [0, 0, 0]}]}}}
    controller = get_up_controller(idle, HERO_HIPS)
    root = ragdoll_rig.ragdoll_character("HeroRagdoll", hero_model(), hero_bones(), "anim/hero_ragdoll.json",
                                         layer=DEFAULT, prefix="double_")
    return root, controller


# [Fighters] street fighters and the rhino brute: ragdoll-capable figures that chase the hero.

def keys(frames):
    return [{"time": t, "euler": list(e)} for t, e in frames]


def fighter_clips(s):
    """Idle guard, walk, and the three attacks, for a humanoid of scale s (hips at 0.99 s)."""
    hips = 0.99 * s
    guard_arm, guard_fore = (-30, 0, 0), (-100, 0, 0)
    idle = {"length": 2.0, "loop": True, "pose": {
        "Spine": {"rotations": keys([(0, (5, 0, 0)), (1, (8, 0, 0)), (2, (5, 0, 0))])},
        "LeftUpperArm": {"rotations": keys([(0, guard_arm)])},
        "RightUpperArm": {"rotations": keys([(0, guard_arm)])},
        "LeftLowerArm": {"rotations": keys([(0, guard_fore)])},
        "RightLowerArm": {"rotations": keys([(0, guard_fore)])},
        "LeftUpperLeg": {"rotations": keys([(0, (-8, 0, 0))])},
        "LeftLowerLeg": {"rotations": keys([(0, (12, 0, 0))])},
    }}
    walk = {"length": 1.0, "loop": True, "pose": {
        "LeftUpperLeg": {"rotations": keys([(0, (-28, 0, 0)), (0.5, (25, 0, 0)), (1.0, (-28, 0, 0))])},
        "RightUpperLeg": {"rotations": keys([(0, (25, 0, 0)), (0.5, (-28, 0, 0)), (1.0, (25, 0, 0))])},
        "LeftLowerLeg": {"rotations": keys([(0, (5, 0, 0)), (0.25, (10, 0, 0)), (0.5, (45, 0, 0)),
                                            (0.75, (20, 0, 0)), (1.0, (5, 0, 0))])},
        "RightLowerLeg": {"rotations": keys([(0, (45, 0, 0)), (0.25, (20, 0, 0)), (0.5, (5, 0, 0)),
                                             (0.75, (10, 0, 0)), (1.0, (45, 0, 0))])},
        "LeftUpperArm": {"rotations": keys([(0, (-40, 0, 0)), (0.5, (-10, 0, 0)), (1.0, (-40, 0, 0))])},
        "RightUpperArm": {"rotations": keys([(0, (-10, 0, 0)), (0.5, (-40, 0, 0)), (1.0, (-10, 0, 0))])},
        "LeftLowerArm": {"rotations": keys([(0, guard_fore)])},
        "RightLowerArm": {"rotations": keys([(0, guard_fore)])},
        "Spine": {"rotations": keys([(0, (8, -6, 0)), (0.5, (8, 6, 0)), (1.0, (8, -6, 0))])},
    }}
    kick = {"length": 1.0, "pose": {
        "RightUpperLeg": {"rotations": keys([(0, (0, 0, 0)), (0.25, (-60, 0, 0)), (0.5, (-90, 0, 0)),
                                             (0.75, (-30, 0, 0)), (1.0, (0, 0, 0))])},
        "RightLowerLeg": {"rotations": keys([(0, (10, 0, 0)), (0.25, (100, 0, 0)), (0.5, (0, 0, 0)),
                                             (0.75, (50, 0, 0)), (1.0, (10, 0, 0))])},
        "Spine": {"rotations": keys([(0, (5, 0, 0)), (0.5, (-20, 0, 0)), (1.0, (5, 0, 0))])},
        "LeftUpperArm": {"rotations": keys([(0, guard_arm), (0.5, (-10, 0, -30)), (1.0, guard_arm)])},
        "RightUpperArm": {"rotations": keys([(0, guard_arm), (0.5, (10, 0, 30)), (1.0, guard_arm)])},
        "LeftLowerArm": {"rotations": keys([(0, guard_fore)])},
        "RightLowerArm": {"rotations": keys([(0, guard_fore)])},
    }}
    top_punch = {"length": 0.9, "pose": {
        "RightUpperArm": {"rotations": keys([(0, guard_arm), (0.35, (-170, 0, 10)), (0.62, (-70, 0, 0)),
                                             (0.9, guard_arm)])},
        "RightLowerArm": {"rotations": keys([(0, guard_fore), (0.35, (-40, 0, 0)), (0.62, (-5, 0, 0)),
                                             (0.9, guard_fore)])},
        "LeftUpperArm": {"rotations": keys([(0, guard_arm)])},
        "LeftLowerArm": {"rotations": keys([(0, guard_fore)])},
        "Spine": {"rotations": keys([(0, (5, 0, 0)), (0.35, (-12, -20, 0)), (0.62, (25, 15, 0)), (0.9, (5, 0, 0))])},
    }}
    crouch = [(0, (0, hips, 0)), (0.3, (0, hips, 0)), (0.5, (0, hips * 0.62, 0)), (0.8, (0, hips * 0.62, 0)),
              (1.3, (0, hips, 0))]
    ground = {"length": 1.3, "pose": {
        "Hips": {"rotations": keys([(0, (0, 0, 0))]),
                 "positions": [{"time": t, "value": list(v)} for t, v in crouch]},
        "Spine": {"rotations": keys([(0, (5, 0, 0)), (0.3, (-15, 0, 0)), (0.5, (55, 0, 0)), (0.8, (50, 0, 0)),
                                     (1.3, (5, 0, 0))])},
        "LeftUpperArm": {"rotations": keys([(0, guard_arm), (0.3, (-170, 0, 0)), (0.5, (-70, 0, 0)),
                                            (0.8, (-70, 0, 0)), (1.3, guard_arm)])},
        "RightUpperArm": {"rotations": keys([(0, guard_arm), (0.3, (-170, 0, 0)), (0.5, (-70, 0, 0)),
                                             (0.8, (-70, 0, 0)), (1.3, guard_arm)])},
        "LeftLowerArm": {"rotations": keys([(0, guard_fore), (0.3, (-20, 0, 0)), (0.5, (0, 0, 0)), (1.3, guard_fore)])},
        "RightLowerArm": {"rotations": keys([(0, guard_fore), (0.3, (-20, 0, 0)), (0.5, (0, 0, 0)), (1.3, guard_fore)])},
        "LeftUpperLeg": {"rotations": keys([(0, (0, 0, 0)), (0.5, (-60, 0, 0)), (0.8, (-60, 0, 0)), (1.3, (0, 0, 0))])},
        "RightUpperLeg": {"rotations": keys([(0, (0, 0, 0)), (0.5, (-60, 0, 0)), (0.8, (-60, 0, 0)), (1.3, (0, 0, 0))])},
        "LeftLowerLeg": {"rotations": keys([(0, (0, 0, 0)), (0.5, (95, 0, 0)), (0.8, (95, 0, 0)), (1.3, (0, 0, 0))])},
        "RightLowerLeg": {"rotations": keys([(0, (0, 0, 0)), (0.5, (95, 0, 0)), (0.8, (95, 0, 0)), (1.3, (0, 0, 0))])},
    }}
    return idle, walk, kick, top_punch, ground


ATTACKS = [(1, "Kick"), (2, "Toppunch"), (3, "kbgroundattack")]


def fighter_controller(s):
    """The fighters' controller: "Firststate" blends idle and walk by "speed" and starts the attack
    that "hitnumber" names; each attack plays through and returns to "Firststate"."""
    idle, walk, kick, top_punch, ground = fighter_clips(s)
    back, belly = ragdoll_rig.get_up_clips(0.99 * s)
    states, any_state, getup_params = ragdoll_rig.get_up_states("Firststate")
    first = {"name": "Firststate",
             "blend": {"type": "1d", "parameter": "speed",
                       "children": [{"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 1}]},
             "transitions": [{"to": name, "conditions": [{"parameter": "hitnumber", "mode": "equals", "threshold": n}],
                              "duration": 0.08} for n, name in ATTACKS]}
    attacks = [{"name": name, "clip": name, "transitions": [{"to": "Firststate", "exit_time": 0.95, "duration": 0.15}]}
               for _, name in ATTACKS]
    return {
        "parameters": [{"name": "speed", "type": "float"}, {"name": "canPunch", "type": "bool"},
                       {"name": "yaw", "type": "float"}, {"name": "hitnumber", "type": "int"}] + getup_params,
        "clips": {"Idle": idle, "Walk": walk, "Kick": kick, "Toppunch": top_punch, "kbgroundattack": ground,
                  "GetUpFromBack": back, "GetUpFromBelly": belly},
        "layers": [{"name": "Base Layer", "default_state": "Firststate", "states": [first] + attacks + states,
                    "any_state_transitions": any_state}],
    }


# Looks of the street fighters: shirt, trousers, skin, hair, and extra parts per bone.
def bandana(color):
    return {"Head": [ragdoll_rig.part("Bandana", (0, 0.17, 0), "box", color, (0.26, 0.06, 0.26))]}


FIGHTERS = [
    ("StreetFighterRed", dict(shirt="#b03a2e", trousers="#1f2a36", skin="#c68c5a", hair="#1b1410",
                              extra=bandana("#e74c3c"))),
    ("StreetFighterBlue", dict(shirt="#2e5c8a", trousers="#3b3b3b", skin="#e0b28a", hair="#6b4423",
                               extra={"Chest": [ragdoll_rig.part("Hood", (0, 0.3, -0.12), "box", "#244a70",
                                                                 (0.3, 0.12, 0.12))]})),
    ("StreetFighterGreen", dict(shirt="#3f6b3a", trousers="#6b5a3a", skin="#8d5a3b", hair="#0f0f0f",
                                extra=bandana("#f1c40f"))),
]
RHINO_SCALE = 1.5
RHINO_SKIN, RHINO_DARK, RHINO_HORN = "#7d7f7d", "#5e605e", "#e8e0c8"


def rhino_extra(s=RHINO_SCALE):
    """A rhino's head on a brute's body: a long snout with two horns, small ears, armour plates."""
    def p(name, position, shape, color, size, rotation=None):
        return ragdoll_rig.part(name, [c * s for c in position], shape, color, [c * s for c in size],
                                rotation=rotation)
    return {
        "Head": [p("Snout", (0, 0.1, 0.16), "box", RHINO_SKIN, (0.22, 0.18, 0.3)),
                 p("Horn", (0, 0.22, 0.3), "wedge", RHINO_HORN, (0.07, 0.2, 0.12), rotation=(-15, 0, 0)),
                 p("SmallHorn", (0, 0.2, 0.16), "wedge", RHINO_HORN, (0.05, 0.1, 0.08)),
                 p("LeftEar", (-0.11, 0.28, -0.04), "box", RHINO_DARK, (0.04, 0.09, 0.05)),
                 p("RightEar", (0.11, 0.28, -0.04), "box", RHINO_DARK, (0.04, 0.09, 0.05))],
        "Chest": [p("ChestPlate", (0, 0.15, 0.1), "box", RHINO_DARK, (0.44, 0.26, 0.08)),
                  p("BackPlate", (0, 0.2, -0.12), "box", RHINO_DARK, (0.42, 0.3, 0.06))],
        "LeftUpperArm": [p("LeftPauldron", (0, 0.02, 0), "sphere", RHINO_DARK, (0.18, 0.12, 0.18))],
        "RightUpperArm": [p("RightPauldron", (0, 0.02, 0), "sphere", RHINO_DARK, (0.18, 0.12, 0.18))],
    }


def fighter_root(name, model, s, controller, punch_rate):
    prefix = name.lower() + "_"
    hand_hit = {"name": "HandHit", "id": prefix + "hand", "layer": ENEMIES, "transform": {"position": [0, -0.08 * s, 0.02 * s]},
                "components": [{"type": "BoxCollider", "enabled": False, "is_trigger": True,
                                "size": [0.14 * s, 0.18 * s, 0.16 * s]}]}
    model = copy.deepcopy(model)

    def add_hand(obj):
        if obj.get("name") == "RightHand":
            obj.setdefault("children", []).append(hand_hit)
        for c in obj.get("children", []):
            add_hand(c)
    add_hand(model)
    # The reach volume: a trigger in front of the fighter that holds the hero within a stride.
    reach = {"type": "BoxCollider", "is_trigger": True, "size": [3.0 * s, 3.0, 4.0 * s], "center": [0, 1.5, 1.6 * s]}
    agent = {"type": "NavMeshAgent", "speed": 3.2 if s == 1.0 else 2.6, "acceleration": 10, "angular_speed": 300,
             "stopping_distance": 2.4 * s, "radius": 0.35 * s, "height": 1.8 * s}
    fighter = {"type": "FightingPed", "navAgent": {"ref": prefix + "root"}, "punchRate": punch_rate,
               "HandCollider": {"ref": prefix + "hand"}, "GroundImact": {"template": "GroundImact"},
               "PunchImpactPosition": {"ref": prefix + "root/ImpactPoint"}}
    root = ragdoll_rig.ragdoll_character(name, model, ragdoll_rig.human_bones(s), controller, layer=ENEMIES,
                                         extra_components=[agent, reach, fighter], prefix=prefix)
    root["children"].append({"name": "ImpactPoint", "transform": {"position": [0, 0, 1.1 * s]}})
    return root


def fighters():
    out = []
    for name, look in FIGHTERS:
        out.append(fighter_root(name, ragdoll_rig.humanoid(name, **look), 1.0, "anim/fighter.json", 2.5))
    rhino_model = ragdoll_rig.humanoid("Rhino", shirt=RHINO_SKIN, trousers="#4a3b2c", skin=RHINO_SKIN,
                                       hair=RHINO_SKIN, shoes=RHINO_DARK, s=RHINO_SCALE, extra=rhino_extra())
    rhino = fighter_root("Rhino", rhino_model, RHINO_SCALE, "anim/rhino.json", 3.0)
    return out, rhino


# [Scene] fighters at the city's edges, the rhino in its far corner, the hero's double and its camera.

FIGHTER_SPOTS = [("StreetFighterRed", (-140, 0.05, 0), 90), ("StreetFighterBlue", (140, 0.05, -28), -90),
                 ("StreetFighterGreen", (28, 0.05, 140), 180), ("StreetFighterRed", (-56, 0.05, -140), 0)]
RHINO_SPOT = ((140, 0.05, 140), -135)
START_CLEARANCE = 12.0  # metres between a fighter and any level start marker
OWNED = {"StreetFighters", "Rhino", "HeroRagdoll", "RagdollCam"}


def hero_links():
    return {"Target": {"ref": "hero"}, "targetbrute": {"ref": "hero/Model"}, "Ragdollplayer": {"ref": "herodouble"},
            "ragdollcam": {"ref": "ragdollcam"}}


def clear_of_level_starts(at):
    """A fighter standing on a start marker would shove that level's hero or tank off it as the
    level wakes (their agents push apart)."""
    for level, starts in enumerate(make_city.LEVEL_STARTS):
        for x, z in starts:
            if math.hypot(at[0] - x, at[2] - z) < START_CLEARANCE:
                sys.exit(f"make_fighters.py: a fighter at {at} stands on a start of level index {level}")


def scene_objects():
    group = {"name": "StreetFighters", "transform": {"position": [0, 0, 0]}, "children": []}
    for _, at, _ in FIGHTER_SPOTS:
        clear_of_level_starts(at)
    clear_of_level_starts(RHINO_SPOT[0])
    for i, (template, at, heading) in enumerate(FIGHTER_SPOTS):
        group["children"].append({"name": f"{template}{i}", "template": template,
                                  "transform": {"position": list(at), "rotation": [0, heading, 0]},
                                  "components": [dict({"type": "FightingPed"}, **hero_links())]})
    rhino = {"name": "Rhino", "template": "Rhino",
             "transform": {"position": list(RHINO_SPOT[0]), "rotation": [0, RHINO_SPOT[1], 0]},
             "components": [dict({"type": "FightingPed"}, **hero_links())]}
    # The double falls from the pose the hero was in when the blow landed.
    double = {"name": "HeroRagdoll", "id": "herodouble", "template": "HeroRagdoll", "active": False,
              "components": [{"type": "RagdollGetUp", "pose_from": {"ref": "hero"}}]}
    cam = {"name": "RagdollCam", "id": "ragdollcam", "active": False, "components": [
        {"type": "Camera", "field_of_view": 55, "far_clip": 400, "depth": 2},
        {"type": "FollowCamera", "target": {"ref": "herodouble/Model/Hips"}, "distance": 14, "height": 7,
         "look_height": 0}]}
    return [group, rhino, double, cam]


def update_scene():
    path = ASSETS / "scenes" / "Gameplay 1.json"
    scene = json.loads(path.read_text())
    objects = [o for o in scene["objects"] if o.get("name") not in OWNED]
    at = next(i for i, o in enumerate(objects) if o.get("name") == "GamePlay")
    objects[at:at] = scene_objects()
    scene["objects"] = objects
    write(path, scene)


def main():
    if len(sys.argv) > 1:
        print(__doc__)
        return 0 if sys.argv[1] in ("-h", "--help") else 2
    double, double_controller = hero_double()
    write(ASSETS / "anim" / "hero_ragdoll.json", double_controller)
    write(ASSETS / "templates" / "HeroRagdoll.json", {"objects": [double]})
    write(ASSETS / "anim" / "fighter.json", fighter_controller(1.0))
    write(ASSETS / "anim" / "rhino.json", fighter_controller(RHINO_SCALE))
    street, rhino = fighters()
    for root in street + [rhino]:
        write(ASSETS / "templates" / f"{root['name']}.json", {"objects": [root]})
    update_scene()
    return 0


if __name__ == "__main__":
    sys.exit(main())
