#!/bin/sh
# One whole kovrel-convert process on the samples, side by side with the
# least a program can do for the same work (reference_convert.c), and the
# same process writing the sample's PNG beside writing its BMP, measured
# with hyperfine in one run. Each run writes a new file: the outputs are
# removed before every one. With OLD_BUILD_DIR, another build's converter
# (say of main) runs both formats in the same run too.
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
set -- \
    -n kovrel-convert "$build/tools/kovrel-convert torus.bmp vzor.bmp kovrel.bmp" \
    -n reference "$build/bench/kovrel-reference-convert torus.bmp vzor.bmp reference.bmp" \
    -n kovrel-convert-png "$build/tools/kovrel-convert torus.bmp vzor.bmp kovrel.png"
if [ -n "$old" ]; then
    set -- "$@" \
        -n old-kovrel-convert "$old/tools/kovrel-convert torus.bmp vzor.bmp old.bmp" \
        -n old-kovrel-convert-png "$old/tools/kovrel-convert torus.bmp vzor.bmp old.png"
fi
hyperfine -N --warmup 50 --runs "$runs" --export-json "$work/times.json" \
    --prepare "rm -f $work/kovrel.bmp $work/reference.bmp $work/kovrel.png $work/old.bmp $work/old.png" "$@"
python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
ours, floor, png = results["kovrel-convert"], results["reference"], results["kovrel-convert-png"]
print(f"median kovrel-convert {ours * 1e3:.3f} ms, reference {floor * 1e3:.3f} ms, ratio {ours / floor:.2f}")
print(f"median kovrel-convert PNG {png * 1e3:.3f} ms, BMP {ours * 1e3:.3f} ms, ratio {png / ours:.2f}")
if "old-kovrel-convert" in results:
    old, old_png = results["old-kovrel-convert"], results["old-kovrel-convert-png"]
    print(f"old build: BMP {old * 1e3:.3f} ms (ratio to reference {old / floor:.2f}), "
          f"PNG {old_png * 1e3:.3f} ms, ratio {old_png / old:.2f}")
PY
