#!/usr/bin/env bash
# Kovrel's everyday commands, each installing what is missing first:
#   ./dev.sh run    build the program alone and start it in samples/
#   ./dev.sh studio build and start Kovrel Studio, with the samples unless
#                   other arguments are given
#   ./dev.sh convert
#                   build kovrel-convert alone into build/tools/, and run it
#                   with the arguments given, if any
#   ./dev.sh test   build without the tests, then build and run every test:
#                   plain (the Debian package's included), under
#                   AddressSanitizer and UndefinedBehaviorSanitizer, the
#                   converter's tests under ThreadSanitizer, and without the
#                   windows with the fuzz targets
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
jobs=${KOVREL_JOBS:-$(nproc)}  # KOVREL_JOBS: fewer, on a shared machine

build_packages=(cmake ninja-build g++ qt6-base-dev libxcb1-dev qt6-translations-l10n libgtest-dev libgmock-dev
    libbenchmark-dev librsvg2-bin libspng-dev zlib1g-dev libisal-dev libdeflate-dev libgif-dev libwebp-dev
    libturbojpeg0-dev libtiff-dev qt6-tools-dev qt6-l10n-tools libavformat-dev libavcodec-dev libswscale-dev
    libavutil-dev pkgconf libharfbuzz-dev libfreetype-dev libfontconfig-dev libassimp-dev fonts-dejavu-core)
test_packages=(xvfb xauth x11-utils openbox wmctrl xdotool imagemagick python3 python3-pil clang-14 libclang-rt-14-dev
    llvm-14 hyperfine desktop-file-utils appstream mandoc dpkg-dev fakeroot file lintian at-spi2-core python3-pyatspi
    dbus-daemon ffmpeg)

install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

configure() {  # configure DIR [cmake options...]
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja "$@"
}

build() {  # build DIR [cmake options...]
    configure "$@"
    cmake --build "$1" -j "$jobs"
}

run_tests() {  # run_tests DIR [ctest options...]
    local dir=$1
    shift
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

case "${1:-}" in
run)
    install_missing "${build_packages[@]}"
    # The program alone: the tests and benchmarks are for ./dev.sh test.
    configure "$root/build"
    cmake --build "$root/build" -j "$jobs" --target kovrel
    cd "$root/samples"
    exec "$root/build/app/kovrel"
    ;;
studio)
    install_missing "${build_packages[@]}"
    configure "$root/build"
    cmake --build "$root/build" -j "$jobs" --target kovrel-studio
    cd "$root/samples"
    shift
    [ $# -gt 0 ] || set -- --pattern vzor.bmp torus.bmp
    exec "$root/build/studio/kovrel-studio" "$@"
    ;;
convert)
    install_missing "${build_packages[@]}"
    configure "$root/build"
    cmake --build "$root/build" -j "$jobs" --target kovrel-convert
    shift
    # Run where it was called from, so that its arguments' names hold.
    [ $# -eq 0 ] || exec "$root/build/tools/kovrel-convert" "$@"
    ;;
test)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    # The build without tests first, in the same folder: the one with them
    # then compiles only the tests, so it costs little more than configuring.
    build "$root/build" -DBUILD_TESTING=OFF
    build "$root/build" -DBUILD_TESTING=ON
    run_tests "$root/build"

    build "$root/build-sanitize" -DKOVREL_SANITIZE=ON
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        LSAN_OPTIONS=suppressions="$root/tests/lsan.supp" \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_tests "$root/build-sanitize" -LE package  # a package of sanitized programs is no product

    # The converter's threads: only its parts and tests, without the windows.
    cmake -S "$root" -B "$root/build-tsan" -G Ninja -DKOVREL_TSAN=ON -DKOVREL_BUILD_GUI=OFF -DKOVREL_BUILD_BENCH=OFF
    cmake --build "$root/build-tsan" -j "$jobs" --target kovrel-convert tools_tests convert_tests
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions="$root/tests/tsan.supp" \
        run_tests "$root/build-tsan" -L converter

    # Without the windows: every test that needs none, and the fuzz targets.
    if command -v clang++-14 >/dev/null; then
        build "$root/build-fuzz" -DCMAKE_CXX_COMPILER=clang++-14 -DKOVREL_FUZZ=ON -DKOVREL_BUILD_GUI=OFF
        run_tests "$root/build-fuzz"
    else
        build "$root/build-nogui" -DKOVREL_BUILD_GUI=OFF
        run_tests "$root/build-nogui"
    fi
    ;;
*)
    echo "usage: ./dev.sh run | studio [ARGUMENTS...] | convert [ARGUMENTS...] | test" >&2
    exit 2
    ;;
esac
