#!/bin/sh
# One whole kovrel-convert process on the samples, side by side with the
# least a program can do for the same work (reference_convert.c), and the
# same process writing the sample's PNG beside writing its BMP, measured
# with hyperfine in one run. Each run writes a new file: the outputs are
# removed before every one. A PNG depth map of the same samples, made here,
# runs beside the BMP one too. With OLD_BUILD_DIR, another build's converter
# (say of main) runs all three in the same run.
#   bench/process_bench.sh [BUILD_DIR] [RUNS] [OLD_BUILD_DIR]
# Prints the medians and the ratios.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-500}
old=${3:+$(cd "$3" && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/samples/torus.bmp" "$root/samples/vzor.bmp" "$work/"
cd "$work"
# The sample depth map as an 8-bit gray PNG: its rows from the top, each
# filtered with none.
python3 - <<'PY'
import struct, zlib
bmp = open("torus.bmp", "rb").read()
rows = [bmp[1078 + 640 * y:1078 + 640 * (y + 1)] for y in range(480)][::-1]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 640, 480, 8, 0, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(b"\0" + row for row in rows), 6)) + chunk(b"IEND", b"")
open("torus.png", "wb").write(png)
PY
set -- \
    -n kovrel-convert "$build/tools/kovrel-convert torus.bmp vzor.bmp kovrel.bmp" \
    -n reference "$build/bench/kovrel-reference-convert torus.bmp vzor.bmp reference.bmp" \
    -n kovrel-convert-png "$build/tools/kovrel-convert torus.bmp vzor.bmp kovrel.png" \
    -n kovrel-convert-png-depth "$build/tools/kovrel-convert torus.png vzor.bmp kovrel-png-depth.bmp"
if [ -n "$old" ]; then
    set -- "$@" \
        -n old-kovrel-convert "$old/tools/kovrel-convert torus.bmp vzor.bmp old.bmp" \
        -n old-kovrel-convert-png "$old/tools/kovrel-convert torus.bmp vzor.bmp old.png" \
        -n old-kovrel-convert-png-depth "$old/tools/kovrel-convert torus.png vzor.bmp old-png-depth.bmp"
fi
hyperfine -N --warmup 50 --runs "$runs" --export-json "$work/times.json" \
    --prepare "rm -f $work/kovrel.bmp $work/reference.bmp $work/kovrel.png $work/kovrel-png-depth.bmp $work/old.bmp $work/old.png $work/old-png-depth.bmp" "$@"
python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
ours, floor, png = results["kovrel-convert"], results["reference"], results["kovrel-convert-png"]
print(f"median kovrel-convert {ours * 1e3:.3f} ms, reference {floor * 1e3:.3f} ms, ratio {ours / floor:.2f}")
print(f"median kovrel-convert PNG {png * 1e3:.3f} ms, BMP {ours * 1e3:.3f} ms, ratio {png / ours:.2f}")
png_depth = results["kovrel-convert-png-depth"]
print(f"median kovrel-convert from a PNG depth map {png_depth * 1e3:.3f} ms, "
      f"{(png_depth - ours) * 1e3:.3f} ms more than from the BMP one")
if "old-kovrel-convert" in results:
    old, old_png = results["old-kovrel-convert"], results["old-kovrel-convert-png"]
    old_png_depth = results["old-kovrel-convert-png-depth"]
    print(f"old build: BMP {old * 1e3:.3f} ms (ratio to reference {old / floor:.2f}), "
          f"PNG {old_png * 1e3:.3f} ms, ratio {old_png / old:.2f}, "
          f"from a PNG depth map {old_png_depth * 1e3:.3f} ms ({(old_png_depth - old) * 1e3:.3f} ms more)")
PY
