#!/usr/bin/env bash
# The web build's figures (a benchmark, not a test): download size, time to the menu and frames
# per second in headless Chromium, and the bot's headless simulation speed under node against
# the native Release build. Needs tools/web/build.sh and the release preset built.
# Usage: tools/web/figures.sh [--skip-browser]
set -euo pipefail
cd "$(dirname "$0")/../.."
site=build/web/site
native=build/release/app/monsterhero
[ -f "$site/monsterhero.wasm" ] || { echo "build the web game first: tools/web/build.sh" >&2; exit 2; }
[ -x "$native" ] || { echo "build the release preset first" >&2; exit 2; }

echo "download (bytes; gzip -9 as a web server would send them)"
total_raw=0
total_gz=0
for f in index.html monsterhero.js monsterhero.wasm monsterhero.data; do
    raw=$(stat -c %s "$site/$f")
    gz=$(gzip -9 -c "$site/$f" | wc -c)
    total_raw=$((total_raw + raw))
    total_gz=$((total_gz + gz))
    printf '  %-18s %9d  %9d\n' "$f" "$raw" "$gz"
done
printf '  %-18s %9d  %9d\n' total "$total_raw" "$total_gz"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The same headless game on both: the bot wins level index 0 and 1 from a first launch.
run() { # name command...
    local name="$1"
    shift
    local start end
    start=$(date +%s.%N)
    "$@" --headless --assets "$PWD/assets" --data-dir "$scratch/$name" --autoplay --autoplay-wins 2 \
        --seed 1 >"$scratch/$name.log" 2>&1
    end=$(date +%s.%N)
    python3 -c "print($end - $start)"
}
t_native=$(run native "$native")
t_node=$(run node node --no-experimental-fetch --stack-size=4096 build/web/app/monsterhero_node.js)
frames_native=$(grep -o "ended after [0-9]* frames" "$scratch/native.log" | grep -o "[0-9]*")
frames_node=$(grep -o "ended after [0-9]* frames" "$scratch/node.log" | grep -o "[0-9]*")
printf 'bot, levels 1 and 2 headless: native %.2f s (%s frames), node %.2f s (%s frames): node runs at %.2fx native\n' \
    "$t_native" "$frames_native" "$t_node" "$frames_node" "$(python3 -c "print(($t_native / $frames_native) / ($t_node / $frames_node))")"

if [ "${1:-}" != "--skip-browser" ]; then
    python3 tools/web/webtest.py --site "$site" --out build/web/test | grep -E "menu is up|frames per second"
fi
