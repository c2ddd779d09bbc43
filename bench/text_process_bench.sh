#!/bin/sh
# The whole kovrel-convert process for a text's stereogram at 4K beside the
# same picture from the depth it saved (a 3840 x 2160 8-bit gray PNG), in one
# hyperfine run: what shaping, drawing and rounding the letters add to a
# conversion. Then whether the two pictures agree.
#   bench/text_process_bench.sh [BUILD_DIR] [RUNS]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/samples/vzor.bmp" "$work/"
cd "$work"
convert="$build/tools/kovrel-convert"
"$convert" --size 3840x2160 --text KOVREL --save-depth depth.png vzor.bmp first.png
text="$convert --size 3840x2160 --text KOVREL vzor.bmp text.png"
map="$convert --size 3840x2160 depth.png vzor.bmp map.png"
hyperfine -N -w 3 -r "$runs" -n text "$text" -n "saved depth" "$map"
cmp text.png map.png && echo "the same picture"
