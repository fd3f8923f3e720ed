#!/usr/bin/env python3
"""Writes the combat content: the tank and helicopter models with their guns, wrecks and death
effects (blasts with their shockwaves), breakable props, the projectiles of the enemies and of the
hero's shoulder launcher, the helicopter's rotor animation, and in "Gameplay 1" the city (the
template tools/content/make_city.py writes) with the level setup's start lists on its markers, the
cast (two tanks, three helicopters), the "GamePlay" object with the tank spawner and the per-level
rings and patrol heights, the wreck camera, the wanted meter and the level HUD.

    tools/content/make_combat.py [--help]

It edits "Gameplay 1" in place: the objects it owns (by name) are replaced, everything else in
the scene is kept, so running it again gives the same file. Run it from anywhere.
"""

import json
import sys
from pathlib import Path
from content_helpers import node, write  # noqa: E402  (the shared content helpers)

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"

# Physics layers of the combat content (layers.json names them: the district uses 0 "Default" for
# buildings, 8 "Ground", 10 "Ceiling"; the hero is on 9 "Player", the enemies on 12 "Enemies").
BUILDINGS, GROUND, HERO, ENEMIES = 0, 8, 9, 12
CARS = 11  # traffic and police cars (tools/content/make_cars.py)
# The bones of ragdoll-capable people (ragdoll_rig.py): the hero's capsule passes through them
# (layers.json), everything else meets them, so shots and blasts that stop at people list them.
LIMBS = 14
HERO_LAYER, ENEMY_LAYER = "Player", "Enemies"
ENEMY_SHOT_MASK = (1 << BUILDINGS) | (1 << GROUND) | (1 << HERO) | (1 << LIMBS)
HERO_SHOT_MASK = (1 << BUILDINGS) | (1 << GROUND) | (1 << ENEMIES) | (1 << LIMBS)

OLIVE, OLIVE_LIGHT, OLIVE_DARK = "#5b6b3a", "#6e7f45", "#3f4a27"
TRACK, WHEEL = "#2b2b29", "#55554d"
HELI, HELI_STRIPE, GLASS, ROTOR = "#3d4a5c", "#f2c230", "#9fd3ff", "#26292e"
CHAR, CHAR_LIGHT = "#2a2622", "#463d34"


# [Parts] one primitive per object, positions in the parent's frame.

def part(name, shape, size, color, position=(0, 0, 0), rotation=None, shadows=True, children=None):
    obj = {"name": name, "transform": {"position": list(position)},
           "components": [{"type": "MeshRenderer", "shape": shape, "color": color, "size": list(size),
                           "offset": [0, 0, 0], "cast_shadows": shadows}]}
    if rotation:
        obj["transform"]["rotation"] = list(rotation)
    if children:
        obj["children"] = children
    return obj


def particles(**fields):
    base = {"type": "ParticleSystem", "looping": False, "rate": 0, "direction": [0, 1, 0]}
    base.update(fields)
    return base


def template_file(root):
    return {"objects": [root]}


# [Tank] hull, tracks with road wheels, a turret whose gun mount aims the barrel.

def tank_parts(hull, turret_color, dark, wheel, wreck=False):
    tilt = (0, 14, 6) if wreck else None
    wheels = []
    for side in (-1, 1):
        for i, z in enumerate((-2.3, -1.15, 0.0, 1.15, 2.3)):
            wheels.append(part(f"Wheel{'L' if side < 0 else 'R'}{i}", "cylinder", (0.78, 0.12, 0.78), wheel,
                               (side * 2.12, 0.48, z), (0, 0, 90)))
    parts = [
        part("Hull", "box", (3.0, 1.0, 6.0), hull, (0, 1.05, 0)),
        part("Glacis", "box", (3.0, 0.16, 1.3), dark, (0, 1.3, 3.05), (-28, 0, 0)),
        part("RearDeck", "box", (2.6, 0.2, 1.4), dark, (0, 1.62, -2.2)),
        part("TrackL", "box", (0.8, 0.95, 6.5), TRACK, (-1.72, 0.48, 0)),
        part("TrackR", "box", (0.8, 0.95, 6.5), TRACK, (1.72, 0.48, 0)),
        part("FenderL", "box", (0.9, 0.1, 6.6), dark, (-1.72, 1.0, 0)),
        part("FenderR", "box", (0.9, 0.1, 6.6), dark, (1.72, 1.0, 0)),
    ] + wheels
    turret_children = [
        part("TurretBody", "box", (2.3, 0.85, 2.7), turret_color, (0, 0, 0)),
        part("Mantlet", "box", (1.0, 0.6, 0.5), dark, (0, 0, 1.5)),
        part("Hatch", "cylinder", (0.8, 0.2, 0.8), dark, (0.45, 0.5, -0.5)),
        part("Antenna", "cylinder", (0.05, 1.6, 0.05), dark, (-0.8, 1.1, -1.0)),
    ]
    return parts, turret_children, tilt


def health_bar():
    """The kit's bar floating over the enemy, facing the camera."""
    return {"name": "HealthBar", "template": "KitHealthBar"}


