#!/bin/sh
# Animations against the PNG batch of the same depth maps, whole
# kovrel-convert processes side by side in one run: a GIF and a
# lossless WebP of FRAMES moving-dome maps (640 x 480, and fitted to
# 1920 x 1080), each at -j 1 and -j 4, beside the batch writing the same
# frames as PNG files; with OLD_BUILD_DIR, another build's converter (say
# of main) runs the same commands. Beside them the peers: gifsicle merging
# the frames made as GIFs, img2webp making a lossless WebP of the PNGs.
# The commands take turns, RUNS rounds, and their medians are compared.
# Then the peak memory (maximum resident set) of an animation of FRAMES
# and of 10 x FRAMES frames of the same kind: the dome going there and back
# five times, and frames that differ everywhere from the one before (the
# first and the last map by turns).
#   bench/animation_bench.sh [BUILD_DIR] [OLD_BUILD_DIR] [FRAMES] [RUNS]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
old=${2:+$(cd "$2" && pwd)}
frames=${3:-200}
runs=${4:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The maps: a dome of radius 120 moving across a far plane, as 8-bit gray
# BMP files.
python3 - "$frames" <<'PY'
import struct, sys
count = int(sys.argv[1])
w, h, r = 640, 480, 120
palette = b"".join(bytes([i, i, i, 0]) for i in range(256))
dome = [bytes(max(0, min(255, int(230 * (1 - ((x - r) ** 2 + (y - r) ** 2) / r ** 2)))) if (x - r) ** 2 + (y - r) ** 2 < r * r else 0
              for x in range(2 * r)) for y in range(2 * r)]
for i in range(count):
    cx = r + (w - 2 * r) * i // max(1, count - 1)
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray(w)
        dy = y - (h // 2 - r)
        if 0 <= dy < 2 * r:
            row[cx - r:cx + r] = dome[dy]
        rows.append(bytes(row))
    data = b"".join(rows)
    header = b"BM" + struct.pack("<IHHI", 1078 + len(data), 0, 0, 1078)
    header += struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(data), 2835, 2835, 256, 256)
    open(f"map{i:05d}.bmp", "wb").write(header + palette + data)
PY
cp "$root/samples/vzor.bmp" .
maps=$(ls map*.bmp | tr '\n' ' ')
back=$(ls map*.bmp | sort -r | tr '\n' ' ')
first=$(ls map*.bmp | head -n 1)
last=$(ls map*.bmp | tail -n 1)
long=""
for i in 1 2 3 4 5; do long="$long $maps $back"; done
turns=""
i=0
while [ $i -lt "$frames" ]; do
    name=$(printf 'turn%05d.bmp' $i)
    if [ $((i % 2)) -eq 0 ]; then cp "$first" "$name"; else cp "$last" "$name"; fi
    turns="$turns $name"
    i=$((i + 1))
done
long_turns=""
for i in 1 2 3 4 5 6 7 8 9 10; do long_turns="$long_turns $turns"; done
mkdir png gifs
# The peers' input: the frames as PNG files, and as GIF files of the same
# palette, made by the converter.
"$build/tools/kovrel-convert" -q --format png -p vzor.bmp -o png $maps
for map in $maps; do "$build/tools/kovrel-convert" -q --animate "gifs/${map%.bmp}.gif" -p vzor.bmp "$map"; done
set --
for program in new ${old:+old}; do
    if [ "$program" = new ]; then convert=$build/tools/kovrel-convert; else convert=$old/tools/kovrel-convert; fi
    for size in "" "--size 1920x1080"; do
        label=$program${size:+-hd}
        for jobs in 1 4; do
            set -- "$@" \
                -n "$label-gif-j$jobs" "$convert -q -j $jobs $size --animate out-$label.gif -p vzor.bmp $maps" \
                -n "$label-webp-j$jobs" "$convert -q -j $jobs $size --animate out-$label.webp -p vzor.bmp $maps" \
                -n "$label-png-j$jobs" "$convert -q -j $jobs $size --format png -p vzor.bmp -o batch-$label $maps"
        done
    done
    # Frames that differ everywhere from the one before.
    for jobs in 1 4; do
        set -- "$@" \
            -n "$program-turns-gif-j$jobs" "$convert -q -j $jobs --animate out-$program.gif -p vzor.bmp $turns" \
            -n "$program-turns-webp-j$jobs" "$convert -q -j $jobs --animate out-$program.webp -p vzor.bmp $turns" \
            -n "$program-turns-png-j$jobs" "$convert -q -j $jobs --format png -p vzor.bmp -o turns-$program $turns"
    done
done
set -- "$@" \
    -n gifsicle "gifsicle --no-warnings --delay 4 --loopcount=forever -o peer.gif $(ls gifs/*.gif | tr '\n' ' ')" \
    -n img2webp "img2webp -loop 0 -lossless -m 0 -q 0 -d 40 -o peer.webp $(ls png/*.png | tr '\n' ' ')"
# The commands take turns round by round, so that the load of a shared
# machine falls on all of them alike; the median of each is kept.
python3 - "$runs" "$@" <<'PY'
import shlex, statistics, subprocess, sys, time
runs = int(sys.argv[1])
named = sys.argv[2:]
commands = [(named[i + 1], shlex.split(named[i + 2])) for i in range(0, len(named), 3)]
times = {name: [] for name, _ in commands}
for round in range(runs + 1):  # the first round warms up
    for name, command in commands:
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if round > 0:
            times[name].append(time.perf_counter() - start)
t = {name: statistics.median(values) for name, values in times.items()}
for name in sorted(t):
    print(f"{name:20} {t[name] * 1e3:9.1f} ms")
for program in [p for p in ("new", "old") if f"{p}-gif-j1" in t]:
    for size in ("", "-hd", "-turns"):
        for jobs in (1, 4):
            png = t[f"{program}{size}-png-j{jobs}"]
            print(f"{program}{size} -j {jobs}: GIF {t[f'{program}{size}-gif-j{jobs}'] / png:.2f} x, "
                  f"WebP {t[f'{program}{size}-webp-j{jobs}'] / png:.2f} x the PNG batch")
if "old-gif-j1" in t:
    for kind in ("gif", "webp", "png"):
        for size in ("", "-hd", "-turns"):
            for jobs in (1, 4):
                print(f"{kind}{size} -j {jobs}: new / old {t[f'new{size}-{kind}-j{jobs}'] / t[f'old{size}-{kind}-j{jobs}']:.2f}")
print(f"gifsicle / new GIF -j 1: {t['gifsicle'] / t['new-gif-j1']:.2f}; "
      f"img2webp / new WebP -j 1: {t['img2webp'] / t['new-webp-j1']:.2f}, -j 4: {t['img2webp'] / t['new-webp-j4']:.2f}")
PY
# Peak memory: FRAMES frames against ten times as many.
peak() {
    python3 -c 'import resource, subprocess, sys
subprocess.run(sys.argv[1:], check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$@"
}
for program in new ${old:+old}; do
    if [ "$program" = new ]; then convert=$build/tools/kovrel-convert; else convert=$old/tools/kovrel-convert; fi
    for kind in gif webp; do
        for jobs in 1 4; do
            short=$(peak "$convert" -q -j $jobs --animate "short.$kind" -p vzor.bmp $maps)
            longer=$(peak "$convert" -q -j $jobs --animate "long.$kind" -p vzor.bmp $long)
            short_turns=$(peak "$convert" -q -j $jobs --animate "short.$kind" -p vzor.bmp $turns)
            longer_turns=$(peak "$convert" -q -j $jobs --animate "long.$kind" -p vzor.bmp $long_turns)
            echo "$program $kind -j $jobs peak: dome $frames frames $short KiB, $((frames * 10)) frames $longer KiB," \
                "ratio $(python3 -c "print(f'{$longer / $short:.2f}')"); by turns $short_turns KiB," \
                "$longer_turns KiB, ratio $(python3 -c "print(f'{$longer_turns / $short_turns:.2f}')")"
        done
    done
done
