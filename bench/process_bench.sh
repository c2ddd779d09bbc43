#!/bin/sh
# One whole kovrel-convert process on the samples, side by side with the
# least a program can do for the same work (reference_convert.c), measured
# with hyperfine in one run. Each run writes a new file: the output is
# removed before every one.
#   bench/process_bench.sh [BUILD_DIR] [RUNS]
# Prints both medians and their ratio.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-500}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/samples/torus.bmp" "$root/samples/vzor.bmp" "$work/"
cd "$work"
hyperfine -N --warmup 50 --runs "$runs" --export-json "$work/times.json" \
    --prepare "rm -f $work/kovrel.bmp $work/reference.bmp" \
    -n kovrel-convert "$build/tools/kovrel-convert torus.bmp vzor.bmp kovrel.bmp" \
    -n reference "$build/bench/kovrel-reference-convert torus.bmp vzor.bmp reference.bmp"
python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
ours, floor = results["kovrel-convert"], results["reference"]
print(f"median kovrel-convert {ours * 1e3:.3f} ms, reference {floor * 1e3:.3f} ms, ratio {ours / floor:.2f}")
PY
