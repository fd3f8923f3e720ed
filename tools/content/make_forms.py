#!/usr/bin/env python3
"""Writes the hero's other forms: the dragon (model with beating wings, a swaying tail and a head
that breathes fire, its flames and their burns, its animation controller), the transforming model
that folds the hero into the dragon and back (its controller, "transform" 0 = into the form,
1 = back), and in "Gameplay 1" the form manager, the dragon, the transforming model, the dragon's
on-screen controls (stick, sprint, jump / fly, fire, up, down and the way back) and the dragon
button on the hero's own controls.

    tools/content/make_forms.py [--help]

It edits "Gameplay 1" in place: the objects it owns (by name) are replaced, everything else in
the scene is kept, so running it again gives the same file. Run it after make_combat.py.
"""

import copy
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from content_helpers import node, write  # noqa: E402  (the shared content helpers)
from make_combat import LIMBS  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"

DEFAULT, GROUND, HERO, CARS, ENEMIES = 0, 8, 9, 11, 12
# The dragon stands on streets and on rooftops (the city's buildings are on the default layer).
DRAGON_GROUND = (1 << DEFAULT) | (1 << GROUND)
# The flames stop at walls and the street and burn what they reach on the cars' and enemies' layers.
FLAME_MASK = (1 << DEFAULT) | (1 << GROUND) | (1 << CARS) | (1 << ENEMIES) | (1 << LIMBS)

SCALE, SCALE_DARK, BELLY, WING, WING_BONE, HORN, EYE = (
    "#b8322a", "#7a1f1a", "#e8b05a", "#d0553c", "#5a1712", "#f2e6c8", "#ffd23c")

# Flames: a shot every 0.1 s (the launcher's interval) of 5 points: 50 hit points a second while the
# flames show. A car (100) burns out in about three seconds of breathing, a tank (200) in six.
FLAME_INTERVAL, FLAME_DAMAGE = 0.1, 5


def part(name, shape, size, color, position=(0, 0, 0), rotation=None, children=None, shadows=True):
    obj = {"name": name, "transform": {"position": list(position)},
           "components": [{"type": "MeshRenderer", "shape": shape, "color": color, "size": list(size),
                           "offset": [0, 0, 0], "cast_shadows": shadows}]}
    if rotation:
        obj["transform"]["rotation"] = list(rotation)
    if children:
        obj["children"] = children
    return obj


def particles(**fields):
    base = {"type": "ParticleSystem", "looping": False, "rate": 0, "direction": [0, 0, 1]}
    base.update(fields)
    return base


def keys(*frames):
    """Rotation keys from (time, euler) pairs."""
    return {"rotations": [{"time": t, "euler": list(e)} for t, e in frames]}


def moved(rotations, positions):
    out = keys(*rotations)
    out["positions"] = [{"time": t, "value": list(p)} for t, p in positions]
    return out


# [Dragon] a long body on four legs, a neck and head with jaws, two wings on the shoulders, a tail
# of three joints. The joints are the parts the dragon's clips turn.

def wing(side):
    s = -1 if side == "L" else 1
    membrane = [part(f"Membrane{side}{i}", "box", (2.2, 0.06, 1.6 - 0.3 * i), WING,
                     (s * (1.1 + 2.0 * i), 0, -0.4 - 0.35 * i)) for i in range(3)]
    bones = [part(f"WingBone{side}{i}", "cylinder", (0.16, 2.2, 0.16), WING_BONE,
                  (s * (1.1 + 2.0 * i), 0.05, 0.35 - 0.1 * i), (0, 0, 90)) for i in range(3)]
    return node(f"Wing{side}", (s * 0.7, 0.55, 0.8), children=membrane + bones)


def leg(name, x, z):
    return node(name, (x, -0.3, z), children=[
        part(f"{name}Thigh", "capsule", (0.55, 1.2, 0.55), SCALE_DARK, (0, -0.45, 0)),
        part(f"{name}Foot", "box", (0.6, 0.25, 0.9), SCALE_DARK, (0, -1.05, 0.2)),
        part(f"{name}Claw", "box", (0.5, 0.12, 0.25), HORN, (0, -1.1, 0.7))])


