#!/usr/bin/env bash
# Starts Kovrel Studio in a real X session (a virtual X server with a session
# bus and the accessibility bus) with the samples open, and has
# accessibility_probe.py work it through AT-SPI.
#   accessibility_session.sh PROGRAM SAMPLES_FOLDER
# Exits 77 (skipped) when a tool the session needs is not installed.
set -euo pipefail
program=$1
samples=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for tool in xvfb-run dbus-run-session xdotool /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "python3-pyatspi is not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" HOME="$work"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Random dots, a custom size and the symmetric rendering, given as the
# converter's options, so that the seed, width, height, oversampling and
# pixels per inch are enabled too; two maps, so that the frame slider is.
export KOVREL_STUDIO_PROGRAM="$program" KOVREL_STUDIO_SAMPLES="$samples" KOVREL_STUDIO_PROBE="$here/accessibility_probe.py"
exec xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- bash -euo pipefail -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    sleep 1
    cd "$KOVREL_STUDIO_SAMPLES"
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 LANG=C.UTF-8 \
        "$KOVREL_STUDIO_PROGRAM" -platform xcb --random-dot --size=1000x700 --symmetric torus.bmp torus.bmp &
    studio=$!
    status=0
    /usr/bin/python3 "$KOVREL_STUDIO_PROBE" kovrel-studio || status=$?
    kill "$studio" "$launcher" 2>/dev/null || true
    wait "$studio" 2>/dev/null || true
    exit $status
'
