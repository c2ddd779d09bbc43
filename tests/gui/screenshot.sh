#!/usr/bin/env bash
# Makes a screenshot with kovrel-screenshot (see screenshot_main.cpp) as a
# user sees the window: in their own pictures folder,
# /home/uzivatel/Obrázky/Kovrel, with the samples in it, under a virtual X
# server. That home lives on a /home of its own in a private mount namespace,
# so the machine's /home is left as it is.
#   tests/gui/screenshot.sh BUILD OUTPUT.png [info|question]
# docs/screenshot.png is made with no third argument. With "question" the
# screenshot is taken under a window manager (openbox), so that the box shows
# its title.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: tests/gui/screenshot.sh BUILD OUTPUT.png [info|question]" >&2
    exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
program=$(cd "$1" && pwd)/tests/gui/kovrel-screenshot
output=$(realpath -m "$2")
shift 2
case "$output" in /home/*)
    echo "screenshot.sh: OUTPUT must be outside /home, which the session replaces" >&2
    exit 2
    ;;
esac

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(--map-root-user)
export KOVREL_SAMPLES="$root/samples" KOVREL_SCREENSHOT="$program" KOVREL_OUTPUT="$output"
exec unshare "${as_root[@]}" --mount --propagation private bash -euo pipefail -c '
    mount -t tmpfs tmpfs /home
    export HOME=/home/uzivatel
    folder="$HOME/Obrázky/Kovrel"
    mkdir -p "$folder"
    cp "$KOVREL_SAMPLES/vzor.bmp" "$KOVREL_SAMPLES/torus.bmp" "$folder"
    cd "$folder"
    if [ "${1:-}" = question ]; then
        xvfb-run -a -s "-screen 0 1000x600x24" bash -c "openbox & sleep 1; \"\$0\" -platform xcb \"\$@\"" \
            "$KOVREL_SCREENSHOT" "$KOVREL_OUTPUT" "$@"
    else
        xvfb-run -a -s "-screen 0 1000x600x24" "$KOVREL_SCREENSHOT" -platform xcb "$KOVREL_OUTPUT" "$@"
    fi
' screenshot "$@"
