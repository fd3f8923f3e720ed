#!/usr/bin/env python3
"""Writes the car templates (traffic cars in several colours, the police car, the drivable kit
car, the driving buttons) and the small traffic test scene with its lane network.

    tools/content/make_cars.py [--assets DIR]

Run it again after changing a car here; the files it writes are not edited by hand.
"""
import argparse
import json
import math
import os
from content_helpers import mesh, write  # noqa: E402  (the shared content helpers)

CAR_LAYER = 11  # the layer traffic and police cars are on

COLOURS = {
    "Red": "#c0392b",
    "Blue": "#2e6fb5",
    "Yellow": "#e0b020",
    "White": "#e6e6e0",
    "Green": "#2f8f5b",
    "Silver": "#9aa3ab",
}


def part(name, position, components, rotation=None, children=None, id=None):
    o = {"name": name, "transform": {"position": list(position)}, "components": components}
    if rotation:
        o["transform"]["rotation"] = list(rotation)
    if children:
        o["children"] = children
    if id:
        o["id"] = id
    return o


def wheel(name, x, z, spin_id, pivot_id, spinning_child):
    """A wheel: a pivot (steers about y) holding the spinning tyre, hub and a spoke that shows the turn."""
    tyre = [
        part("Tyre", (0, 0, 0), [mesh("cylinder", "#1d1d1f", (0.68, 0.26, 0.68))], rotation=(0, 0, 90)),
        part("Hub", (0.02 if x > 0 else -0.02, 0, 0), [mesh("cylinder", "#c9ccd0", (0.36, 0.28, 0.36), shadows=False)],
             rotation=(0, 0, 90)),
        part("Spoke", (0.15 if x > 0 else -0.15, 0, 0), [mesh("box", "#55585c", (0.02, 0.34, 0.07), shadows=False)]),
    ]
    if spinning_child:
        return part(name, (x, 0.34, z), [], id=pivot_id, children=[part("Spin", (0, 0, 0), [], id=spin_id, children=tyre)])
    return part(name, (x, 0.34, z), [], id=pivot_id, children=tyre)


def car_body(color, police=False):
    glass = "#1f2a36"
    trim = "#2b2d30"
    body = [
        part("Body", (0, 0.62, 0), [mesh("box", color, (1.8, 0.62, 4.3))]),
        part("Hood", (0, 0.96, 1.45), [mesh("wedge", color, (1.7, 0.12, 1.2))]),
        part("Cabin", (0, 1.22, -0.25), [mesh("box", "#ffffff" if police else color, (1.62, 0.58, 2.2))]),
        part("Windscreen", (0, 1.22, 0.87), [mesh("box", glass, (1.5, 0.46, 0.04), shadows=False)], rotation=(-25, 0, 0)),
        part("RearWindow", (0, 1.22, -1.37), [mesh("box", glass, (1.5, 0.44, 0.04), shadows=False)], rotation=(20, 0, 0)),
        part("WindowLeft", (-0.82, 1.24, -0.25), [mesh("box", glass, (0.04, 0.4, 1.9), shadows=False)]),
        part("WindowRight", (0.82, 1.24, -0.25), [mesh("box", glass, (0.04, 0.4, 1.9), shadows=False)]),
        part("BumperFront", (0, 0.42, 2.17), [mesh("box", trim, (1.84, 0.22, 0.12))]),
        part("BumperRear", (0, 0.42, -2.17), [mesh("box", trim, (1.84, 0.22, 0.12))]),
        part("HeadlightLeft", (-0.6, 0.72, 2.16), [mesh("box", "#fff6d0", (0.36, 0.14, 0.04), shadows=False)]),
        part("HeadlightRight", (0.6, 0.72, 2.16), [mesh("box", "#fff6d0", (0.36, 0.14, 0.04), shadows=False)]),
        part("TaillightLeft", (-0.62, 0.74, -2.16), [mesh("box", "#d0201c", (0.32, 0.12, 0.04), shadows=False)]),
        part("TaillightRight", (0.62, 0.74, -2.16), [mesh("box", "#d0201c", (0.32, 0.12, 0.04), shadows=False)]),
    ]
    if police:
        body += [
            part("DoorStripeLeft", (-0.905, 0.66, 0), [mesh("box", "#16233a", (0.02, 0.22, 3.4), shadows=False)]),
            part("DoorStripeRight", (0.905, 0.66, 0), [mesh("box", "#16233a", (0.02, 0.22, 3.4), shadows=False)]),
            part("LightBar", (0, 1.58, -0.2), [mesh("box", "#222428", (1.3, 0.1, 0.34))], children=[
                part("LightRed", (-0.34, 0.09, 0), [mesh("box", "#e3241b", (0.5, 0.12, 0.28), shadows=False)]),
                part("LightBlue", (0.34, 0.09, 0), [mesh("box", "#1f5fe0", (0.5, 0.12, 0.28), shadows=False)]),
            ]),
        ]
    return body


