#!/bin/sh
# A 3840 x 2160 --symmetric poster to a BMP from a 16-bit gray PNG map of
# its size (a dome on a slope, made here), the whole process on one core
# (-j 1) and on eight (-j 8), side by side in one hyperfine run; with
# OLD_BUILD_DIR, another build's converter (say of main) runs beside it the
# same ways. Prints the medians, each build's -j 8 over its -j 1, and this
# build over the other; then, for a table of settings, whether the two
# builds' pictures are the same byte for byte.
#   bench/poster_threads_bench.sh [BUILD_DIR] [RUNS] [OLD_BUILD_DIR]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-30}
old=${3:+$(cd "$3" && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/samples/vzor.bmp" "$work/"
cd "$work"
python3 "$root/bench/dome_map.py" map16.png 3840 2160 small16.png 1000 700
set -- -n new-j1 "$build/tools/kovrel-convert --symmetric --size 3840x2160 -j 1 map16.png vzor.bmp new-j1.bmp" \
    -n new-j8 "$build/tools/kovrel-convert --symmetric --size 3840x2160 -j 8 map16.png vzor.bmp new-j8.bmp"
if [ -n "$old" ]; then
    set -- "$@" -n old-j1 "$old/tools/kovrel-convert --symmetric --size 3840x2160 -j 1 map16.png vzor.bmp old-j1.bmp" \
        -n old-j8 "$old/tools/kovrel-convert --symmetric --size 3840x2160 -j 8 map16.png vzor.bmp old-j8.bmp"
fi
hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/times.json" \
    --prepare "rm -f $work/new-j1.bmp $work/new-j8.bmp $work/old-j1.bmp $work/old-j8.bmp" "$@"
python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
for build in ("new", "old"):
    if build + "-j1" in results:
        one, eight = results[build + "-j1"], results[build + "-j8"]
        print(f"{build}: -j 1 {one * 1e3:.1f} ms, -j 8 {eight * 1e3:.1f} ms, -j 8 / -j 1 {eight / one:.2f}")
if "old-j1" in results:
    for jobs in ("j1", "j8"):
        print(f"new / old at -{jobs}: {results['new-' + jobs] / results['old-' + jobs]:.2f}")
PY
[ -n "$old" ] || exit 0
# The same pictures from both builds, posters and not, BMP and PNG.
same=0
differ=0
while read -r map output settings; do
    # shellcheck disable=SC2086
    "$build/tools/kovrel-convert" -q $settings "$map" vzor.bmp "new-$output"
    # shellcheck disable=SC2086
    "$old/tools/kovrel-convert" -q $settings "$map" vzor.bmp "old-$output"
    if cmp -s "new-$output" "old-$output"; then
        same=$((same + 1))
    else
        differ=$((differ + 1))
        echo "DIFFER: $settings $map -> $output"
    fi
done <<'TABLE'
map16.png a.bmp --symmetric --size 3840x2160 -j 8
map16.png b.bmp --symmetric --size 3840x2160 -j 1
map16.png c.bmp --symmetric --size 3840x2160 -j 3 --invert
map16.png d.bmp --symmetric --size 3840x2160 -j 8 --dots
map16.png e.bmp --symmetric --size 3840x2160 -j 8 --oversample 8 --dpi 300
map16.png f.bmp --size 3840x2160 -j 8
map16.png g.bmp --size 3840x2160 -j 8 --smooth --invert
map16.png h.bmp --size 3000x2400 -j 5 --fit=stretch
map16.png i.bmp --size 3000x2400 -j 8
map16.png j.png --symmetric --size 3840x2160 -j 8
map16.png k.bmp --size 16384x1024 -j 8 --symmetric
small16.png m.bmp --symmetric --size 3840x2160 -j 8
small16.png n.bmp --size 1920x1080 -j 8
small16.png o.bmp --size 640x480 -j 8
TABLE
echo "pictures the same byte for byte: $same, differing: $differ"