def flames():
    """The breath: the fire drawn from the mouth, and the launcher whose shots burn what they reach
    (switched on and off with the breath; FireBreatherController fires it while it is on)."""
    return node("FireBreath", (0, -0.1, 1.3), rotation=(12, 0, 0), active=False, id="dragonfire", components=[
        particles(looping=True, duration=1.0, rate=70, lifetime=0.55, lifetime_spread=0.2, start_speed=22,
                  speed_spread=0.25, spread_angle=9, shape_radius=0.2, drag=0.6, start_size=0.5, end_size=2.6,
                  start_color="#fff0a0", end_color="#ff300000", additive=True, max_particles=60),
        {"type": "FireBreatherController", "gun": {"ref": "dragonfire/FlameGun"}}],
        children=[node("FlameGun", components=[
            {"type": "Launcher", "FireRate": FLAME_INTERVAL, "Projectile": {"template": "DragonFlame"}}])])


def dragon_model():
    head = node("Head", (0, 1.5, 0.35), children=[
        part("Skull", "box", (0.9, 0.7, 1.2), SCALE, (0, 0, 0.2)),
        part("Snout", "box", (0.7, 0.45, 1.0), SCALE, (0, -0.1, 1.0)),
        part("LeftEye", "sphere", (0.18, 0.18, 0.18), EYE, (-0.36, 0.2, 0.5)),
        part("RightEye", "sphere", (0.18, 0.18, 0.18), EYE, (0.36, 0.2, 0.5)),
        part("LeftHorn", "cylinder", (0.12, 0.8, 0.12), HORN, (-0.3, 0.5, -0.3), (-40, 0, 0)),
        part("RightHorn", "cylinder", (0.12, 0.8, 0.12), HORN, (0.3, 0.5, -0.3), (-40, 0, 0)),
        node("Jaw", (0, -0.3, 0.3), children=[part("JawBone", "box", (0.65, 0.18, 1.3), SCALE_DARK, (0, 0, 0.55))]),
        flames()])
    neck = node("Neck", (0, 0.45, 1.5), children=[
        part("NeckBase", "capsule", (0.75, 1.8, 0.75), SCALE, (0, 0.7, 0.2), (25, 0, 0)), head])
    tail3 = node("Tail3", (0, 0, -1.6), children=[
        part("TailTip", "capsule", (0.3, 1.6, 0.3), SCALE, (0, 0, -0.6), (90, 0, 0)),
        part("TailSpade", "box", (0.7, 0.08, 0.6), SCALE_DARK, (0, 0, -1.4), (0, 45, 0))])
    tail2 = node("Tail2", (0, 0, -1.7), children=[
        part("TailMid", "capsule", (0.45, 1.9, 0.45), SCALE, (0, 0, -0.7), (90, 0, 0)), tail3])
    tail = node("Tail", (0, 0.1, -1.9), children=[
        part("TailBase", "capsule", (0.7, 2.0, 0.7), SCALE, (0, 0, -0.7), (90, 0, 0)), tail2])
    body = node("Body", (0, 1.75, 0), children=[
        part("Torso", "capsule", (1.6, 4.2, 1.6), SCALE, (0, 0, 0), (90, 0, 0)),
        part("Belly", "capsule", (1.3, 3.6, 1.0), BELLY, (0, -0.35, 0.1), (90, 0, 0)),
        part("Spines", "box", (0.2, 0.35, 3.4), SCALE_DARK, (0, 0.85, -0.2)),
        neck, tail, wing("L"), wing("R"),
        leg("FrontLeftLeg", -0.7, 1.2), leg("FrontRightLeg", 0.7, 1.2),
        leg("BackLeftLeg", -0.75, -1.2), leg("BackRightLeg", 0.75, -1.2)])
    return node("Model", components=[{"type": "Model"}], children=[body])


