#!/bin/sh
# Regenerates every generated content file, in dependency order: the city first (the combat
# content reads its markers), then the cars, then the content that edits "Gameplay 1" and the
# hero template. A generator that edits "Gameplay 1" replaces only the objects it owns, so each
# new one is appended here after those whose objects it builds on.
set -e
cd "$(dirname "$0")"
python3 make_menus.py
python3 make_city.py
python3 make_cars.py
python3 make_combat.py
python3 make_robots.py
python3 make_police.py
python3 make_traffic.py
python3 make_people.py
python3 make_fighters.py
python3 make_forms.py
python3 make_explosives.py
python3 make_bounds.py
python3 make_results.py
python3 make_controls.py
# The navmeshes follow the scenes' geometry (needs the game built; see bake_navmesh.sh).
sh ./bake_navmesh.sh
