#!/bin/sh
# The classic window's start, from exec until its window is mapped, side by
# side with the least Qt 6 window (least_window.cpp), measured with
# hyperfine in one run under a virtual X server (xvfb-run), the xcb platform
# as on a desktop. A generic plugin (end_on_map.cpp) ends each program at
# its first exposed window. With OLD_BUILD_DIR, another build's kovrel (say
# of main) runs in the same run.
#   bench/window_start_bench.sh [BUILD_DIR] [RUNS] [OLD_BUILD_DIR]
# Prints the medians and the ratios.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-200}
old=${3:+$(cd "$3" && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/samples/vzor.bmp" "$work/"  # the pattern the window loads at start
cd "$work"
set -- -n least-window "$build/bench/kovrel-least-window" -n kovrel "$build/app/kovrel"
if [ -n "$old" ]; then
    set -- "$@" -n old-kovrel "$old/app/kovrel"
fi
# No icon theme holds the program's icon here: the built-in one is used, as
# before the program is installed.
export QT_QPA_PLATFORM=xcb QT_PLUGIN_PATH="$build/bench/plugins" QT_QPA_GENERIC_PLUGINS=kovrelendonmap
xvfb-run -a -s "-screen 0 1280x1024x24" \
    hyperfine -N --warmup 20 --runs "$runs" --export-json "$work/times.json" "$@"
python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
least, ours = results["least-window"], results["kovrel"]
print(f"median kovrel {ours * 1e3:.2f} ms, least Qt window {least * 1e3:.2f} ms, ratio {ours / least:.2f}")
if "old-kovrel" in results:
    old = results["old-kovrel"]
    print(f"old build: kovrel {old * 1e3:.2f} ms, ratio {old / least:.2f}")
PY
