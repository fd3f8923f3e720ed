"""Ragdoll rigs for the content generators: a humanoid model (a tree of named primitive parts, the
joint names the animation clips use) turned into a character whose main bones carry kinematic
rigid bodies with colliders, joined to the bone above by character (cone and twist) joints and,
at elbows and knees, hinges. The RagdollGetUp script on the root switches the bodies between
animated (kinematic, posed by the Animator) and limp; StairDismount knocks the character down.

Every rigged bone is on the LIMBS layer (14, "Limbs" in layers.json), which the hero's capsule
(the Player layer) does not collide with: an animated bone goes wherever its clip takes it, also
through the hero, and a kinematic body pushes without limit (it launched the hero). The
character's root keeps the layer it is given (the fighters' reach triggers, the blasts' and the
bot's lookups read it). Blasts, shots and flames that should stop at people list LIMBS in their masks.

    import ragdoll_rig
    model = ragdoll_rig.humanoid("Ped", shirt="#c0392b", trousers="#2c3e50", skin="#e0b28a")
    root = ragdoll_rig.ragdoll_character("PedRagdoll", model, ragdoll_rig.human_bones(),
                                         controller="anim/ped_ragdoll.json", layer=0)

Used by tools/content/make_fighters.py; other generators may import it the same way.
"""

import copy

from make_combat import LIMBS  # the bones' layer (see above)
from content_helpers import mesh  # noqa: E402  (the shared content helpers)

# Joint kinds: a cone with a twist range, or a hinge about the bone's x axis (elbows, knees).
CONE, HINGE = "cone", "hinge"


def part(name, position, shape=None, color=None, size=None, offset=(0, 0, 0), rotation=None, children=None):
    obj = {"name": name, "transform": {"position": list(position)}}
    if rotation:
        obj["transform"]["rotation"] = list(rotation)
    if shape:
        obj["components"] = [mesh(shape, color, size, offset)]
    if children:
        obj["children"] = children
    return obj


def bone(collider, mass, joint=None, axis=(0, 1, 0), swing=(30, 30), twist=20, hinge=(-120, 0)):
    """A bone's body: collider is ("box", size, center), ("sphere", radius, center) or
    ("capsule", radius, height, center) along the bone's y axis; joint CONE or HINGE to the
    nearest bone above (none for the root bone)."""
    return {"collider": collider, "mass": mass, "joint": joint, "axis": list(axis), "swing": list(swing),
            "twist": twist, "hinge": list(hinge)}


def human_bones(s=1.0):
    """The bones of humanoid() at scale s."""
    def cap(r, h, cy):
        return ("capsule", r * s, h * s, (0, cy * s, 0))
    return {
        "Hips": bone(("box", (0.34 * s, 0.22 * s, 0.22 * s), (0, 0, 0)), 12),
        "Spine": bone(("box", (0.32 * s, 0.2 * s, 0.2 * s), (0, 0.1 * s, 0)), 8, CONE, (0, 1, 0), (25, 25), 20),
        "Chest": bone(("box", (0.4 * s, 0.3 * s, 0.24 * s), (0, 0.13 * s, 0)), 10, CONE, (0, 1, 0), (20, 20), 15),
        "Head": bone(("sphere", 0.13 * s, (0, 0.12 * s, 0)), 5, CONE, (0, 1, 0), (40, 40), 45),
        "LeftUpperArm": bone(cap(0.06, 0.3, -0.14), 2.5, CONE, (0, -1, 0), (80, 80), 40),
        "RightUpperArm": bone(cap(0.06, 0.3, -0.14), 2.5, CONE, (0, -1, 0), (80, 80), 40),
        "LeftLowerArm": bone(cap(0.05, 0.34, -0.16), 2, HINGE, hinge=(-130, 0)),
        "RightLowerArm": bone(cap(0.05, 0.34, -0.16), 2, HINGE, hinge=(-130, 0)),
        "LeftUpperLeg": bone(cap(0.08, 0.44, -0.21), 7, CONE, (0, -1, 0), (60, 40), 20),
        "RightUpperLeg": bone(cap(0.08, 0.44, -0.21), 7, CONE, (0, -1, 0), (60, 40), 20),
        "LeftLowerLeg": bone(cap(0.065, 0.46, -0.24), 4, HINGE, hinge=(0, 130)),
        "RightLowerLeg": bone(cap(0.065, 0.46, -0.24), 4, HINGE, hinge=(0, 130)),
    }


