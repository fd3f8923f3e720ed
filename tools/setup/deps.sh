# Sourced by ./play and ./test: installs the Debian packages the build needs, only when missing.
MH_PACKAGES=(
    cmake ninja-build g++ pkg-config lld
    libbullet-dev librecast-dev libsdl2-dev libglm-dev libimgui-dev libsqlite3-dev
    nlohmann-json3-dev libstb-dev libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core libgl-dev libgles-dev libegl-dev libgl1-mesa-dri
    xvfb xauth clang-format libfmt-dev libfast-float-dev
)
# The browser build and its tests (tools/web/): installed by those scripts only.
MH_WEB_PACKAGES=(emscripten dpkg-dev tcl python3 chromium chromium-driver)

# mh_ensure_packages [extra package...]: the list above plus any given (clang-14 for the clang build).
mh_ensure_packages() {
    local missing=()
    local pkg
    for pkg in "${MH_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing Debian packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configure once; later runs only rebuild what changed.
mh_configure() {
    local preset="$1"
    if [ ! -f "build/$preset/build.ninja" ]; then
        cmake --preset "$preset" >/dev/null
    fi
}