# Two kicks (50 each) destroy a car; it goes up in the tanks' explosion.
CAR_DAMAGE = {"type": "DamageManager", "HP": 100, "Effect": {"template": "TankDeath"}}


def traffic_car(name, color):
    wheels = [
        wheel("WheelFL", -0.86, 1.35, "spin_fl", "wheel_fl", True),
        wheel("WheelFR", 0.86, 1.35, "spin_fr", "wheel_fr", True),
        wheel("WheelRL", -0.86, -1.35, "spin_rl", "wheel_rl", True),
        wheel("WheelRR", 0.86, -1.35, "spin_rr", "wheel_rr", True),
    ]
    return {"objects": [{
        "name": name, "tag": "TrafficCar", "layer": CAR_LAYER,
        "components": [
            {"type": "Rigidbody", "mass": 1200, "angular_drag": 0.5},
            {"type": "BoxCollider", "center": [0, 0.7, 0], "size": [1.8, 1.4, 4.4]},
            {"type": "TrafficDriver"},
            CAR_DAMAGE,
            {"type": "SimpleCar", "wheels": [{"ref": i} for i in ("spin_fl", "spin_fr", "spin_rl", "spin_rr")],
             "steered_wheels": [{"ref": "wheel_fl"}, {"ref": "wheel_fr"}]},
        ],
        "children": car_body(color) + wheels,
    }]}


def police_car():
    # Parked: a kinematic body until something (a kick, the police's own driving) frees it.
    wheels = [
        wheel("WheelFL", -0.86, 1.35, None, None, False),
        wheel("WheelFR", 0.86, 1.35, None, None, False),
        wheel("WheelRL", -0.86, -1.35, None, None, False),
        wheel("WheelRR", 0.86, -1.35, None, None, False),
    ]
    for w in wheels:
        w.pop("id", None)
    return {"objects": [{
        "name": "PoliceCar", "tag": "PoliceCar", "layer": CAR_LAYER,
        "components": [
            {"type": "Rigidbody", "mass": 1300, "is_kinematic": True, "angular_drag": 0.5},
            {"type": "BoxCollider", "center": [0, 0.8, 0], "size": [1.8, 1.6, 4.4]},
            CAR_DAMAGE,
        ],
        "children": car_body("#f4f4f2", police=True) + wheels,
    }]}


def drivable_car():
    wheels = [
        wheel("WheelFL", -0.86, 1.35, None, "wheel_fl", False),
        wheel("WheelFR", 0.86, 1.35, None, "wheel_fr", False),
        wheel("WheelRL", -0.86, -1.35, None, "wheel_rl", False),
        wheel("WheelRR", 0.86, -1.35, None, "wheel_rr", False),
    ]
    return {"objects": [{
        "name": "KitDrivableCar", "layer": CAR_LAYER,
        "components": [
            {"type": "Rigidbody", "mass": 1200, "angular_drag": 0.3},
            # Clear of the ground: the car stands on its wheels' suspension.
            {"type": "BoxCollider", "center": [0, 1.0, 0], "size": [1.8, 0.9, 4.4]},
            {"type": "CarController", "front_wheels": [{"ref": "wheel_fl"}, {"ref": "wheel_fr"}],
             "rear_wheels": [{"ref": "wheel_rl"}, {"ref": "wheel_rr"}], "wheel_radius": 0.34},
        ],
        "children": car_body("#6a3fa0") + wheels,
    }]}


def rect(anchor_min, anchor_max, position, size):
    return {"type": "UiRect", "anchor_min": anchor_min, "anchor_max": anchor_max, "pivot": [0.5, 0.5],
            "position": position, "size": size}


def car_button(name, text, button, position, color):
    return {"name": name, "components": [
        rect([1, 0] if position[0] < 0 else [0, 0], [1, 0] if position[0] < 0 else [0, 0], position, [110, 110]),
        {"type": "Panel", "color": color, "corner_radius": 55.0},
        {"type": "TouchButton", "button_name": button},
    ], "children": [{"name": "Label", "components": [
        rect([0, 0], [1, 1], [0, 0], [0, 0]),
        {"type": "Label", "text": text, "font_size": 22, "color": "#f4f0e0", "bold": True, "raycast_target": False},
    ]}]}