def tank_object(name, ident, position, rotation):
    parts, turret_children, _ = tank_parts(OLIVE, OLIVE_LIGHT, OLIVE_DARK, WHEEL)
    barrel = node("Barrel", (0, 0.05, 1.6), components=[
        {"type": "Launcher", "FireRate": 2.0, "Projectile": {"template": "TankShell"},
         "Muzzle": {"ref": f"{ident}/Model/Turret/Barrel/Muzzle"}, "MuzzleFlash": {"template": "KitMuzzleFlash"},
         "FireSound": {"asset": "audio/explosion.json"}}],
        children=[part("Tube", "cylinder", (0.26, 3.2, 0.26), OLIVE_DARK, (0, 0, 1.0), (90, 0, 0)),
                  part("Brake", "cylinder", (0.4, 0.45, 0.4), OLIVE_DARK, (0, 0, 2.6), (90, 0, 0)),
                  node("Muzzle", (0, 0, 2.9))])
    turret = node("Turret", (0, 1.95, -0.3), components=[
        {"type": "Weapon_Controller", "WeaponLists": [{"ref": f"{ident}/Model/Turret/Barrel"}],
         "target": {"ref": "hero/AimPoint"}, "CurrentWeapon": 0, "FireOnGroundPunch": False}],
        children=turret_children + [barrel])
    return {
        "name": name, "id": ident, "tag": "TrafficCar", "layer": ENEMY_LAYER, "active": False,
        "transform": {"position": list(position), "rotation": [0, rotation, 0]},
        "components": [
            {"type": "Rigidbody", "mass": 3000, "drag": 0.5, "angular_drag": 3},
            {"type": "BoxCollider", "size": [3.6, 2.0, 6.4], "center": [0, 1.0, 0]},
            {"type": "NavMeshAgent", "speed": 5, "acceleration": 6, "angular_speed": 70, "radius": 2.2,
             "height": 2.6},
            {"type": "AudioSource", "play_on_awake": False, "spatial": True, "min_distance": 10},
            {"type": "TankController", "Target": {"ref": "hero"}, "NavAgent": {"ref": ident},
             "DeadIts": {"template": "TankWreck"}, "cam": {"ref": "wreckcam"}},
            {"type": "DamageManager", "HP": 200, "Effect": {"template": "TankDeath"}, "UseRotationOf": 1,
             "CanDestroy": False, "HitSound": [{"asset": "audio/kick_impact.json"}],
             "HealthBar": {"ref": f"{ident}/HealthBar/Bar/Fill"}},
            {"type": "MinimapMarker", "color": "#e04a3a", "icon_size": 12},
            {"type": "WantedCaller", "wantedValue": 40},
        ],
        "children": [node("Model", children=parts + [turret]), health_bar()],
    }


def tank_wreck(name, body=False):
    parts, turret_children, tilt = tank_parts(CHAR, CHAR_LIGHT, "#1c1a17", "#3a3631", wreck=True)
    turret = node("Turret", (0.4, 2.0, -0.6), rotation=tilt,
                  children=turret_children + [part("Tube", "cylinder", (0.26, 3.0, 0.26), "#1c1a17",
                                                   (0.2, -0.3, 2.4), (100, 18, 0))])
    smoke = node("Smoke", (0, 2.4, 0), components=[particles(
        looping=True, duration=1.0, rate=9, lifetime=3.0, lifetime_spread=0.3, start_speed=2.2,
        spread_angle=18, shape_radius=0.6, gravity=-0.05, drag=0.4, start_size=1.2, end_size=4.5,
        start_color="#2e2a26c0", end_color="#5a555000", max_particles=32)])
    fire = node("Fire", (0.2, 1.8, -0.4), components=[particles(
        looping=True, duration=1.0, rate=16, lifetime=0.7, lifetime_spread=0.3, start_speed=1.6,
        spread_angle=20, shape_radius=0.5, start_size=0.9, end_size=0.2, start_color="#ffb040",
        end_color="#ff300000", additive=True, max_particles=16)])
    components = [{"type": "BoxCollider", "size": [3.6, 1.8, 6.4], "center": [0, 0.9, 0]}]
    if body:
        # The wreck the hero holds and throws: a free body that falls and lands where it is thrown
        # (the one a tank's blast leaves on the street stays put).
        components.insert(0, {"type": "Rigidbody", "mass": 3000, "drag": 0.5, "angular_drag": 1})
    # The wreck left on the street is ground like the buildings' layer: the hero's ground ray
    # (Default and Ground) finds it, so a hero on top walks off it; on the enemies' layer the hero
    # stood on it taken for airborne, without its walk, for good.
    layer = ENEMY_LAYER if body else BUILDINGS
    if not body:
        # A tank or car that dies in the air (kicked up, thrown, held) leaves its wreck on the street
        # below, not hanging where it died for others to rest on.
        components.append({"type": "SettleOnGround", "GroundLayer": ["Default", "Ground"]})
    return {"name": name, "tag": "Trafficcarparts", "layer": layer, "components": components,
            "children": parts + [turret, smoke, fire]}


def blast(name, scale, position=(0, 1.2, 0)):
    return node(name, position, components=[particles(
        duration=0.1, bursts=[{"time": 0, "count": 40}], lifetime=0.7, lifetime_spread=0.3,
        start_speed=7 * scale, speed_spread=0.5, spread_angle=90, shape_radius=1.0 * scale, drag=2,
        start_size=2.2 * scale, end_size=4.5 * scale, start_color="#ffd36a", end_color="#ff3a0000",
        additive=True, max_particles=44)], children=[
        node("Debris", components=[particles(
            duration=0.05, bursts=[{"time": 0, "count": 24}], lifetime=1.4, lifetime_spread=0.4,
            start_speed=12 * scale, speed_spread=0.5, spread_angle=70, shape_radius=0.5, gravity=1.5,
            start_size=0.35, end_size=0.25, start_color="#3a342e", end_color="#3a342e80", max_particles=26)]),
        node("Smoke", components=[particles(
            duration=0.4, bursts=[{"time": 0, "count": 20}, {"time": 0.2, "count": 10}], lifetime=2.4,
            lifetime_spread=0.3, start_speed=3 * scale, spread_angle=60, shape_radius=1.2 * scale,
            gravity=-0.08, drag=1.0, start_size=2.0 * scale, end_size=6.0 * scale,
            start_color="#3c3834d0", end_color="#5a555000", max_particles=34)])])


