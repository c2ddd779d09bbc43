#!/bin/sh
# One poster, the whole process: kovrel-convert --size 3840x2160 from a
# 3840 x 2160 16-bit gray PNG depth map (a dome on a slope, made here) and
# the sample pattern to a PNG, side by side with the streamed yardstick
# (streamed_poster.c) in one hyperfine run; then both files' sizes, whether
# their pixels agree, and each process's peak resident memory (a 16384 x
# 4096 poster too, beside its raster). With OLD_BUILD_DIR, another build's
# converter (say of main) runs beside them.
#   bench/poster_bench.sh [BUILD_DIR] [RUNS] [OLD_BUILD_DIR]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-30}
old=${3:+$(cd "$3" && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/samples/vzor.bmp" "$work/"
cd "$work"
python3 "$root/bench/dome_map.py" map16.png 3840 2160 huge16.png 4096 4096
kovrel="$build/tools/kovrel-convert --size 3840x2160 map16.png vzor.bmp kovrel.png"
yardstick="$build/bench/kovrel-streamed-poster map16.png vzor.bmp yardstick.png"
set -- -n kovrel-convert "$kovrel" -n yardstick "$yardstick"
if [ -n "$old" ]; then
    set -- "$@" -n old-kovrel-convert "$old/tools/kovrel-convert --size 3840x2160 map16.png vzor.bmp old.png"
fi
hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/times.json" \
    --prepare "rm -f $work/kovrel.png $work/yardstick.png $work/old.png" "$@"
$kovrel
$yardstick
peak() {  # peak resident set of a command, in KiB
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1
}
kovrel_peak=$(peak $kovrel)
yardstick_peak=$(peak $yardstick)
huge_peak=$(peak "$build/tools/kovrel-convert" --size 16384x4096 huge16.png vzor.bmp huge.png)
old_peaks=""
if [ -n "$old" ]; then
    "$old/tools/kovrel-convert" --size 3840x2160 map16.png vzor.bmp old.png
    old_peaks="$(peak "$old/tools/kovrel-convert" --size 3840x2160 map16.png vzor.bmp old.png) \
$(peak "$old/tools/kovrel-convert" --size 16384x4096 huge16.png vzor.bmp old-huge.png)"
fi
python3 - "$work" "$kovrel_peak" "$yardstick_peak" "$huge_peak" $old_peaks <<'PY'
import json, os, struct, sys, zlib
work = sys.argv[1]
results = {r["command"]: r["median"] for r in json.load(open(work + "/times.json"))["results"]}
ours, floor = results["kovrel-convert"], results["yardstick"]
print(f"median kovrel-convert {ours * 1e3:.1f} ms, yardstick {floor * 1e3:.1f} ms, ratio {ours / floor:.2f}")
def rows(name):
    data, at = open(os.path.join(work, name), "rb").read(), 8
    stream = b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IDAT":
            stream += data[at + 8:at + 8 + length]
        at += 12 + length
    return zlib.decompress(stream)
size = lambda name: os.path.getsize(os.path.join(work, name))
print(f"PNG kovrel-convert {size('kovrel.png')} bytes, yardstick {size('yardstick.png')}, "
      f"ratio {size('kovrel.png') / size('yardstick.png'):.3f}; pixels "
      + ("agree" if rows("kovrel.png") == rows("yardstick.png") else "DIFFER"))
raster = 16384 * 4096 * 4 / 1024
print(f"peak kovrel-convert {int(sys.argv[2]) / 1024:.1f} MiB, yardstick {int(sys.argv[3]) / 1024:.1f} MiB; "
      f"16384 x 4096: {int(sys.argv[4]) / 1024:.1f} MiB, {int(sys.argv[4]) / raster:.2f} x its raster")
if "old-kovrel-convert" in results:
    old = results["old-kovrel-convert"]
    print(f"old build: {old * 1e3:.1f} ms, ratio to yardstick {old / floor:.2f}; PNG {size('old.png')} bytes "
          f"({size('old.png') / size('yardstick.png'):.3f}); pixels "
          + ("agree" if rows("old.png") == rows("kovrel.png") else "DIFFER")
          + f"; peak {int(sys.argv[5]) / 1024:.1f} MiB, 16384 x 4096 {int(sys.argv[6]) / 1024:.1f} MiB "
          f"({int(sys.argv[6]) / raster:.2f} x)")
PY