def car_controls():
    return {"objects": [{
        "name": "CarControls",
        "components": [
            {"type": "Canvas", "reference_resolution": [1280, 720], "sort_order": 5},
            rect([0, 0], [1, 1], [0, 0], [0, 0]),
            {"type": "CarControls"},
        ],
        "children": [
            car_button("LeftBtn", "<", "CarLeft", [110, 110], "#10203070"),
            car_button("RightBtn", ">", "CarRight", [240, 110], "#10203070"),
            car_button("GasBtn", "GAS", "CarAccelerate", [-110, 150], "#2a6a3a90"),
            car_button("BrakeBtn", "BRAKE", "CarBrake", [-240, 90], "#7a2a2a90"),
            car_button("ReverseBtn", "REV", "CarReverse", [-110, 290], "#40404090"),
        ],
    }]}


# [The test scene] a rectangular ring road with two lanes, one each way, and a one-way cross street.

def ring_lanes(xs, zs, spacing, offset):
    corners = [(xs[0], zs[0]), (xs[1], zs[0]), (xs[1], zs[1]), (xs[0], zs[1])]
    centre = []
    for i in range(4):
        (ax, az), (bx, bz) = corners[i], corners[(i + 1) % 4]
        length = math.hypot(bx - ax, bz - az)
        n = max(1, int(round(length / spacing)))
        for k in range(n):
            centre.append((ax + (bx - ax) * k / n, az + (bz - az) * k / n))

    def offset_loop(points):
        out = []
        for i, (px, pz) in enumerate(points):
            (qx, qz), (rx, rz) = points[i - 1], points[(i + 1) % len(points)]
            dx, dz = rx - qx, rz - qz
            d = math.hypot(dx, dz)
            # Right of the driving direction (x right, z forward).
            out.append((px + dz / d * offset, pz - dx / d * offset))
        return out

    return offset_loop(centre), offset_loop(list(reversed(centre)))


def waypoint(id, x, z, exits, dead_end=False, speed=0):
    c = {"type": "TrafficWaypoint", "next": [{"ref": e} for e in exits]}
    if dead_end:
        c["dead_end"] = True
    if speed:
        c["speed"] = speed
    return {"name": id, "id": id, "transform": {"position": [round(x, 3), 0, round(z, 3)]}, "components": [c]}


def road(name, x, z, length, width, rotation):
    return {"name": name, "transform": {"position": [x, 0.01, z], "rotation": [0, rotation, 0]}, "components": [
        {"type": "MeshRenderer", "shape": "box", "color": "#45484d", "size": [width, 0.04, length], "pattern": "road",
         "pattern_color": "#f2f0e6", "pattern_scale": [4, 0.22]}]}