# [Explosions] a blast is the effect kit's script over the fire, debris and smoke, a flash and a
# sound, removed after its life; its "Shockwave" child carries MyExplosion, which damages, adds
# destruction points, shatters props and pushes bodies in its radius, then removes itself.
BLAST_MASK = (1 << BUILDINGS) | (1 << ENEMIES) | (1 << LIMBS)


def shockwave(radius, push, delay=0.0, mask=BLAST_MASK):
    return node("Shockwave", components=[
        {"type": "MyExplosion", "CenterOffset": [0, 0, 0], "ExplosionDelay": delay, "Radius": radius,
         "DetectLayer": mask, "pushForce": push, "forceDirection": "Forward_Up"}])


def flash(scale):
    return node("Flash", (0, 1.0, 0), components=[
        {"type": "PointLight", "color": "#ffb050", "intensity": 4, "range": 14 * scale}])


def explosion(name, scale, radius, push, position=(0, 1.2, 0), life=3.0, delay=0.0):
    """A blast at `position` of its parent, with its shockwave."""
    b = blast(name, scale, position)
    # People on the pavements around run from it (alarm_radius).
    b["components"].append({"type": "ExplosionEffect", "life": life, "emit_time": 0.4, "drift": [0, 0.6, 0],
                            "alarm_radius": 30,
                            "grow": 1.3, "flash_time": 0.35, "sound": {"asset": "audio/explosion.json"}})
    b["children"] += [flash(scale), shockwave(radius, push, delay)]
    return b


def tank_death():
    """The death effect of a tank: the blast with its shockwave, and the burning wreck left on the street."""
    wreck = tank_wreck("Wreck")
    # The street keeps at most six wrecks; past that the oldest one out of view is taken for the next death.
    return {"name": "TankDeath", "components": [{"type": "WreckLimit", "kept": 6}],
            "children": [explosion("Blast", 1.4, 9, 40000), wreck]}


def rocket_blast():
    """Where the hero's rocket lands: a smaller blast whose shockwave reaches what it hit."""
    root = explosion("RocketBlast", 0.7, 5, 25000, position=(0, 0, 0), life=2.5)
    return root


# [Helicopter] fuselage, cockpit, tail boom and fin, skids, two rotors that the animation spins.

def heli_model():
    blades = [part("BladeA", "box", (10.0, 0.07, 0.4), ROTOR, (0, 0, 0)),
              part("BladeB", "box", (0.4, 0.07, 10.0), ROTOR, (0, 0, 0)),
              part("Hub", "cylinder", (0.5, 0.3, 0.5), "#5f656d", (0, 0, 0))]
    tail_blades = [part("TailBladeA", "box", (0.06, 1.9, 0.22), ROTOR),
                   part("TailBladeB", "box", (0.06, 0.22, 1.9), ROTOR)]
    skids = []
    for side in (-1, 1):
        skids.append(part(f"Skid{'L' if side < 0 else 'R'}", "box", (0.14, 0.14, 4.0), "#1f2227",
                          (side * 1.05, -1.45, 0.2)))
        for z in (-0.8, 1.2):
            skids.append(part(f"Strut{'L' if side < 0 else 'R'}{z}", "box", (0.1, 0.6, 0.1), "#1f2227",
                              (side * 0.95, -1.15, z), (0, 0, side * -15)))
    return [
        part("Fuselage", "capsule", (2.1, 5.2, 2.1), HELI, (0, 0, 0), (90, 0, 0)),
        part("Stripe", "box", (2.16, 0.3, 2.6), HELI_STRIPE, (0, 0.1, -0.4)),
        part("Cockpit", "sphere", (1.8, 1.5, 2.0), GLASS, (0, 0.25, 1.75)),
        part("Engine", "box", (1.3, 0.6, 2.0), "#2c3744", (0, 1.1, -0.4)),
        part("TailBoom", "box", (0.45, 0.45, 4.6), HELI, (0, 0.45, -4.3)),
        part("TailFin", "box", (0.16, 1.5, 0.9), HELI_STRIPE, (0, 1.05, -6.4)),
        part("Stabiliser", "box", (1.8, 0.1, 0.5), HELI, (0, 0.5, -5.9)),
        part("Mast", "cylinder", (0.22, 0.7, 0.22), "#5f656d", (0, 1.55, 0)),
        node("MainRotor", (0, 1.95, 0), children=blades),
        node("TailRotor", (0.3, 1.0, -6.45), children=tail_blades),
    ] + skids


