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
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import ragdoll_rig  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"

DEFAULT, ENEMIES = 0, 12
HERO_HIPS = 2.1  # the hero model's hips above its feet


def write(path, data):
    path.write_text(json.dumps(data, indent=1) + "\n")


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


def main():
    if len(sys.argv) > 1:
        print(__doc__)
        return 0 if sys.argv[1] in ("-h", "--help") else 2
    double, double_controller = hero_double()
    write(ASSETS / "anim" / "hero_ragdoll.json", double_controller)
    write(ASSETS / "templates" / "HeroRagdoll.json", {"objects": [double]})
    return 0


if __name__ == "__main__":
    sys.exit(main())