def traffic_scene():
    xs, zs = (-90.0, 90.0), (-60.0, 60.0)
    lane_a, lane_b = ring_lanes(xs, zs, 15.0, 2.5)
    objects = [
        {"name": "Sun", "transform": {"position": [0, 0, 0], "rotation": [50, -35, 0]},
         "components": [{"type": "DirectionalLight", "shadow_distance": 120}]},
        {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "size": [600, 1, 600]}],
         "children": [{"name": "Grass", "transform": {"position": [0, 0.45, 0]},
                       "components": [mesh("box", "#7d9a68", (600, 0.1, 600), shadows=False)]}]},
        road("North", 0, 60, 190, 10, 90), road("South", 0, -60, 190, 10, 90),
        road("East", 90, 0, 130, 10, 0), road("West", -90, 0, 130, 10, 0), road("Cross", 2.5, 0, 110, 6, 0),
    ]
    lanes = []
    ids_a = [f"a{i}" for i in range(len(lane_a))]
    ids_b = [f"b{i}" for i in range(len(lane_b))]
    for ids, pts in ((ids_a, lane_a), (ids_b, lane_b)):
        for i, (x, z) in enumerate(pts):
            lanes.append(waypoint(ids[i], x, z, [ids[(i + 1) % len(ids)]]))

    # The one-way cross street (northwards along x = 2.5): from the lane point of the southern
    # lane nearest its foot, to the lane point of the northern lane just past its head.
    def nearest(ids, pts, x, z, heading_x=None):
        best = min(range(len(pts)), key=lambda i: math.hypot(pts[i][0] - x, pts[i][1] - z)
                   + (0 if heading_x is None or (pts[i][0] - x) * heading_x >= 0 else 1000))
        return ids[best]

    foot = nearest(ids_a, lane_a, 2.5, -60)
    cross = []
    for k, z in enumerate(range(-48, 49, 12)):
        cross.append((f"c{k}", 2.5, float(z)))
    head_x = lane_a[[int(i[1:]) for i in ids_a].index(int(nearest(ids_a, lane_a, 2.5, 60)[1:]))]
    head = nearest(ids_a, lane_a, 2.5 + 10 * (1 if head_x[0] > 2.5 else -1), 60)
    for l in lanes:
        if l["id"] == foot:
            l["components"][0]["next"].append({"ref": "c0"})
    for k, (id, x, z) in enumerate(cross):
        nxt = cross[k + 1][0] if k + 1 < len(cross) else head
        lanes.append(waypoint(id, x, z, [nxt], speed=8))
    objects.append({"name": "Lanes", "children": lanes})

    objects += [
        {"name": "Hero", "tag": "Player", "transform": {"position": [0, 0, -75]}, "components": []},
        {"name": "Traffic", "components": [{
            "type": "TrafficSpawner", "density": 14, "radius": 160, "min_distance": 10, "margin": 30,
            "templates": [{"template": "TrafficCar" + c} for c in COLOURS]}]},
        {"template": "PoliceCar", "name": "ParkedPoliceCar", "transform": {"position": [-9, 0, -71], "rotation": [0, 90, 0]}},
        {"template": "PoliceCar", "name": "ParkedPoliceCar2", "transform": {"position": [-16, 0, -71], "rotation": [0, 70, 0]}},
        {"template": "KitDrivableCar", "name": "DrivableCar", "transform": {"position": [7, 0.3, -72], "rotation": [0, 20, 0]},
         "components": [{"type": "CarController", "driver_in": True}]},
        {"template": "CarControls", "name": "DrivingButtons"},
        {"name": "Camera", "tag": "MainCamera", "transform": {"position": [-4, 6, -86], "rotation": [14, 8, 0]},
         "components": [{"type": "Camera", "field_of_view": 55, "far_clip": 600}]},
    ]
    return {"objects": objects}


def throw_scene():
    """A flat lot: the hero, its on-screen controls and a parked traffic car 12 m ahead of it,
    for the scripted pick-and-throw run."""
    controls = "herocontrols/"
    return {"objects": [
        {"name": "Sun", "transform": {"rotation": [50, -35, 0]},
         "components": [{"type": "DirectionalLight", "shadow_distance": 120}]},
        {"name": "Ground", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "size": [2000, 1, 2000]}],
         "children": [{"name": "Asphalt", "transform": {"position": [0, 0.45, 0]}, "components": [
             {"type": "MeshRenderer", "shape": "box", "color": "#55585c", "size": [2000, 0.1, 2000],
              "cast_shadows": False}]}]},
        {"name": "Hero", "template": "Hero", "transform": {"position": [0, 0.05, 0]},
         "components": [{"type": "UIControlsHandler", "enabled": True,
                         "sprintBtn": {"ref": controls + "SprintBtn"}, "JumpBtn": {"ref": controls + "JumpBtn"},
                         "MoveJoystick": {"ref": controls + "MoveJoystick"},
                         "CarPickBtn": {"ref": controls + "CarPickBtn"},
                         "CarThrowBtn": {"ref": controls + "CarThrowBtn"},
                         "CarpickjumpBtn": {"ref": controls + "CarpickjumpBtn"}}]},
        {"template": "TrafficCarRed", "name": "ParkedCar", "transform": {"position": [1.2, 0.05, 12], "rotation": [0, 90, 0]}},
        {"name": "HeroControls", "id": "herocontrols", "template": "HeroControls"},
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 9, -16], "rotation": [18, 0, 0]},
         "components": [{"type": "Camera", "field_of_view": 60, "far_clip": 600}, {"type": "AudioListener"}]},
    ]}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--assets", default=os.path.join(os.path.dirname(__file__), "..", "..", "assets"))
    args = ap.parse_args()
    t = os.path.join(args.assets, "templates")
    for colour, hex in COLOURS.items():
        write(os.path.join(t, f"TrafficCar{colour}.json"), traffic_car(f"TrafficCar{colour}", hex))
    write(os.path.join(t, "PoliceCar.json"), police_car())
    write(os.path.join(t, "KitDrivableCar.json"), drivable_car())
    write(os.path.join(t, "CarControls.json"), car_controls())
    write(os.path.join(args.assets, "scenes", "traffic.json"), traffic_scene())
    write(os.path.join(args.assets, "scenes", "carthrow.json"), throw_scene())


if __name__ == "__main__":
    main()