def heli_object(name, ident, position):
    gun = node("Gun", (0, -1.1, 1.6), components=[
        {"type": "Weapon_Controller", "WeaponLists": [{"ref": f"{ident}/Gun/Cannon"}],
         "target": {"ref": "hero/AimPoint"}, "CurrentWeapon": 0, "FireOnGroundPunch": False}],
        children=[part("Pod", "box", (0.5, 0.45, 1.0), "#1f2227"),
                  node("Cannon", (0, 0, 0.6), components=[
                      {"type": "Launcher", "FireRate": 2.0, "Projectile": {"template": "HeliBullet"},
                       "Muzzle": {"ref": f"{ident}/Gun/Cannon/Muzzle"},
                       "MuzzleFlash": {"template": "KitMuzzleFlash"},
                       "FireSound": {"asset": "audio/gunfire.json"}}],
                      children=[part("Barrel", "cylinder", (0.14, 1.0, 0.14), "#15171a", (0, 0, 0.4), (90, 0, 0)),
                                node("Muzzle", (0, 0, 0.95))])])
    return {
        "name": name, "id": ident, "layer": ENEMY_LAYER, "active": False,
        "transform": {"position": list(position)},
        "components": [
            {"type": "Rigidbody", "mass": 20000, "use_gravity": False, "drag": 1, "angular_drag": 1},
            {"type": "BoxCollider", "is_trigger": True, "size": [6, 6, 10], "center": [0, -0.5, 0]},
            {"type": "Animator", "controller": {"asset": "anim/helicopter.json"}},
            {"type": "AudioSource", "clip": {"asset": "audio/rotor.json"}, "loop": True, "play_on_awake": True,
             "spatial": True, "min_distance": 8, "volume": 0.5},
            {"type": "NavMeshAgent", "speed": 7, "acceleration": 8, "angular_speed": 90, "radius": 3,
             "height": 3, "base_offset": HELI_HEIGHT},
            {"type": "HeliController", "Target": {"ref": "hero"}, "body": {"ref": f"{ident}/Body"},
             "NavAgent": {"ref": ident}, "GroundImact": {"template": "GroundImact"},
             "PunchImpactPosition": {"ref": f"{ident}/PunchImpactPosition"}, "audio": {"ref": ident},
             "hitsound": {"asset": "audio/punch.json"}},
            {"type": "DamageManager", "HP": 100, "Effect": {"template": "HeliDeath"}, "CanDestroy": False,
             "HitSound": [{"asset": "audio/kick_impact.json"}],
             "HealthBar": {"ref": f"{ident}/HealthBar/Bar/Fill"}},
            {"type": "MinimapMarker", "color": "#f0a030", "icon_size": 12},
            {"type": "WantedCaller", "wantedValue": 30},
        ],
        "children": [
            node("Model", components=[{"type": "Model"}], children=heli_model()),
            node("Body", components=[
                {"type": "Rigidbody", "mass": 800, "use_gravity": False, "drag": 0.2},
                {"type": "BoxCollider", "size": [2.2, 2.2, 6.0], "enabled": False}]),
            node("PunchImpactPosition", (0, -1.6, 0.5)),
            gun,
            health_bar(),
        ],
    }


def heli_death():
    """A helicopter shot down: a fireball, burning pieces falling, then nothing."""
    pieces = node("Pieces", components=[particles(
        duration=0.1, bursts=[{"time": 0, "count": 18}], lifetime=2.0, lifetime_spread=0.3, start_speed=9,
        speed_spread=0.5, spread_angle=80, shape_radius=1.0, gravity=1.0, start_size=0.8, end_size=0.5,
        start_color=HELI, end_color="#2a262280", max_particles=20)])
    return {"name": "HeliDeath", "components": [{"type": "HeroEffect", "lifeTime": 4.0}],
            "children": [explosion("Blast", 1.2, 8, 40000, (0, 0, 0)), pieces]}


# [Props] breakable street furniture that shatters when a blast or a heavy hit reaches it, worth
# destruction points. (The explosive barrels and fuel tanks are tools/content/make_explosives.py's.)

def breakable(name, size, color, worth, pieces=2):
    return {"name": name, "layer": "Default", "components": [
        {"type": "BoxCollider", "size": list(size), "center": [0, size[1] / 2, 0]},
        {"type": "MeshRenderer", "shape": "box", "color": color, "size": list(size), "offset": [0, size[1] / 2, 0]},
        {"type": "Breakable", "pieces_per_side": pieces, "piece_life": 6, "mass": 30 * size[0] * size[1] * size[2],
         "burst_speed": 6, "break_speed": 10},
        {"type": "WantedCaller", "wantedValue": worth}]}


PROP_TEMPLATES = {
    "Bench": lambda: breakable("Bench", (2.0, 0.8, 0.7), "#8a5a32", 5),
    "Hydrant": lambda: breakable("Hydrant", (0.5, 1.0, 0.5), "#d23a2a", 5),
    "Kiosk": lambda: breakable("Kiosk", (2.6, 2.6, 2.2), "#3a7bb0", 15, pieces=3),
}
# Props beside the tanks' street: (template, position, heading).
# Breakable street furniture on the pavements round the junction where level 2's first tank starts
# (x = 84, z = 56): a tank dying there shatters the nearest bench.
PROPS = [("Bench", (91.5, 0, 52), 90), ("Hydrant", (91.5, 0, 46), 0), ("Hydrant", (76.5, 0, 62.5), 0),
         ("Bench", (76.5, 0, 46), 90), ("Hydrant", (91.5, 0, 64), 0), ("Kiosk", (76.5, 0, 70), 0),
         ("Bench", (91.5, 0, 70), 90)]


def props():
    children = []
    for i, (template, position, heading) in enumerate(PROPS):
        obj = PROP_TEMPLATES[template]()
        obj["name"] = f"{template}{i}"
        obj["transform"] = {"position": list(position), "rotation": [0, heading, 0]}
        children.append(obj)
    return {"name": "CombatProps", "children": children}


