# Shared by scripts/play and scripts/test: package installation and the build.
# shellcheck shell=bash

HOLLOWBRAKE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What the game needs to build and run.
BUILD_PACKAGES=(build-essential cmake pkg-config
    libglfw3-dev libglew-dev libbullet-dev libsdl2-dev libglm-dev
    libsquish-dev libmeshoptimizer-dev libfreetype-dev fonts-dejavu-core libfluidsynth-dev timgm6mb-soundfont
    libgl1-mesa-dri libglx-mesa0)
# What the tests need on top: a virtual display, input and screenshots, test
# frameworks, clang with libFuzzer for the fuzzers, Python for the
# include-layer check, dpkg-shlibdeps and file for the Debian package, the
# checkers the package test runs (lintian; man-db, which renders the manual
# page with groff; appstream; desktop-file-utils), tesseract to read the
# race's display from screenshots as a player would, and a window manager
# (openbox) and xprop to minimise the game's window.
TEST_PACKAGES=(xvfb xauth xdotool imagemagick libgtest-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev python3 dpkg-dev file ccache
    lintian man-db appstream desktop-file-utils tesseract-ocr openbox x11-utils)

# ccache (when installed) keys its objects on paths relative to the checkout,
# so a fresh clone or build folder reuses what an earlier build compiled; the
# shared precompiled headers of the tests need the time-stamp sloppinesses.
# Depend mode takes the included files from the compiler's dependency file
# instead of running the preprocessor again, so a miss costs no more than a
# plain compile.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$HOLLOWBRAKE_ROOT}"
export CCACHE_DEPEND="${CCACHE_DEPEND:-true}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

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

# Configures and builds into build/ (Release by default):
#   build_project [configure options...] [-- targets...]
# Without targets it builds everything.
build_project() {
    local configure=() targets=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do configure+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake -S "$HOLLOWBRAKE_ROOT" -B "$HOLLOWBRAKE_ROOT/build" "${configure[@]}" || return 1
    cmake --build "$HOLLOWBRAKE_ROOT/build" -j"$(nproc)" "${targets[@]}" || return 1
}

# Fuzzes each reader for FUZZ_SECONDS (20 by default), starting from its
# committed seed corpus (copied, so the tree stays as it is). A finding is
# kept in build-fuzz/findings/ and fails the run.
run_fuzzers() {
    if ! command -v clang++-14 >/dev/null; then
        echo "clang++-14 not found: fuzzing skipped"
        return 0
    fi
    local fuzz_dir="$HOLLOWBRAKE_ROOT/build-fuzz"
    local corpus_dir="$HOLLOWBRAKE_ROOT/tests/fuzz/corpus"
    cmake -S "$HOLLOWBRAKE_ROOT/tests/fuzz" -B "$fuzz_dir" -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null || return 1
    cmake --build "$fuzz_dir" -j"$(nproc)" || return 1
    mkdir -p "$fuzz_dir/findings"
    local failed=0 name work
    for name in obj bmp dds args; do
        work="$(mktemp -d)"
        local dictionary=()
        [ "$name" = obj ] && dictionary=(-dict="$HOLLOWBRAKE_ROOT/tests/fuzz/obj.dict")
        echo "Fuzzing $name for ${FUZZ_SECONDS:-20} s"
        if ! "$fuzz_dir/fuzz_$name" -max_total_time="${FUZZ_SECONDS:-20}" -close_fd_mask=3 -print_final_stats=1 \
                -artifact_prefix="$fuzz_dir/findings/$name-" "${dictionary[@]}" "$work" "$corpus_dir/$name" \
                </dev/null 2>"$fuzz_dir/$name.log"; then
            echo "Fuzzer $name found a fault:" >&2
            tail -n 60 "$fuzz_dir/$name.log" >&2
            failed=1
        else
            grep -E "^#[0-9]+ +DONE|stat::number_of_executed_units" "$fuzz_dir/$name.log" || true
        fi
        rm -rf "$work"
    done
    return $failed
}

# Builds the unit and OpenGL tests with AddressSanitizer and UBSan into
# build-sanitize/ and runs them; any report fails the test that caused it.
# Leaks inside libraries that are not ours are suppressed by
# tests/sanitizers/lsan.supp, which names each library and why. Left out:
# the frame allocation test, which replaces the global operator new to count
# allocations (the sanitizer's allocator must own it here), and the whole
# driven races, minutes of racing that the sanitizers make several times
# slower; their frames are the ones the other OpenGL tests draw here.
# Each test program is one ctest test, so these are left out by GoogleTest's
# filter (read from GTEST_FILTER) rather than by ctest test name.
# intercept_tls_get_addr=0: GCC 12's runtime takes a dynamic TLS block that
# happens to start 16 bytes into a page (the software GL driver's threads
# have such blocks) for an old glibc layout and reads a bogus range from it,
# so the leak check's tracer now and then crashed at exit ("Tracer caught
# signal 11") after every test had passed.
run_sanitized_tests() {
    local sanitize_dir="$HOLLOWBRAKE_ROOT/build-sanitize"
    cmake -S "$HOLLOWBRAKE_ROOT" -B "$sanitize_dir" -DHOLLOWBRAKE_SANITIZE=ON -DHOLLOWBRAKE_TESTS=ON \
        -DHOLLOWBRAKE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
    # Only what the run below needs: not the game, its tools or the end-to-end tests.
    cmake --build "$sanitize_dir" -j"$(nproc)" --target unit_tests gl_tests || return 1
    (
        cd "$sanitize_dir" &&
        ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0" \
        LSAN_OPTIONS="suppressions=$HOLLOWBRAKE_ROOT/tests/sanitizers/lsan.supp:print_suppressions=0" \
        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        GTEST_FILTER="-*FrameAllocations*:*DrivenRace*:*RaceCourse*" \
        xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
            ctest --output-on-failure --timeout 600 -j"$(nproc)" -L "unit|gl" </dev/null
    )
}
