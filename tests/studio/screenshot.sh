#!/usr/bin/env bash
# Makes the README's screenshot of Kovrel Studio with kovrel-studio-screenshot
# (see screenshot_main.cpp) under a virtual X server of 1280 x 800, in a
# folder of its own with the samples and settings that start empty.
#   tests/studio/screenshot.sh BUILD OUTPUT.png
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: tests/studio/screenshot.sh BUILD OUTPUT.png" >&2
    exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
program=$(cd "$1" && pwd)/tests/studio/kovrel-studio-screenshot
output=$(realpath -m "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/samples/vzor.bmp" "$root/samples/torus.bmp" "$work"
cd "$work"
XDG_CONFIG_HOME="$work/config" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    xvfb-run -a -s "-screen 0 1280x800x24" "$program" -platform xcb "$output"
