#!/bin/sh
# The whole kovrel-convert process at 1920 x 1080 with --depth beside
# --symmetric alone, and with --dot-colours beside plain random dots, side
# by side in one hyperfine run, into a BMP on every core the process may use.
#   bench/depth_and_dots_process_bench.sh [BUILD_DIR] [RUNS]
# Prints the medians and the ratios.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/samples/torus.bmp" "$work/"
cd "$work"
convert="$build/tools/kovrel-convert --size 1920x1080 --random-dot torus.bmp"
hyperfine -N --warmup 10 --runs "$runs" --export-json "$work/times.json" \
    --prepare "rm -f $work/out.bmp" \
    -n symmetric "$convert --symmetric out.bmp" \
    -n depth "$convert --symmetric --depth 0.333 out.bmp" \
    -n deep "$convert --symmetric --depth 0.9 out.bmp" \
    -n dots "$convert out.bmp" \
    -n colours "$convert --dot-colours 16 out.bmp" \
    -n symmetric-colours "$convert --symmetric --dot-colours 256 out.bmp"
python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
for name, base in (("depth", "symmetric"), ("deep", "symmetric"), ("colours", "dots"), ("symmetric-colours", "symmetric")):
    print(f"{name}: {results[name] * 1e3:.2f} ms, {base} {results[base] * 1e3:.2f} ms, ratio {results[name] / results[base]:.3f}")
PY
