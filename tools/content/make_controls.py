#!/usr/bin/env python3
"""Writes the pause dialog's CONTROLS page into "Gameplay 1": a CONTROLS button beside SETTINGS in
the pause dialog, and the "ControlsPage" screen it opens, which lists the keyboard, pad and touch
controls as they are bound when it opens (the ControlsPage component reads the settings).

    tools/content/make_controls.py [--help]

It edits "Gameplay 1" in place: the objects it owns (by name: "ControlsPage" under the Canvas,
"PausedControls" in the pause dialog's box) are replaced, and the pause dialog's SETTINGS button is
set to share its row with CONTROLS; everything else in the scene is kept, so running it again gives
the same file.
"""

import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_combat as combat  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"
CLICK = {"asset": "audio/button_click.json"}
WHITE = "#ffffff"
GOLD = "#f5c542"
# The row of SETTINGS and CONTROLS in the pause dialog's box (520 wide): two buttons of 230.
ROW_Y = 0
BUTTON = (240, 86)  # as tall as the dialog's other buttons: a finger-sized target on every phone


def rect(anchor_min, anchor_max=None, position=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "UiRect", "anchor_min": list(anchor_min), "anchor_max": list(anchor_max or anchor_min),
            "pivot": list(pivot), "position": list(position), "size": list(size)}


def text(name, caption, size, position, font, color=WHITE, anchor=(0.5, 0.5), obj_id=None, align=None):
    label = {"type": "Label", "text": caption, "font_size": font, "color": color, "bold": True}
    if align:
        label["alignment"] = align
        label["wrap"] = True
    o = {"name": name, "components": [rect(anchor, position=position, size=size), label]}
    if obj_id:
        o["id"] = obj_id
    return o


def button(name, caption, target, method, position, size, color):
    return {"name": name,
            "components": [rect((0.5, 0.5), position=position, size=size),
                           {"type": "Panel", "color": color, "corner_radius": 12},
                           {"type": "Button", "bindings": [{"target": {"ref": target}, "method": method}],
                            "click_sound": CLICK}],
            "children": [{"name": "Text", "components": [rect((0, 0), (1, 1)),
                                                         {"type": "Label", "text": caption, "font_size": 28,
                                                          "color": WHITE, "bold": True}]}]}


def controls_page():
    """A box of 1000 x 560 canvas units in the middle: below the top banners (y 670) and, at 16:9,
    left of the bottom-right one (x 980) where its CLOSE button sits."""
    columns = []
    for i, (heading, obj_id) in enumerate([("KEYBOARD", "controlskeys"), ("PAD", "controlspad"),
                                           ("TOUCH", "controlstouch")]):
        x = -320 + i * 320
        columns.append(text(heading + "Heading", heading, (300, 40), (x, 180), 26, GOLD))
        columns.append(text(heading.capitalize() + "Map", "", (300, 320), (x, 0), 17, obj_id=obj_id,
                            align="upper_left"))
    box = {"name": "Box", "components": [rect((0.5, 0.5), size=(1000, 560)),
                                         {"type": "Panel", "color": "#1c2433f0", "corner_radius": 18}],
           "children": [text("Title", "CONTROLS", (600, 60), (0, 235), 40)] + columns +
           [button("CloseControls", "CLOSE", "controlspage", "Close", (-200, -220), (260, 64), "#2d6cdf")]}
    return {"name": "ControlsPage", "id": "controlspage", "active": True,
            "components": [rect((0, 0), (1, 1)),
                           {"type": "ControlsPage", "panel": {"ref": "controlspanel"},
                            "returnTo": {"ref": "paused"}, "keysText": {"ref": "controlskeys"},
                            "padText": {"ref": "controlspad"}, "touchText": {"ref": "controlstouch"}}],
            "children": [{"name": "Panel", "id": "controlspanel", "active": False,
                          "components": [rect((0, 0), (1, 1)), {"type": "Panel", "color": "#000000b4"}],
                          "children": [box]}]}


def update_scene():
    path = ASSETS / "scenes" / "Gameplay 1.json"
    scene = json.loads(path.read_text())
    canvas = next(o for o in scene["objects"] if o.get("name") == "Canvas")
    children = [c for c in canvas["children"] if c.get("name") != "ControlsPage"]
    paused = next(c for c in children if c.get("name") == "PausedPanel")
    box = next(c for c in paused["children"] if c.get("name") == "Box")
    box["children"] = [c for c in box["children"] if c.get("name") != "PausedControls"]
    settings = next(i for i, c in enumerate(box["children"]) if c.get("name") == "PausedSettings")
    for c in box["children"][settings]["components"]:
        if c["type"] == "UiRect":
            c["position"], c["size"] = [-125, ROW_Y], list(BUTTON)
    box["children"].insert(settings + 1, button("PausedControls", "CONTROLS", "controlspage", "Open",
                                                (125, ROW_Y), BUTTON, "#8e44ad"))
    # After the pause dialog, so that it is drawn over it; the settings screen stays last.
    at = next(i for i, c in enumerate(children) if c.get("name") == "PausedPanel")
    children.insert(at + 1, controls_page())
    canvas["children"] = children
    combat.write(path, scene)


def main():
    if len(sys.argv) > 1:
        print(__doc__.strip())
        return 0 if sys.argv[1] in ("-h", "--help") else 2
    update_scene()
    return 0


if __name__ == "__main__":
    sys.exit(main())
