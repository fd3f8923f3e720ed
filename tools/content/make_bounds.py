#!/usr/bin/env python3
"""Writes the playing field's catch-all into "Gameplay 1": the "WorldBounds" object, whose box
reaches just beyond the outer face of the city wall and 10 m under the ground. What leaves it
(kicked or thrown over the wall, fallen under the ground) dies as if destroyed, or is switched
off; the hero is put back where it last stood.

    tools/content/make_bounds.py [--help]

It edits "Gameplay 1" in place: the object it owns (by name) is replaced, everything else in the
scene is kept, so running it again gives the same file. Run it after make_city.py and
make_combat.py.
"""

import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_city as city  # noqa: E402
import make_combat as combat  # noqa: E402
from content_helpers import node, write  # noqa: E402  (the shared content helpers)

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"

OWNED = {"WorldBounds"}
# Beyond the wall's outer face there is no ground: a thing out there only falls.
REACH = city.WALL + city.WALL_DEPTH + 2.0
FLOOR = -10.0    # metres: under the ground's underside, nothing is in play
CEILING = 1000.0  # metres: what is flung up comes down again; only this high is it gone
CHECK_EVERY = 0.25  # seconds of game time between two looks


def bounds():
    return node("WorldBounds", components=[
        {"type": "WorldBounds", "Min": [-REACH, FLOOR, -REACH], "Max": [REACH, CEILING, REACH],
         "CheckEvery": CHECK_EVERY}])


def update_scene():
    path = ASSETS / "scenes" / "Gameplay 1.json"
    scene = json.loads(path.read_text())
    objects = [o for o in scene["objects"] if o.get("name") not in OWNED]
    at = next(i for i, o in enumerate(objects) if o.get("name") == "GamePlay")
    objects[at + 1:at + 1] = [bounds()]
    scene["objects"] = objects
    write(path, scene)


def main():
    if len(sys.argv) > 1:
        print(__doc__.strip())
        return 0 if sys.argv[1] in ("-h", "--help") else 2
    update_scene()
    return 0


if __name__ == "__main__":
    sys.exit(main())