def humanoid(name, shirt, trousers, skin, hair="#2b1d14", shoes="#222222", s=1.0, extra=None):
    """A low-poly person about 1.8 m tall at scale 1, standing on the ground at y 0. `extra` maps a
    bone name to further child parts (a cap, a belt, gloves)."""
    extra = extra or {}

    def p(n, pos, shape=None, color=None, size=None, offset=(0, 0, 0), children=None):
        kids = list(children or []) + list(extra.get(n, []))
        return part(n, [c * s for c in pos], shape, color, [c * s for c in size] if size else None,
                    [c * s for c in offset], children=kids)

    def arm(side):
        x = -1 if side == "Left" else 1
        return p(f"{side}UpperArm", (0.24 * x, 0.25, 0), "capsule", shirt, (0.13, 0.32, 0.13), (0, -0.14, 0), [
            p(f"{side}LowerArm", (0, -0.29, 0), "capsule", skin, (0.1, 0.32, 0.1), (0, -0.15, 0), [
                p(f"{side}Hand", (0, -0.31, 0), "box", skin, (0.08, 0.12, 0.1), (0, -0.05, 0.01))])])

    def leg(side):
        x = -1 if side == "Left" else 1
        return p(f"{side}UpperLeg", (0.1 * x, -0.08, 0), "capsule", trousers, (0.16, 0.46, 0.16), (0, -0.21, 0), [
            p(f"{side}LowerLeg", (0, -0.44, 0), "capsule", trousers, (0.13, 0.46, 0.13), (0, -0.23, 0), [
                p(f"{side}Foot", (0, -0.44, 0), "box", shoes, (0.11, 0.08, 0.26), (0, -0.02, 0.06))])])

    head = p("Head", (0, 0.09, 0), "sphere", skin, (0.24, 0.26, 0.24), (0, 0.12, 0), [
        p("Hair", (0, 0.2, -0.02), "box", hair, (0.25, 0.08, 0.25)),
        p("Nose", (0, 0.1, 0.12), "box", skin, (0.04, 0.05, 0.04))])
    chest = p("Chest", (0, 0.2, 0), "box", shirt, (0.4, 0.32, 0.24), (0, 0.13, 0), [
        p("Neck", (0, 0.3, 0), "cylinder", skin, (0.09, 0.1, 0.09), (0, 0.03, 0), [head]),
        arm("Left"), arm("Right")])
    hips = p("Hips", (0, 0.99, 0), "box", trousers, (0.34, 0.2, 0.22), (0, 0, 0), [
        p("Spine", (0, 0.1, 0), "box", shirt, (0.32, 0.2, 0.2), (0, 0.1, 0), [chest]),
        leg("Left"), leg("Right")])
    model = part("Model", (0, 0, 0), children=[hips])
    model["components"] = [{"type": "Model"}]
    return model


def _collider(shape):
    """A bone's collider from its shape entry: (kind, sizes..., centre)."""
    kind = shape[0]
    if kind == "box":
        return {"type": "BoxCollider", "size": list(shape[1]), "center": list(shape[2])}
    if kind == "sphere":
        return {"type": "SphereCollider", "radius": shape[1], "center": list(shape[2])}
    return {"type": "CapsuleCollider", "radius": shape[1], "height": shape[2], "direction": 1,
            "center": list(shape[3])}


def rig(model, bones, prefix, layer=LIMBS):
    """Adds bodies, colliders and joints to the bones of `model` (in place), each bone's object on
    `layer`; returns the id of each rigged bone's object."""
    ids = {}

    def walk(obj, above):
        name = obj.get("name")
        here = above
        if name in bones:
            bone = bones[name]
            ident = f"{prefix}{name}"
            obj["id"] = ident
            ids[name] = ident
            obj["layer"] = layer
            comps = obj.setdefault("components", [])
            comps.append({"type": "Rigidbody", "mass": bone["mass"], "is_kinematic": True, "drag": 0.05,
                          "angular_drag": 0.5})
            comps.append(_collider(bone["collider"]))
            if bone["joint"] and above:
                if bone["joint"] == CONE:
                    axis = bone["axis"]
                    # The swing axis must lie across the twist axis.
                    swing_axis = [0, 0, 1] if abs(axis[1]) > 0.5 else [0, 1, 0]
                    comps.append({"type": "CharacterJoint", "connected_body": {"ref": above}, "anchor": [0, 0, 0],
                                  "axis": axis, "swing_axis": swing_axis, "low_twist_limit": -bone["twist"],
                                  "high_twist_limit": bone["twist"], "swing1_limit": bone["swing"][0],
                                  "swing2_limit": bone["swing"][1]})
                else:
                    comps.append({"type": "HingeJoint", "connected_body": {"ref": above}, "anchor": [0, 0, 0],
                                  "axis": [1, 0, 0], "use_limits": True, "min_angle": bone["hinge"][0],
                                  "max_angle": bone["hinge"][1]})
            here = ident
        for child in obj.get("children", []):
            walk(child, here)

    walk(model, None)
    return ids