def heli_controller():
    keys = lambda axis: [{"time": t * 0.1, "euler": [a if axis == 0 else 0, a if axis == 1 else 0, 0]}
                         for t, a in enumerate((0, 120, 240, 360))]
    return {
        "parameters": [],
        "clips": {"Fly": {"length": 0.3, "loop": True,
                          "pose": {"MainRotor": {"rotations": keys(1)}, "TailRotor": {"rotations": keys(0)}}}},
        "layers": [{"name": "Base Layer", "default_state": "Fly", "states": [{"name": "Fly", "clip": "Fly"}]}],
    }


# [Shots] the enemies' bullets and shells hit the hero, the ground and the buildings; the hero's
# rockets hit enemies (also the helicopters' trigger volumes).

def shots():
    bullet = json.loads((ASSETS / "templates" / "KitBullet.json").read_text())["objects"][0]
    bullet["name"] = "HeliBullet"
    bullet["components"][0].update({"Speed": 70, "Damage": 10, "LifeTime": 1.5, "HitMask": ENEMY_SHOT_MASK})
    rocket = json.loads((ASSETS / "templates" / "KitRocket.json").read_text())["objects"][0]
    shell = json.loads(json.dumps(rocket))
    shell["name"] = "TankShell"
    shell["components"][0].update({"Speed": 45, "Damage": 40, "LifeTime": 3, "HitMask": ENEMY_SHOT_MASK,
                                   "ExplosionRadius": 0})
    hero = json.loads(json.dumps(rocket))
    hero["name"] = "HeroRocket"
    hero["components"][0].update({"Speed": 55, "Damage": 100, "LifeTime": 3, "HitMask": HERO_SHOT_MASK,
                                  "HitTriggers": True, "ExplosionRadius": 3.5,
                                  "Impact": {"template": "RocketBlast"}})
    return {"HeliBullet": bullet, "TankShell": shell, "HeroRocket": hero}


# [HUD] hero health, star row, star progress, points text, opening hint (under the in-level
# controls, so the dialogs hide it with them).

def rect(anchor, position, size, pivot=(0.5, 0.5)):
    return {"type": "UiRect", "anchor_min": list(anchor), "anchor_max": list(anchor), "pivot": list(pivot),
            "position": list(position), "size": list(size)}


def fill_rect():
    return {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0.5, 0.5],
            "position": [0, 0], "size": [0, 0]}


def label(text, size, color, bold=True, outline=False):
    """A text label; `outline` for a line drawn straight over the world (no backing of its own)."""
    c = {"type": "Label", "text": text, "font_size": size, "color": color, "bold": bold}
    if outline:
        c["outline"] = "#000000d0"
    return c


def hud():
    # The hero's health under the mission statement; left of the pause button, five medals, the
    # bar to the next one and the points under them (all clear of the top banner), so that the
    # right-hand controls have the screen's height below them on every phone shape.
    stars = []
    for i in range(5):
        x = -330 + i * 44
        stars.append({"name": f"StarSlot{i}", "components": [rect((1, 1), (x, -124), (36, 36)),
                                                             {"type": "Panel", "color": "#1a2230c0",
                                                              "corner_radius": 18}]})
        stars.append({"name": f"Star{i}", "id": f"star{i}",
                      "components": [rect((1, 1), (x, -124), (36, 36)),
                                     {"type": "Image", "color": "#00000000", "raycast_target": False}],
                      "children": [{"name": "Medal", "components": [fill_rect(), {"type": "Panel", "color": "#ffd23c",
                                                                              "corner_radius": 18}],
                                    "children": [{"name": "Core", "components": [
                                        rect((0.5, 0.5), (0, 0), (16, 16)),
                                        {"type": "Panel", "color": "#e08a1e", "corner_radius": 8}]}]}]})
    return {"name": "Hud", "id": "hud", "components": hud_components(), "children": [
        {"name": "HeroHealth", "components": [rect((0.5, 1), (0, -130), (420, 24)),
                                              {"type": "Panel", "color": "#10182ad0", "corner_radius": 6}],
         "children": [
             {"name": "Fill", "id": "herohp", "components": [
                 {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0.5, 0.5],
                  "position": [0, 0], "size": [-6, -6]},
                 {"type": "Image", "color": "#e0413a", "fill_method": "horizontal", "fill_amount": 1,
                  "raycast_target": False}]},
             {"name": "Caption", "components": [fill_rect(), label("HEALTH", 16, "#ffffff")]}]},
        # Under the health bar: how many enemies are down against the level's goal.
        {"name": "KillCount", "id": "killcount",
         "components": [rect((0.5, 1), (0, -158), (420, 26)), label("", 18, "#ffffff", outline=True)]},
        {"name": "Stars", "components": [fill_rect()], "children": stars},
        {"name": "StarProgress", "components": [rect((1, 1), (-242, -154), (216, 12)),
                                                {"type": "Panel", "color": "#10182ad0", "corner_radius": 4}],
         "children": [{"name": "Fill", "id": "starbar", "components": [
             {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0.5, 0.5],
              "position": [0, 0], "size": [-4, -4]},
             {"type": "Image", "color": "#ffd23c", "fill_method": "horizontal", "fill_amount": 0,
              "raycast_target": False}]}]},
        {"name": "DestructText", "id": "destructtext",
         "components": [rect((1, 1), (-240, -178), (380, 26)), label("", 17, "#ffffff", outline=True)]},
        {"name": "MoveCameraText", "id": "movecameratext",
         "components": [rect((0.5, 0.5), (0, 150), (900, 34)),
                        label("Drag on the right of the screen to look around", 24, "#ffe14a", outline=True)]},
        # The control hints of the first level: one line at a time on a dark pill above the
        # controls, gone once the player has done what it says.
        {"name": "HintBox", "id": "hintbox", "active": False,
         "components": [rect((0.5, 1), (0, -268), (600, 54)),
                        {"type": "Panel", "color": "#0d1422d8", "corner_radius": 28}],
         "children": [{"name": "Accent", "components": [rect((0, 0.5), (28, 0), (12, 12)),
                                                        {"type": "Panel", "color": "#ffd23c", "corner_radius": 6}]},
                      {"name": "HintText", "id": "hinttext",
                       "components": [fill_rect(), label("", 26, "#ffffff")]}]},
        # Red along the screen's edges while the hero takes hits: on each side three stacked strips,
        # their alphas the shares of the flash, so the red fades from the edge inwards.
        {"name": "DamageEdges", "components": [fill_rect()], "children": [
            edge(f"Edge{side}{k}", side, width, share) for side in EDGE_SIDES
            for k, (width, share) in enumerate(EDGE_STRIPS)]},
    ]}


