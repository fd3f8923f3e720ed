#!/usr/bin/env bash
# The web build's tests (run by .ci/run after ./test): builds the libraries (once) and the game
# for the browser, then
#  1. under node, headless: the bot wins levels 1 and 2 from a first launch, and two runs of the
#     same level with the same seed log the same state checksums;
#  2. in headless Chromium (tools/web/webtest.py): fingers tap PLAY and a level, the bot wins it,
#     the screenshot shows the city, and after a reload the next level is open.
# MH_WEB_TEST_NODE_ONLY=1 skips the browser part.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/setup/deps.sh
mh_ensure_packages "${MH_WEB_PACKAGES[@]}"
site=$(tools/web/build.sh | tail -1)
game=(node --no-experimental-fetch --stack-size=4096 build/web/app/monsterhero_node.js --headless
      --assets "$PWD/assets")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "web test (node): the bot wins levels 1 and 2 from a first launch"
"${game[@]}" --data-dir "$scratch/first" --autoplay --autoplay-wins 2 --autoplay-budget 900 --seed 1 \
    >"$scratch/wins.log" 2>&1 || { tail -40 "$scratch/wins.log"; exit 1; }
for level in 0 1; do
    grep -q "autoplay: level $level won" "$scratch/wins.log" || {
        echo "error: level index $level was not won under node"; tail -40 "$scratch/wins.log"; exit 1; }
done
grep "autoplay: level" "$scratch/wins.log" | head -2

echo "web test (node): the same seed plays the same game twice"
for run in a b; do
    "${game[@]}" --data-dir "$scratch/$run" --autoplay --level 0 --seed 3 --frames 1800 \
        --checksum-every 300 2>&1 | grep "checksum: frame" >"$scratch/sums-$run.txt" || true
done
if [ ! -s "$scratch/sums-a.txt" ] || ! cmp -s "$scratch/sums-a.txt" "$scratch/sums-b.txt"; then
    echo "error: two runs with the same seed differ under node"
    diff "$scratch/sums-a.txt" "$scratch/sums-b.txt" | head
    exit 1
fi
echo "  $(wc -l <"$scratch/sums-a.txt") checksums, the same in both runs"

if [ "${MH_WEB_TEST_NODE_ONLY:-0}" = "1" ]; then exit 0; fi
echo "web test (Chromium): touch, the bot's win, the city on screen, progress after a reload"
python3 tools/web/webtest.py --site "$site" --out build/web/test
