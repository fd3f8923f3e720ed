#!/usr/bin/env bash
# Builds the game for the browser into build/web/site/: index.html, monsterhero.js/.wasm and
# monsterhero.data (the content and fonts), a static folder that any web server can host. Also
# builds build/web/app/monsterhero_node.js, the same game for headless runs under node.
# The libraries come from tools/web/deps.sh (built once, cached under build/web-deps/).
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
prefix=$(tools/web/deps.sh | tail -1)
export NODE_PATH=/usr/share/nodejs
out="$root/build/web"
# -O3 and wasm SIMD (every browser with WebGL 2 that runs this has it); C++ exceptions carry the
# engine's missing-reference path. Eight sources to a compiler run: emcc's start-up per file is
# a good part of a build of many small files.
flags="-O3 -msimd128 -fexceptions"
# Configured again only when the libraries' folder is another (new sources or versions).
configured=$(sed -n 's/^MH_WEB_DEPS:[A-Z]*=//p' "$out/CMakeCache.txt" 2>/dev/null || true)
if [ ! -f "$out/build.ninja" ] || [ "$(realpath -m "$configured")" != "$(realpath -m "$prefix")" ]; then
    emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMH_WEB_DEPS="$prefix" \
        -DMH_BUILD_TESTS=OFF -DMH_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
        -DCMAKE_CXX_FLAGS_RELEASE="-DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS="-O3" \
        -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 >/dev/null
fi
cmake --build "$out" -j "${MH_WEB_JOBS:-$(nproc)}" --target monsterhero monsterhero_node
site="$out/site"
mkdir -p "$site"
cp "$out/app/monsterhero.js" "$out/app/monsterhero.wasm" "$out/app/monsterhero.data" "$site/"
cp tools/web/index.html "$site/index.html"
cp tools/install/monsterhero.svg "$site/icon.svg"
echo "$site"
