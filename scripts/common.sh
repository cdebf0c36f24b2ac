# Shared by scripts/play and scripts/test: package installation and the build.
# shellcheck shell=bash

HOLLOWBRAKE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What the game needs to build and run.
BUILD_PACKAGES=(build-essential cmake pkg-config
    libglfw3-dev libglew-dev libbullet-dev libsdl2-dev libglm-dev
    libsquish-dev libfreetype-dev fonts-dejavu-core libfluidsynth-dev timgm6mb-soundfont
    libgl1-mesa-dri libglx-mesa0)
# What the tests need on top: a virtual display, input and screenshots, test frameworks.
TEST_PACKAGES=(xvfb xauth xdotool imagemagick libgtest-dev libbenchmark-dev)

# Installs the listed Debian packages that are missing. As root it uses apt-get;
# otherwise it prints the one command needed and fails.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
    echo "Installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q </dev/null || return 1
    apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null || return 1
}

# Configures and builds into build/ (Release by default).
build_project() {
    cmake -S "$HOLLOWBRAKE_ROOT" -B "$HOLLOWBRAKE_ROOT/build" "$@" || return 1
    cmake --build "$HOLLOWBRAKE_ROOT/build" -j"$(nproc)" || return 1
}
