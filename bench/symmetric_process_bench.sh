#!/bin/sh
# The whole kovrel-convert process at 1920 x 1080 with --symmetric beside
# the same without it, side by side in one hyperfine run, into a PNG and
# into a BMP, on every core the process may use (as a single picture's
# rows are drawn) and on one (-j 1).
#   bench/symmetric_process_bench.sh [BUILD_DIR] [RUNS]
# Prints the medians and the ratios.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/samples/torus.bmp" "$root/samples/vzor.bmp" "$work/"
cd "$work"
convert="$build/tools/kovrel-convert --size 1920x1080 torus.bmp vzor.bmp"
hyperfine -N --warmup 10 --runs "$runs" --export-json "$work/times.json" \
    --prepare "rm -f $work/out.png $work/out.bmp" \
    -n symmetric-png "$convert --symmetric out.png" \
    -n classic-png "$convert out.png" \
    -n symmetric-bmp "$convert --symmetric out.bmp" \
    -n classic-bmp "$convert out.bmp" \
    -n symmetric-bmp-j1 "$convert --symmetric -j 1 out.bmp" \
    -n classic-bmp-j1 "$convert -j 1 out.bmp"
python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
for kind in ("png", "bmp", "bmp-j1"):
    symmetric, classic = results["symmetric-" + kind], results["classic-" + kind]
    print(f"{kind}: --symmetric {symmetric * 1e3:.2f} ms, without {classic * 1e3:.2f} ms, ratio {symmetric / classic:.2f}")
PY
