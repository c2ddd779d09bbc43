#!/bin/sh
# The classic window's start, from exec until its window is mapped, side by
# side with the least Qt 6 window (least_window.cpp), under a virtual X
# server (xvfb-run), the xcb platform as on a desktop. A generic plugin
# (end_on_map.cpp) ends each program at its first exposed window. The
# programs take turns, round by round, each round in the other order, so
# that a busy moment of a shared machine falls on both alike. With
# OLD_BUILD_DIR, another build's kovrel (say of main) takes its turns too.
#   bench/window_start_bench.sh [BUILD_DIR] [ROUNDS] [OLD_BUILD_DIR]
# Prints each program's median time from start to map and median processor
# time (user and system), and their ratios to the least window's.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-200}
old=${3:+$(cd "$3" && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/samples/vzor.bmp" "$work/"  # the pattern the window loads at start
cd "$work"
set -- least-window="$build/bench/kovrel-least-window" kovrel="$build/app/kovrel"
if [ -n "$old" ]; then
    set -- "$@" old-kovrel="$old/app/kovrel"
fi
# No icon theme holds the program's icon here: the built-in one is used, as
# before the program is installed.
export QT_QPA_PLATFORM=xcb QT_PLUGIN_PATH="$build/bench/plugins" QT_QPA_GENERIC_PLUGINS=kovrelendonmap
cat >"$work/rounds.py" <<'PY'
import os, statistics, sys, time

rounds = int(sys.argv[1])
programs = [argument.split("=", 1) for argument in sys.argv[2:]]

def run(path):
    started = time.perf_counter()
    child = os.fork()
    if child == 0:
        quiet = os.open(os.devnull, os.O_WRONLY)
        os.dup2(quiet, 1)
        os.dup2(quiet, 2)
        os.execv(path, [path])
    _, status, usage = os.wait4(child, 0)
    if status != 0:
        sys.exit(f"{path} ended with status {status}")
    return time.perf_counter() - started, usage.ru_utime + usage.ru_stime

for name, path in programs * 5:  # warm the caches
    run(path)
elapsed = {name: [] for name, _ in programs}
processor = {name: [] for name, _ in programs}
for round in range(rounds):
    for name, path in programs if round % 2 == 0 else programs[::-1]:
        wall, cpu = run(path)
        elapsed[name].append(wall)
        processor[name].append(cpu)
least_wall = statistics.median(elapsed["least-window"])
least_cpu = statistics.median(processor["least-window"])
print(f"{rounds} rounds, medians:")
for name, _ in programs:
    wall = statistics.median(elapsed[name])
    cpu = statistics.median(processor[name])
    print(f"{name:13} start to map {wall * 1e3:6.2f} ms ({wall / least_wall:.3f} x), "
          f"processor {cpu * 1e3:6.2f} ms ({cpu / least_cpu:.3f} x)")
PY
xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$work/rounds.py" "$rounds" "$@"