def get_up_clips(hips_height, s=1.0):
    """Clips of a get-up from the back and from the belly for a humanoid whose hips stand at
    `hips_height`: the body lies along the ground, then sits (or pushes) up and stands."""
    lie = hips_height * 0.16

    def keys(frames):
        return [{"time": t, "euler": e} for t, e in frames]

    back = {"length": 1.6, "loop": False, "pose": {
        "Hips": {"rotations": keys([(0, [-90, 0, 0]), (0.5, [-45, 0, 0]), (1.0, [-10, 0, 0]), (1.6, [0, 0, 0])]),
                 "positions": [{"time": 0, "value": [0, lie, 0]}, {"time": 0.5, "value": [0, lie * 1.6, 0]},
                               {"time": 1.0, "value": [0, hips_height * 0.55, 0]},
                               {"time": 1.6, "value": [0, hips_height, 0]}]},
        "Spine": {"rotations": keys([(0, [0, 0, 0]), (0.5, [40, 0, 0]), (1.0, [20, 0, 0]), (1.6, [0, 0, 0])])},
        "LeftUpperLeg": {"rotations": keys([(0, [0, 0, 0]), (0.5, [-70, 0, 0]), (1.0, [-60, 0, 0]), (1.6, [0, 0, 0])])},
        "RightUpperLeg": {"rotations": keys([(0, [0, 0, 0]), (0.5, [-70, 0, 0]), (1.0, [-60, 0, 0]), (1.6, [0, 0, 0])])},
        "LeftLowerLeg": {"rotations": keys([(0, [0, 0, 0]), (0.5, [100, 0, 0]), (1.0, [90, 0, 0]), (1.6, [0, 0, 0])])},
        "RightLowerLeg": {"rotations": keys([(0, [0, 0, 0]), (0.5, [100, 0, 0]), (1.0, [90, 0, 0]), (1.6, [0, 0, 0])])},
        "LeftUpperArm": {"rotations": keys([(0, [0, 0, -20]), (0.5, [30, 0, -10]), (1.6, [0, 0, 0])])},
        "RightUpperArm": {"rotations": keys([(0, [0, 0, 20]), (0.5, [30, 0, 10]), (1.6, [0, 0, 0])])},
    }}
    belly = {"length": 1.4, "loop": False, "pose": {
        "Hips": {"rotations": keys([(0, [90, 0, 0]), (0.5, [50, 0, 0]), (1.0, [15, 0, 0]), (1.4, [0, 0, 0])]),
                 "positions": [{"time": 0, "value": [0, lie, 0]}, {"time": 0.5, "value": [0, hips_height * 0.45, 0]},
                               {"time": 1.0, "value": [0, hips_height * 0.8, 0]},
                               {"time": 1.4, "value": [0, hips_height, 0]}]},
        "LeftUpperArm": {"rotations": keys([(0, [-80, 0, 0]), (0.5, [-60, 0, 0]), (1.0, [-20, 0, 0]), (1.4, [0, 0, 0])])},
        "RightUpperArm": {"rotations": keys([(0, [-80, 0, 0]), (0.5, [-60, 0, 0]), (1.0, [-20, 0, 0]), (1.4, [0, 0, 0])])},
        "LeftUpperLeg": {"rotations": keys([(0, [0, 0, 0]), (0.5, [-50, 0, 0]), (1.0, [-20, 0, 0]), (1.4, [0, 0, 0])])},
        "RightUpperLeg": {"rotations": keys([(0, [0, 0, 0]), (0.5, [-10, 0, 0]), (1.4, [0, 0, 0])])},
        "LeftLowerLeg": {"rotations": keys([(0, [0, 0, 0]), (0.5, [90, 0, 0]), (1.0, [30, 0, 0]), (1.4, [0, 0, 0])])},
    }}
    return back, belly


def get_up_states(idle_state):
    """The get-up states (entered from any state on their booleans) and the parameters they need;
    both return to `idle_state` when played through."""
    states = [
        {"name": "GetUpFromBack", "clip": "GetUpFromBack",
         "transitions": [{"to": idle_state, "exit_time": 0.95, "duration": 0.2}]},
        {"name": "GetUpFromBelly", "clip": "GetUpFromBelly",
         "transitions": [{"to": idle_state, "exit_time": 0.95, "duration": 0.2}]},
    ]
    any_state = [
        {"to": "GetUpFromBack", "conditions": [{"parameter": "GetUpFromBack", "mode": "true"}], "duration": 0},
        {"to": "GetUpFromBelly", "conditions": [{"parameter": "GetUpFromBelly", "mode": "true"}], "duration": 0},
    ]
    params = [{"name": "GetUpFromBack", "type": "bool"}, {"name": "GetUpFromBelly", "type": "bool"}]
    return states, any_state, params


def ragdoll_character(name, model, bones, controller, layer=0, tag=None, spine="Spine", hips="Hips",
                      extra_components=None, prefix=None):
    """A template root on `layer`: the Animator with `controller`, the get-up script, the
    knockdown with its torso body, and the rigged model below (its bones on LIMBS)."""
    model = copy.deepcopy(model)
    prefix = prefix or name.lower() + "_"
    ids = rig(model, bones, prefix)
    root = {"name": name, "id": prefix + "root", "layer": layer, "transform": {"position": [0, 0, 0]},
            "components": [
                {"type": "Animator", "controller": {"asset": controller}, "apply_root_motion": False},
                {"type": "RagdollGetUp", "hips": {"ref": ids[hips]}, "blend_time": 0.4},
                {"type": "StairDismount", "spineobj": {"ref": ids[spine]}},
            ] + list(extra_components or []),
            "children": [model]}
    if tag:
        root["tag"] = tag
    return root