def dragon_controller():
    """The dragon's moves: walking, in the air with beating wings, the two fire breaths, death."""
    def flap(t0, length, beat):
        frames = []
        for i in range(5):
            t = t0 + length * i / 4
            a = beat if i % 2 == 0 else -beat * 0.6
            frames.append((t, a))
        return frames

    wings_folded = {"WingL": keys((0, (0, 20, 55))), "WingR": keys((0, (0, -20, -55)))}

    def beating(length, beat):
        f = flap(0, length, beat)
        return {"WingL": keys(*[(t, (0, 0, a)) for t, a in f]),
                "WingR": keys(*[(t, (0, 0, -a)) for t, a in f]),
                "Body": keys((0, (-4, 0, 0)), (length / 2, (4, 0, 0)), (length, (-4, 0, 0))),
                "Tail": keys((0, (5, -10, 0)), (length / 2, (-5, 10, 0)), (length, (5, -10, 0))),
                "Tail2": keys((0, (0, -12, 0)), (length / 2, (0, 12, 0)), (length, (0, -12, 0))),
                "FrontLeftLeg": keys((0, (50, 0, 0))), "FrontRightLeg": keys((0, (50, 0, 0))),
                "BackLeftLeg": keys((0, (60, 0, 0))), "BackRightLeg": keys((0, (60, 0, 0)))}

    def tail_sway(length, amount):
        return {"Tail": keys((0, (0, -amount, 0)), (length / 2, (0, amount, 0)), (length, (0, -amount, 0))),
                "Tail2": keys((0, (0, -amount, 0)), (length / 2, (0, amount, 0)), (length, (0, -amount, 0))),
                "Tail3": keys((0, (0, -amount, 0)), (length / 2, (0, amount, 0)), (length, (0, -amount, 0)))}

    idle = dict(wings_folded)
    idle.update(tail_sway(3.0, 8))
    idle["Neck"] = keys((0, (0, 0, 0)), (1.5, (-5, 0, 0)), (3.0, (0, 0, 0)))
    walk = dict(wings_folded)
    walk.update(tail_sway(1.0, 14))
    for name, phase in (("FrontLeftLeg", 0), ("BackRightLeg", 0), ("FrontRightLeg", 1), ("BackLeftLeg", 1)):
        a = 30 if phase == 0 else -30
        walk[name] = keys((0, (a, 0, 0)), (0.5, (-a, 0, 0)), (1.0, (a, 0, 0)))

    def breath(length, pose):
        out = dict(pose)
        out["Neck"] = keys((0, (0, 0, 0)), (0.25 * length, (-25, 0, 0)), (0.35 * length, (20, 0, 0)),
                           (0.85 * length, (18, 0, 0)), (length, (0, 0, 0)))
        out["Head"] = keys((0, (0, 0, 0)), (0.3 * length, (-15, 0, 0)), (0.4 * length, (10, 0, 0)),
                           (0.85 * length, (10, 0, 0)), (length, (0, 0, 0)))
        out["Jaw"] = keys((0, (0, 0, 0)), (0.2 * length, (35, 0, 0)), (0.9 * length, (35, 0, 0)), (length, (0, 0, 0)))
        return out

    ground_breath = dict(wings_folded)
    ground_breath.update(tail_sway(1.8, 6))
    dying = {"Body": moved([(0, (0, 0, 0)), (1.2, (0, 0, 80))], [(0, (0, 1.75, 0)), (1.2, (0, 1.0, 0))]),
             "WingL": keys((0, (0, 0, 20)), (1.2, (0, 0, -10))), "WingR": keys((0, (0, 0, -20)), (1.2, (0, 0, 70))),
             "Neck": keys((0, (0, 0, 0)), (1.2, (40, 0, 0)))}
    clips = {
        "Idle": {"length": 3.0, "loop": True, "pose": idle},
        "Walk": {"length": 1.0, "loop": True, "pose": walk},
        "Flap": {"length": 0.8, "loop": True, "pose": beating(0.8, 40)},
        "BreathFire": {"length": 1.8, "loop": False, "pose": breath(1.8, ground_breath)},
        "FlyBreathFire": {"length": 1.8, "loop": False, "pose": breath(1.8, beating(1.8, 20))},
        "Die": {"length": 1.2, "loop": False, "pose": dying},
    }
    fade = 0.15
    return {
        "parameters": [
            {"name": "Forward", "type": "float", "default": 0},
            {"name": "Fire", "type": "bool", "default": False},
            {"name": "OnGround", "type": "bool", "default": True},
            {"name": "Jump", "type": "float", "default": 0},
            {"name": "JumpLeg", "type": "float", "default": 0},
            {"name": "Dead", "type": "trigger"},
        ],
        "clips": clips,
        "layers": [{
            "name": "Base Layer", "default_state": "GroundMovment",
            "states": [
                {"name": "GroundMovment",
                 "blend": {"type": "1d", "parameter": "Forward",
                           "children": [{"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 1}]},
                 "transitions": [
                     {"to": "breath fire", "conditions": [{"parameter": "Fire", "mode": "true"}], "duration": 0.1},
                     {"to": "Airborn Movment", "conditions": [{"parameter": "OnGround", "mode": "false"}],
                      "duration": fade}]},
                {"name": "Airborn Movment", "clip": "Flap",
                 "transitions": [
                     {"to": "fly breath fire", "conditions": [{"parameter": "Fire", "mode": "true"}],
                      "duration": 0.1},
                     {"to": "GroundMovment", "conditions": [{"parameter": "OnGround", "mode": "true"}],
                      "duration": fade}]},
                # A breath plays through once; holding the button breathes again.
                {"name": "breath fire", "clip": "BreathFire",
                 "transitions": [{"to": "GroundMovment", "exit_time": 1.0, "duration": 0.1}]},
                {"name": "fly breath fire", "clip": "FlyBreathFire",
                 "transitions": [{"to": "Airborn Movment", "exit_time": 1.0, "duration": 0.1}]},
                {"name": "Dead", "clip": "Die"},
            ],
            "any_state_transitions": [{"to": "Dead", "conditions": [{"parameter": "Dead"}], "duration": 0.1}],
        }],
    }


def flame_shot():
    """One puff of the breath: an invisible swept sphere that burns what it reaches."""
    return {"name": "DragonFlame", "components": [
        {"type": "Projectile", "Speed": 30, "Damage": FLAME_DAMAGE, "LifeTime": 0.5, "HitMask": FLAME_MASK,
         "Radius": 0.8, "Impact": {"template": "DragonBurn"}}]}


def flame_burn():
    """Where the flames touch a car, a person or a wall: it catches fire for a moment."""
    return {"name": "DragonBurn", "components": [particles(
        duration=0.6, rate=30, lifetime=0.9, lifetime_spread=0.3, start_speed=2.5, spread_angle=35,
        shape_radius=0.6, gravity=-0.15, drag=0.5, start_size=0.9, end_size=0.2, start_color="#ffc040",
        end_color="#ff200000", additive=True, max_particles=30)], "children": [
        node("Smoke", components=[particles(
            duration=0.6, rate=8, lifetime=1.6, lifetime_spread=0.3, start_speed=1.5, spread_angle=25,
            shape_radius=0.5, gravity=-0.05, drag=0.6, start_size=0.8, end_size=2.4, start_color="#2e2a26a0",
            end_color="#5a555000", max_particles=14)])]}


# [Transforming model] the hero's own body parts, with the dragon's wings, tail and snout tucked
# away inside it; the clips fold it forward onto four legs and spread the wings, or back.

CHANGE_LENGTH = 2.0


def transformer_model():
    hero = json.loads((ASSETS / "templates" / "Hero.json").read_text())["objects"][0]
    model = copy.deepcopy(next(c for c in hero["children"] if c["name"] == "Model"))

    def strip(obj):
        # Only the look: no colliders, hands or kick volume of the hero come along.
        obj["components"] = [c for c in obj.get("components", []) if c["type"] in ("MeshRenderer", "Model")]
        obj.pop("id", None)
        obj.pop("tag", None)
        obj.pop("layer", None)
        kids = [strip(c) for c in obj.get("children", [])]
        obj["children"] = [c for c in kids if c.get("components") or c.get("children")]
        if not obj["children"]:
            obj.pop("children")
        return obj

    strip(model)

    def find(obj, name):
        if obj["name"] == name:
            return obj
        for c in obj.get("children", []):
            got = find(c, name)
            if got:
                return got
        return None

    chest = find(model, "Chest")
    hips = find(model, "Hips")
    head = find(model, "Head")
    # Folded wings lie flat along the back; the tail coils under the hips; the snout sits in the face.
    for side, s in (("L", -1), ("R", 1)):
        chest["children"].append(node(f"FoldWing{side}", (s * 0.35, 0.7, -0.45), children=[
            part(f"FoldMembrane{side}{i}", "box", (1.8, 0.06, 1.3 - 0.25 * i), WING, (s * (0.9 + 1.6 * i), 0, -0.3))
            for i in range(3)]))
    hips["children"].append(node("FoldTail", (0, 0, -0.3), children=[
        part("FoldTailBase", "capsule", (0.5, 1.8, 0.5), SCALE, (0, 0, -0.8), (90, 0, 0)),
        node("FoldTailTip", (0, 0, -1.6), children=[part("FoldTailEnd", "capsule", (0.3, 1.6, 0.3), SCALE,
                                                         (0, 0, -0.7), (90, 0, 0))])]))
    head["children"].append(node("FoldSnout", (0, 0.25, 0.0), children=[
        part("FoldSnoutBox", "box", (0.55, 0.35, 0.8), SCALE, (0, 0, 0.3))]))
    return model


def transform_controller():
    L = CHANGE_LENGTH
    robot = {"Hips": moved([(0, (0, 0, 0))], [(0, (0, 2.1, 0))]),
             "Neck": keys((0, (0, 0, 0))), "LeftUpperArm": keys((0, (0, 0, 0))),
             "RightUpperArm": keys((0, (0, 0, 0))), "LeftUpperLeg": keys((0, (0, 0, 0))),
             "RightUpperLeg": keys((0, (0, 0, 0))),
             "FoldWingL": moved([(0, (0, 0, -80))], [(0, (-0.1, 0.5, -0.2))]),
             "FoldWingR": moved([(0, (0, 0, 80))], [(0, (0.1, 0.5, -0.2))]),
             "FoldTail": moved([(0, (-70, 0, 0))], [(0, (0, 0.2, 0.1))]),
             "FoldTailTip": keys((0, (-120, 0, 0))),
             "FoldSnout": moved([(0, (0, 0, 0))], [(0, (0, 0.25, -0.2))])}
    dragon = {"Hips": moved([(0, (75, 0, 0))], [(0, (0, 1.6, 0))]),
              "Neck": keys((0, (-55, 0, 0))), "LeftUpperArm": keys((0, (-75, 0, -10))),
              "RightUpperArm": keys((0, (-75, 0, 10))), "LeftUpperLeg": keys((0, (-75, 0, 0))),
              "RightUpperLeg": keys((0, (-75, 0, 0))),
              "FoldWingL": moved([(0, (0, 20, 35))], [(0, (-0.35, 0.7, -0.45))]),
              "FoldWingR": moved([(0, (0, -20, -35))], [(0, (0.35, 0.7, -0.45))]),
              "FoldTail": moved([(0, (-10, 0, 0))], [(0, (0, 0, -0.3))]),
              "FoldTailTip": keys((0, (0, 0, 0))),
              "FoldSnout": moved([(0, (0, 0, 0))], [(0, (0, 0.25, 0.35))])}

    def change(a, b):
        """Keys from pose a to pose b over the change, with a shudder half-way."""
        out = {}
        for joint in a:
            ra, rb = a[joint]["rotations"][0]["euler"], b[joint]["rotations"][0]["euler"]
            mid = [(x + y) / 2 for x, y in zip(ra, rb)]
            mid[2] += 6
            entry = keys((0, ra), (0.15 * L, ra), (0.55 * L, mid), (0.9 * L, rb), (L, rb))
            if "positions" in a[joint]:
                pa, pb = a[joint]["positions"][0]["value"], b[joint]["positions"][0]["value"]
                entry["positions"] = [{"time": 0, "value": pa}, {"time": 0.15 * L, "value": pa},
                                      {"time": 0.9 * L, "value": pb}, {"time": L, "value": pb}]
            out[joint] = entry
        return out

    return {
        "parameters": [{"name": "transform", "type": "int", "default": 0}],
        "clips": {"RobotToForm": {"length": L, "loop": False, "pose": change(robot, dragon)},
                  "FormToRobot": {"length": L, "loop": False, "pose": change(dragon, robot)}},
        "layers": [{"name": "Base Layer", "default_state": "Begin", "states": [
            # Each change starts here (the model is switched on for it) and goes the way asked.
            {"name": "Begin", "transitions": [
                {"to": "RobotToForm", "conditions": [{"parameter": "transform", "mode": "equals", "threshold": 0}]},
                {"to": "FormToRobot", "conditions": [{"parameter": "transform", "mode": "equals", "threshold": 1}]}]},
            {"name": "RobotToForm", "clip": "RobotToForm"},
            {"name": "FormToRobot", "clip": "FormToRobot"}]}],
    }


# [Controls] the dragon's panel and the dragon button on the hero's.

def rect(anchor, position, size):
    return {"type": "UiRect", "anchor_min": list(anchor), "anchor_max": list(anchor), "pivot": [0.5, 0.5],
            "position": list(position), "size": list(size)}


def caption(text, size=20):
    return {"name": "Label", "components": [
        {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0.5, 0.5], "position": [0, 0],
         "size": [0, 0]},
        {"type": "Label", "text": text, "font_size": size, "color": "#f4f0e0", "bold": True,
         "raycast_target": False}]}


def touch(name, button, text, position, size, color):
    return {"name": name, "components": [rect((1, 0), position, (size, size)),
                                         {"type": "Panel", "color": color, "corner_radius": size / 2},
                                         {"type": "TouchButton", "button_name": button}],
            "children": [caption(text)]}


def tap(name, text, anchor, position, size, method, arg=None):
    binding = {"target": {"ref": "heroforms"}, "method": method}
    if arg is not None:
        binding["arg"] = arg
    return {"name": name, "components": [rect(anchor, position, (size, size)),
                                         {"type": "Panel", "color": "#7a1f1ac0",
                                          "corner_radius": 16},
                                         {"type": "Button", "bindings": [binding],
                                          "click_sound": {"asset": "audio/button_click.json"}}],
            "children": [caption(text, 18)]}


def dragon_controls():
    stick = {"name": "MoveJoystick", "components": [
        rect((0, 0), (170, 170), (240, 240)), {"type": "Panel", "color": "#30101060", "corner_radius": 120},
        {"type": "Joystick", "horizontal_axis": "Horizontal", "vertical_axis": "Vertical", "radius": 100,
         "dead_zone": 0.1, "handle": {"ref": "dragonknob"}}],
        "children": [{"name": "Knob", "id": "dragonknob", "components": [
            rect((0.5, 0.5), (0, 0), (100, 100)),
            {"type": "Panel", "color": "#f4e0d0b0", "corner_radius": 50, "raycast_target": False}]}]}
    return {"name": "DragonControls", "id": "dragoncontrols", "active": False, "components": [
        {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0.5, 0.5], "position": [0, 0],
         "size": [0, 0]}],
        "children": [stick,
                     touch("FireBtn", "Fire", "FIRE", (-120, 120), 130, "#c0401aa0"),
                     touch("JumpBtn", "Jump", "FLY", (-270, 90), 100, "#2a6a3a90"),
                     touch("SprintBtn", "Sprint", "DASH", (-120, 280), 90, "#2a4a7a90"),
                     touch("UpBtn", "Up", "UP", (-420, 200), 90, "#3a5a8a90"),
                     touch("DownBtn", "Down", "DOWN", (-420, 90), 90, "#3a5a8a90"),
                     tap("BackBtn", "HERO", (0, 0), (110, 380), 100, "TransFormBack")]}


FORM_BUTTON = "DragonFormBtn"


def form_button():
    return tap(FORM_BUTTON, "DRAGON", (0, 0), (110, 380), 100, "TransformRobot", 0)


# [Scene] the objects this script owns in "Gameplay 1".

OWNED = {"HeroForms", "Dragon", "Transformer"}
# The dragon's panel lives in the level's action controls, which every dialog hides and the game
# shows again: a dialog never has the dragon's buttons over it (nor its bottom-right banner).
PANEL = "DragonControls"


def dragon_object(position):
    return {
        "name": "Dragon", "id": "dragon", "tag": "Player", "layer": HERO, "active": False,
        "transform": {"position": list(position)},
        "components": [
            {"type": "Rigidbody", "mass": 2000, "drag": 0, "angular_drag": 0},
            # Lying along the body, so it slides over kerbs and roof edges.
            {"type": "CapsuleCollider", "radius": 1.25, "height": 6.0, "center": [0, 1.25, 0], "direction": 2},
            {"type": "Animator", "controller": {"asset": "anim/dragon.json"}, "apply_root_motion": True},
            {"type": "DragonController", "MaxSpeed": 16, "m_GroundCheckDistance": 0.3,
             # Normal gravity in the air: a leap is about 7 m up when flight starts 1.2 s later.
             "m_GravityMultiplier": 1, "GroundLayer": DRAGON_GROUND,
             "fireFx": {"ref": "dragonfire"}, "Controls": {"ref": "dragoncontrols"},
             "RobotControls": {"ref": "mobile"}},
            {"type": "DragonUserInput"},
            {"type": "DamageManager", "HP": 800, "HealthBar": {"ref": "herohp"},
             "HitSound": [{"asset": "audio/kick_impact.json"}]},
            {"type": "MinimapMarker", "color": "#ff6a3a", "icon_size": 16, "arrow": True},
        ],
        "children": [dragon_model(), node("CameraPivot", (0, 0, 0), id="dragonpivot")],
    }


def transformer_object(position):
    return {"name": "Transformer", "id": "transformer", "active": False, "transform": {"position": list(position)},
            "components": [{"type": "Animator", "controller": {"asset": "anim/transform.json"}}],
            "children": [transformer_model()]}


def forms_manager():
    # The rig is snapped to the model taking over, and follows the models' roots: its own pivot
    # child carries the eye height above them.
    return {"name": "HeroForms", "id": "heroforms", "components": [
        {"type": "Transformation", "CameraPivot": {"ref": "rig"}, "RoboCam": {"ref": "rig"},
         "Robot": {"ref": "hero"}, "GenericObj": {"ref": "transformer"}, "GenericAnim": {"ref": "transformer"},
         "GenericHead": {"ref": "transformer"}, "RobotHead": {"ref": "hero"}, "Controls": {"ref": "mobile"},
         # The enemy spawners chase whichever form is out (tools/content/make_robots.py, make_police.py).
         "AISpawnerRobot": {"ref": "robotspawner"}, "AiSpawnerPolice": {"ref": "policedispatch"},
         "TransformedList": [{"Controls": {"ref": "dragoncontrols"}, "Cam": {"ref": "rig"},
                              "TransformedObj": {"ref": "dragon"}, "Pivot": {"ref": "dragonpivot"}}]}]}


def update_scene():
    path = ASSETS / "scenes" / "Gameplay 1.json"
    scene = json.loads(path.read_text())
    objects = [o for o in scene["objects"] if o.get("name") not in OWNED]
    hero = next(o for o in objects if o.get("name") == "Hero")
    start = hero["transform"]["position"]
    at = objects.index(hero) + 1
    objects[at:at] = [transformer_object(start), dragon_object(start), forms_manager()]
    objects = [o for o in objects if o.get("name") != PANEL]  # an earlier layout kept it at the root
    for o in objects:
        if o.get("name") == "MobileControls":
            o["children"] = [c for c in o.get("children", []) if c.get("name") != FORM_BUTTON] + [form_button()]
        if o.get("name") == "Canvas":
            for c in o["children"]:
                if c.get("name") == "ActionControls":
                    c["children"] = [x for x in c.get("children", []) if x.get("name") != PANEL] + [dragon_controls()]
    scene["objects"] = objects
    write(path, scene)


def main():
    if len(sys.argv) > 1:
        print(__doc__.strip())
        return 0 if sys.argv[1] in ("-h", "--help") else 2
    templates = ASSETS / "templates"
    write(templates / "DragonFlame.json", {"objects": [flame_shot()]})
    write(templates / "DragonBurn.json", {"objects": [flame_burn()]})
    write(ASSETS / "anim" / "dragon.json", dragon_controller())
    write(ASSETS / "anim" / "transform.json", transform_controller())
    update_scene()
    return 0


if __name__ == "__main__":
    sys.exit(main())
