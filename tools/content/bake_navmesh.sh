#!/bin/sh
# Builds the navmesh of every scene ahead into assets/navmesh (monsterhero --bake-navmesh), so the
# game loads it instead of building it as a level starts. Run it after any change to a scene's
# streets, buildings or other static colliders (make_all.sh does); the scene checker refuses a
# scene whose navmesh file no longer fits its geometry. Uses the game as built by the release or
# the test preset, building the release one when neither is there.
set -e
cd "$(dirname "$0")/../.."
game=""
for candidate in build/release/app/monsterhero build/asan/app/monsterhero; do
    if [ -x "$candidate" ]; then
        game=$candidate
        break
    fi
done
if [ -z "$game" ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target monsterhero -j 6
    game=build/release/app/monsterhero
fi
"$game" --bake-navmesh --assets assets