EDGE_SIDES = ("Top", "Bottom", "Left", "Right")
EDGE_STRIPS = ((22, 0.45), (48, 0.3), (84, 0.25))  # width in canvas pixels, share of the flash


def edge(name, side, width, share):
    anchors = {"Top": ((0, 1), (1, 1), (0.5, 1), (0, width)), "Bottom": ((0, 0), (1, 0), (0.5, 0), (0, width)),
               "Left": ((0, 0), (0, 1), (0, 0.5), (width, 0)), "Right": ((1, 0), (1, 1), (1, 0.5), (width, 0))}
    lo, hi, pivot, size = anchors[side]
    alpha = "%02x" % round(share * 255)
    return {"name": name, "id": name.lower(), "components": [
        {"type": "UiRect", "anchor_min": list(lo), "anchor_max": list(hi), "pivot": list(pivot),
         "position": [0, 0], "size": list(size)},
        {"type": "Image", "color": "#e0201a" + alpha, "raycast_target": False}]}


def hud_components():
    """What drives the HUD's hints and its damage flash, on the Hud object."""
    return [fill_rect(),
            {"type": "ControlHints", "player": {"ref": "hero"}, "text": {"ref": "hinttext"},
             "panel": {"ref": "hintbox"}, "wait_for": {"ref": "movecameratext"}, "level": 0},
            {"type": "KillCounter", "text": {"ref": "killcount"}},
            {"type": "DamageFlash", "target": {"ref": "hero"},
             "edges": [{"ref": f"edge{side.lower()}{k}"} for side in EDGE_SIDES for k in range(len(EDGE_STRIPS))]}]


# [Scene] the objects this script owns in "Gameplay 1".

# The city the levels are played in (the template tools/content/make_city.py writes) and its markers.
CITY_ID = "city"
LEVELS = range(7)


def city_markers():
    """The City template's start, spawn-ring and patrol markers: name -> (position, children)."""
    root = json.loads((ASSETS / "templates" / "City.json").read_text())["objects"][0]
    groups = {c["name"]: c for c in root["children"]}
    starts = {c["name"]: c["transform"]["position"] for c in groups["Starts"]["children"]}
    rings = {c["name"]: [p["name"] for p in c["children"]] for c in groups["SpawnPoints"]["children"]}
    patrols = {c["name"]: [p["transform"]["position"] for p in c["children"]]
               for c in groups["HeliPatrol"]["children"]}
    return starts, rings, patrols


STARTS, RINGS, PATROLS = city_markers()


def city_ref(path):
    return {"ref": f"{CITY_ID}/{path}"}


# The scene's tanks and helicopters stand where level 0 wants them; the level setup moves them.
TANKS = [("Tank", "tank", STARTS["TankA0"], 0), ("Tank1", "tank1", STARTS["TankB0"], 0)]
# Helicopters fly low enough for the hero's hands to swat them and to hover in front of it (the
# patrol markers' heights of 22 m and more would keep them out of reach).
HELI_HEIGHT = 4.5
HELIS = [(name, ident, (PATROLS["Level0"][i][0], HELI_HEIGHT, PATROLS["Level0"][i][2])) for i, (name, ident) in
         enumerate([("Helicopter", "heli0"), ("Helicopter1", "heli1"), ("Helicopter2", "heli2")])]
# Points that finish each level index 0-6 (positive; tuned with the city later).
DESTRUCT_POINTS = [300, 400, 500, 600, 700, 800, 1000]
OWNED = {"Tank", "Tank1", "Helicopter", "Helicopter1", "Helicopter2", "GamePlay", "WreckCam", "Navigation",
         "CombatProps"}
# What the city replaces: the single district and its start points.
REPLACED = {"District1", "StartPoints", "City"}


def city_instance():
    """The city with its own navmesh settings: their agent radius keeps every start and spawn
    marker on the mesh (a wider one, as the tanks' 2.2 m, would pull markers at junctions off it;
    the tanks' bodies still keep them off the buildings)."""
    return {"name": "City", "id": CITY_ID, "template": "City"}


