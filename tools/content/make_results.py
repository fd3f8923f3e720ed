#!/usr/bin/env python3
"""Adds the results cards to the success and failure dialogs of "Gameplay 1".

Each card sits inside its dialog's panel, left of the dialog's box (anchored to the panel's
centre, 340 x 420 canvas units, x 20..360 at 16:9), and carries a LevelResultsView: the success
card shows the level's stars (gold medals), kills against the goal, play time against par,
destruction points, health left, the best result at this difficulty and the difficulty; the
failure card shows how far the level got (kills of the goal, time) and the difficulty.

Usage: make_results.py        (no arguments; rewrites only the cards it owns)
"""
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCENE = ROOT / "assets" / "scenes" / "Gameplay 1.json"
GOLD = "#ffd23c"
CARD = "#1c2433f0"


def rect(anchor, position, size):
    return {"type": "UiRect", "anchor_min": list(anchor), "anchor_max": list(anchor), "pivot": [0.5, 0.5],
            "position": list(position), "size": list(size)}


def line(name, obj_id, y, text="", size=22, color="#ffffff", bold=False):
    return {"name": name, "id": obj_id, "components": [
        rect((0.5, 0.5), (0, y), (320, 34)),
        {"type": "Label", "text": text, "font_size": size, "color": color, "bold": bold}]}


def medal(i, prefix):
    return {"name": f"Star{i}", "components": [rect((0.5, 0.5), ((i - 1) * 56, 88), (44, 44)),
                                               {"type": "Panel", "color": "#00000080", "corner_radius": 22}],
            "children": [{"name": "Lit", "id": f"{prefix}star{i}", "active": False,
                          "components": [rect((0.5, 0.5), (0, 0), (44, 44)),
                                         {"type": "Panel", "color": GOLD, "corner_radius": 22}],
                          "children": [{"name": "Core", "components": [
                              rect((0.5, 0.5), (0, 0), (20, 20)),
                              {"type": "Panel", "color": "#e08a1e", "corner_radius": 10}]}]}]}


def card(won):
    p = "res" if won else "fail"
    view = {"type": "LevelResultsView", "kills": {"ref": p + "kills"}, "time": {"ref": p + "time"},
            "difficulty": {"ref": p + "difficulty"}}
    children = [line("Heading", p + "heading", 170, "RESULTS" if won else "HOW FAR", 30, GOLD, True),
                line("Difficulty", p + "difficulty", 136, "", 20, "#9fb3c8", True)]
    if won:
        view.update({"stars": [{"ref": f"{p}star{i}"} for i in range(3)], "points": {"ref": p + "points"},
                     "health": {"ref": p + "health"}, "best": {"ref": p + "best"}})
        children += [medal(i, p) for i in range(3)]
        children += [line("Kills", p + "kills", 30), line("Time", p + "time", -10),
                     line("Destruction", p + "points", -50), line("Health", p + "health", -90),
                     line("Best", p + "best", -150, "", 22, GOLD, True)]
    else:
        children += [line("Kills", p + "kills", 60, "", 26, "#ffffff", True), line("Time", p + "time", 10)]
    return {"name": "Results", "components": [rect((0.5, 0.5), (-450, 0), (340, 420)),
                                              {"type": "Panel", "color": CARD, "corner_radius": 18}, view],
            "children": children}


def find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
        found = find(o.get("children", []), name)
        if found:
            return found
    return None


def main():
    if len(sys.argv) > 1:
        print(__doc__.strip())
        return 0 if sys.argv[1] in ("-h", "--help") else 2
    scene = json.loads(SCENE.read_text())
    for panel_name, won in (("SuccessPanel", True), ("FailedPanel", False)):
        panel = find(scene["objects"], panel_name)
        panel["children"] = [c for c in panel.get("children", []) if c.get("name") != "Results"] + [card(won)]
    SCENE.write_text(json.dumps(scene, indent=1) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
