#!/usr/bin/env bash
# Builds the web build's libraries (SDL2, Bullet, Recast/Detour, SQLite, Dear ImGui, stb) from
# Debian's own sources with Debian's emscripten, once, into build/web-deps/<key>/ (lib/ and
# include/). The key is made of the source versions, the emscripten version and this script, so a
# rebuild happens only when one of them changes (bump k_recipe when the steps below change). Nothing comes from anywhere but Debian's mirror:
# the sources through a deb-src entry for the mirror apt already uses, never emscripten's ports.
# Prints the prefix folder on its last line.
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
source tools/setup/deps.sh
mh_ensure_packages "${MH_WEB_PACKAGES[@]}" >&2

# emcc 3.1.6 as packaged needs Debian's node modules (acorn) on the path.
export NODE_PATH=/usr/share/nodejs
readonly SOURCES=(libsdl2 bullet recastnavigation sqlite3 imgui libstb)
readonly k_recipe=1

# A deb-src entry for the same mirror and suite as the binary packages, once.
ensure_deb_src() {
    if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package: libsdl2'; then return 0; fi
    local uri
    uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    if [ -z "$uri" ]; then
        uri=$(awk '$1 == "deb" {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
    fi
    [ -n "$uri" ] || { echo "error: no Debian mirror found in apt's sources" >&2; exit 2; }
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
    printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$uri" | "${sudo[@]}" tee /etc/apt/sources.list.d/monsterhero-src.sources >/dev/null
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
}
ensure_deb_src

versions=""
for src in "${SOURCES[@]}"; do
    v=$(apt-cache showsrc "$src" | awk '/^Version:/ {print $2}' | sort -V | tail -1)
    versions+="$src=$v;"
done
emver=$(cat /usr/share/emscripten/emscripten-version.txt 2>/dev/null || emcc --version | head -1)
key=$(printf '%s|%s|recipe %s' "$versions" "$emver" "$k_recipe" | sha256sum | cut -c1-16)
base="$root/build/web-deps"
prefix="$base/$key"
if [ -f "$prefix/.done" ]; then
    echo "$prefix"
    exit 0
fi
echo "Building the web libraries from Debian's sources into $prefix (once)" >&2
jobs=${MH_WEB_JOBS:-$(nproc)}
work="$base/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/lib" "$prefix/include"
cd "$work"
for src in "${SOURCES[@]}"; do
    apt-get source --download-only -q "$src" >&2
done
for dsc in *.dsc; do
    dpkg-source -x "$dsc" >&2
done
srcdir() { find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -1; }

cm() { # cmake configure + build + install of one library
    local dir="$1"; shift
    emcmake cmake -S "$dir" -B "$dir/_web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >&2
    cmake --build "$dir/_web" -j "$jobs" >&2
    cmake --install "$dir/_web" >&2
}

cm "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DSDL_PTHREADS=OFF
cm "$(srcdir bullet)" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF \
    -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
cm "$(srcdir recastnavigation)" -DBUILD_SHARED_LIBS=OFF -DRECASTNAVIGATION_DEMO=OFF \
    -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF

# SQLite: Debian's tarball is the full tree; its amalgamation is generated with the host
# compiler (and tcl), then compiled with emcc for a single-threaded program.
sq=$(srcdir sqlite3)
mkdir -p "$sq/_host"
(cd "$sq/_host" && ../configure >/dev/null && make -j "$jobs" sqlite3.c sqlite3.h >&2)
emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_SYNCHRONOUS=2 \
    -c "$sq/_host/sqlite3.c" -o "$sq/_host/sqlite3.o"
emar rcs "$prefix/lib/libsqlite3.a" "$sq/_host/sqlite3.o"
cp "$sq/_host/sqlite3.h" "$prefix/include/"

# Dear ImGui: the core sources the game uses, as one library; headers under imgui/ as Debian has.
im=$(srcdir imgui)
mkdir -p "$prefix/include/imgui" "$im/_web"
cp "$im"/imgui.h "$im"/imconfig.h "$im"/imgui_internal.h "$im"/imstb_*.h "$prefix/include/imgui/"
for f in imgui imgui_draw imgui_tables imgui_widgets imgui_demo; do
    em++ -O2 -std=c++17 -I"$im" -c "$im/$f.cpp" -o "$im/_web/$f.o"
done
emar rcs "$prefix/lib/libimgui.a" "$im"/_web/*.o

# stb: header-only, under stb/ as Debian installs it.
stb=$(srcdir libstb)
mkdir -p "$prefix/include/stb"
cp "$stb"/*.h "$prefix/include/stb/"

# Header-only libraries from the host's Debian packages, apart from the host's other headers,
# and the GL declarations the renderer includes (emscripten has the ES ones only).
for d in nlohmann glm fmt fast_float; do
    cp -r "/usr/include/$d" "$prefix/include/"
done
mkdir -p "$prefix/include/GL"
cp /usr/include/GL/glcorearb.h "$prefix/include/GL/"
cd "$root"
rm -rf "$work"
touch "$prefix/.done"
echo "$prefix"