def scene_objects():
    objs = [tank_object(*t) for t in TANKS] + [heli_object(*h) for h in HELIS]
    ring0 = [city_ref(f"SpawnPoints/Ring0/{p}") for p in RINGS["Ring0"]]
    objs.append({"name": "GamePlay", "id": "gameplay", "tag": "GamePlay", "components": [
        {"type": "TankSpawner", "Target": {"ref": "hero"}, "SpawnPoints": ring0, "MaxDist": 90, "MinDist": 25,
         "transformpoint": ring0[0]},
        # Per level: the spawner's ring round the level's start, the helicopters' patrol square.
        {"type": "LevelOpposition", "Spawner": {"ref": "gameplay"},
         "SpawnRings": [city_ref(f"SpawnPoints/Ring{level}") for level in LEVELS],
         "Helicopters": [{"ref": h[1]} for h in HELIS],
         "HeliPatrols": [city_ref(f"HeliPatrol/Level{level}") for level in LEVELS]}]})
    objs.append(props())
    objs.append({"name": "WreckCam", "id": "wreckcam", "active": False, "components": [
        {"type": "Camera", "field_of_view": 55, "far_clip": 400, "depth": 1, "viewport": [0.69, 0.06, 0.28, 0.28]},
        {"type": "FollowCamera", "distance": 10, "height": 5, "look_height": 1}]})
    return objs


def level_starts():
    """The level setup's three start lists: the city's markers, one per level index."""
    return {key: [city_ref(f"Starts/{who}{level}") for level in LEVELS]
            for key, who in (("player_startposition", "Hero"), ("tank_startposition", "TankA"),
                             ("tank1_startposition", "TankB"))}


def wanted_manager():
    return {"type": "WantedStarsManager", "Stars": [{"ref": f"star{i}"} for i in range(5)],
            "StarProgressBar": {"ref": "starbar"}, "Destructtext": {"ref": "destructtext"},
            "movecameratext": {"ref": "movecameratext"}, "StarProgressBarFullValue": 100,
            "Helicopter": [{"ref": h[1]} for h in HELIS], "Tank": [{"ref": t[1]} for t in TANKS],
            "Player": {"ref": "hero"}, "totaldestructpointsByLevel": DESTRUCT_POINTS}


def hero_panel(controls):
    """The hero's action controls panel switched on and wired to the on-screen controls instance
    (its id followed by a slash): pick and throw buttons offered near cars, hidden while held."""
    names = {"sprintBtn": "SprintBtn", "JumpBtn": "JumpBtn", "MoveJoystick": "MoveJoystick",
             "CarPickBtn": "CarPickBtn", "CarThrowBtn": "CarThrowBtn", "CarpickjumpBtn": "CarpickjumpBtn"}
    # Cars lie on the cars' layer, the grabbable tanks on the enemies' layer.
    panel = {"type": "UIControlsHandler", "enabled": True, "CarLayer": [11, ENEMIES]}
    panel.update({field: {"ref": controls + name} for field, name in names.items()})
    return panel


def update_scene():
    path = ASSETS / "scenes" / "Gameplay 1.json"
    scene = json.loads(path.read_text())
    objects = [o for o in scene["objects"] if o.get("name") not in OWNED | REPLACED]
    at = next(i for i, o in enumerate(objects) if o.get("name") == "Hero")
    objects[at:at] = [city_instance()]
    objects[at + 2:at + 2] = scene_objects()
    hero_start = STARTS["Hero0"]
    for o in objects:
        if o.get("name") == "Hero":
            o["components"] = [{"type": "DamageManager", "HealthBar": {"ref": "herohp"}}, hero_panel("mobile/")]
            o["transform"] = {"position": hero_start}
        if o.get("name") == "FreeLookCameraRig":
            o["transform"] = {"position": hero_start}
            o["id"] = "rig"
        if o.get("name") == "GameController":
            o["components"] = [c for c in o["components"] if c["type"] != "WantedStarsManager"]
            o["components"].append(wanted_manager())
            for c in o["components"]:
                if c["type"] == "Game_Manager":
                    c.update(level_starts())
            # The camera opens behind the hero at the level's start, looking the way it faces.
            o["components"] = [c for c in o["components"] if c["type"] != "LevelStartView"]
            o["components"].append({"type": "LevelStartView", "player": {"ref": "hero"}, "rig": {"ref": "rig"}})
        if o.get("name") in ("Canvas", "MobileControls"):
            # The level's screens keep their spacing on every phone shape, 4:3 to 21:9.
            for c in o["components"]:
                if c["type"] == "Canvas":
                    c["expand"] = True
        if o.get("name") == "Canvas":
            # Buttons at least 48 dp on the densest phones (86 canvas units at 20:9 and 19.5:9).
            for c in o["children"]:
                if c.get("name") == "PauseButton":
                    for x in c["components"]:
                        if x["type"] == "UiRect":
                            x["size"] = [88, 88]
                if c.get("name") in ("SuccessPanel", "FailedPanel", "PausedPanel"):
                    for box in c.get("children", []):
                        for b in box.get("children", []):
                            if any(x["type"] == "Button" for x in b["components"]):
                                for x in b["components"]:
                                    if x["type"] == "UiRect":
                                        x["size"] = [260, 86]
            for c in o["children"]:
                if c.get("name") == "MissionLabel":
                    for x in c["components"]:
                        if x["type"] == "Label":
                            x["outline"] = "#000000d0"
                if c.get("name") == "ControlsHint":
                    # The hint pill of the HUD teaches the controls one at a time; this older
                    # single line said the same below the buttons (and under the crouch button
                    # on wide screens). It stays, hidden, as the object the dialogs hide.
                    c["active"] = False
                if c.get("name") == "ActionControls":
                    c["children"] = [x for x in c.get("children", []) if x.get("name") != "Hud"] + [hud()]
                if c.get("name") == "Map":
                    # The map frame the dialogs show and hide carries the kit's minimap, where the
                    # tanks' and helicopters' markers appear.
                    for frame in c.get("children", []):
                        if frame.get("name") == "MinimapFrame":
                            frame["components"] = [x for x in frame["components"] if x["type"] != "Minimap"]
                            for x in frame["components"]:
                                if x["type"] == "Panel":
                                    x["color"] = "#00000000"  # the map itself fills the frame
                            frame["children"] = [x for x in frame.get("children", [])
                                                 if x.get("name") != "MinimapText"]
                            frame["components"].append({"type": "Minimap", "target": {"ref": "hero"},
                                                        "world_radius": 60, "size": 200, "anchor": [0, 0],
                                                        "margin": 10})
    scene["objects"] = objects
    write(path, scene)


# [Hero] what combat adds to the hero: its hit points, the point enemies aim at, solid fists
# tagged "HandCollider" (parts of its body, so they knock tanks and swat helicopters), and a
# shoulder launcher fired with the "GroundPunch" button along the camera's aim.

def update_hero():
    path = ASSETS / "templates" / "Hero.json"
    data = json.loads(path.read_text())
    hero = data["objects"][0]
    hero["components"] = [c for c in hero["components"]
                          if c["type"] not in ("DamageManager", "Weapon_Controller", "MinimapMarker")]
    hero["components"].append({"type": "DamageManager", "HP": 600,
                               "HitSound": [{"asset": "audio/kick_impact.json"}]})
    hero["components"].append({"type": "MinimapMarker", "color": "#4ec3ff", "icon_size": 16, "arrow": True})
    for c in hero["components"]:
        if c["type"] == "MyThirdPersonCharacter":
            c["Gun"] = {"ref": "hero/ShoulderGun"}
    added = {"AimPoint", "ShoulderGun"}
    hero["children"] = [c for c in hero["children"] if c.get("name") not in added]
    hero["children"].append(node("AimPoint", (0, 3.0, 0)))
    hero["children"].append(node("ShoulderGun", (1.25, 4.2, 0.1), components=[
        {"type": "Launcher", "FireRate": 0.6, "Projectile": {"template": "HeroRocket"},
         "Muzzle": {"ref": "hero/ShoulderGun/Muzzle"}, "MuzzleFlash": {"template": "KitMuzzleFlash"},
         "FireSound": {"asset": "audio/whoosh.json"}},
        {"type": "Weapon_Controller", "WeaponLists": [{"ref": "hero/ShoulderGun"}], "CurrentWeapon": 0}],
        children=[part("Pod", "box", (0.45, 0.45, 1.1), "#3b3f46", (0, 0, 0.2)),
                  part("Tube", "cylinder", (0.3, 0.6, 0.3), "#22252a", (0, 0, 0.8), (90, 0, 0)),
                  node("Muzzle", (0, 0, 1.15))]))

    # The panel's controls live in the HeroControls template, so a scene wires them and switches
    # the panel on; the template carries it off with the hero's own references.
    hero["components"] = [c for c in hero["components"] if c["type"] != "UIControlsHandler"]
    hero["components"].append({"type": "UIControlsHandler", "enabled": False, "Anim": {"ref": "hero"},
                               "Character": {"ref": "hero"}, "CharacterInput": {"ref": "hero"},
                               "EnableCarCheck": True, "CarLayer": 1 << CARS,
                               "offsetForPickup": [0, 3.0, 2.0], "offsetForKick": [0, 0.5, 1.5]})

    def visit(obj):
        if obj.get("id") == "handgrab":
            # The grabbing hand: a car is held across, out in front of the body so it never pushes the hero.
            obj["components"] = [c for c in obj["components"] if c["type"] != "HandPickUp"]
            obj["components"].append({"type": "HandPickUp", "ParentAnim": {"ref": "hero"},
                                      "Ref": {"ref": "handref"}})
            obj["children"] = [c for c in obj.get("children", []) if c.get("id") != "handref"]
            obj["children"].append(node("HandRef", (0, -0.9, 2.2), rotation=(0, 90, 0), id="handref"))
        if obj.get("id") == "kick":
            obj["components"] = [c for c in obj["components"] if c["type"] not in ("KickImact", "AudioSource")]
            obj["components"].append({"type": "AudioSource", "play_on_awake": False, "spatial": True,
                                      "min_distance": 8, "clip": {"asset": "audio/kick_impact.json"}})
            obj["components"].append({"type": "KickImact"})
        if obj.get("name") in ("LeftHand", "RightHand"):
            fist = obj["name"].replace("Hand", "Fist")
            obj["children"] = [c for c in obj.get("children", []) if c.get("name") != fist]
            obj["children"].append({"name": fist, "tag": "HandCollider", "layer": HERO_LAYER,
                                    "transform": {"position": [0, -0.35, 0.1]},
                                    "components": [{"type": "BoxCollider", "size": [0.8, 0.9, 0.8]}]})
        for c in obj.get("children", []):
            visit(c)

    visit(hero)
    write(path, data)


def main():
    if len(sys.argv) > 1:
        print(__doc__.strip())
        return 0 if sys.argv[1] in ("-h", "--help") else 2
    templates = ASSETS / "templates"
    write(templates / "TankWreck.json", template_file(tank_wreck("TankWreck", body=True)))
    write(templates / "TankDeath.json", template_file(tank_death()))
    write(templates / "HeliDeath.json", template_file(heli_death()))
    write(templates / "RocketBlast.json", template_file(rocket_blast()))
    for name, make in PROP_TEMPLATES.items():
        write(templates / f"{name}.json", template_file(make()))
    for name, root in shots().items():
        write(templates / f"{name}.json", template_file(root))
    write(ASSETS / "anim" / "helicopter.json", heli_controller())
    update_hero()
    update_scene()
    return 0


if __name__ == "__main__":
    sys.exit(main())
