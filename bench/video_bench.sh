#!/bin/sh
# Videos side by side, with hyperfine in one run:
#  - 240 frames at 1280 x 720 written as MP4 at -j 4, beside the PNG batch of
#    the same maps and beside ffmpeg's libx264 encoding the batch's PNGs, all
#    on the same four cores;
#  - a depth video decoded by kovrel-decode-video beside ffmpeg's own decode
#    of it to raw frames (FFV1 16-bit gray, and H.264 to 8-bit gray and to
#    the 16-bit levels the reader gives);
#  - the peak memory of 200 and of 2000 frames written as MP4.
#   bench/video_bench.sh [BUILD_DIR] [RUNS]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-5}
convert=$build/tools/kovrel-convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$root/samples/vzor.bmp" .
# A torus moving across 1280 x 720 over 240 frames, as 8-bit gray PNGs and
# as 16-bit gray raw frames for the depth videos.
python3 - <<'PY'
import math, os, struct, zlib
w, h, frames = 1280, 720, 240
os.makedirs("maps", exist_ok=True)
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
# The torus drawn once on a canvas wide enough for its whole way; frame f
# is the window of it that puts the centre at 340 + 600 f / 239.
travel = 600
wide = w + travel
rows8, rows16 = [], []
for y in range(h):
    r8 = bytearray(wide)
    r16 = bytearray(2 * wide)
    for x in range(wide):
        d = math.hypot(x - (340 + travel), y - 360) - 220
        rise = 80 * 80 - d * d
        v = int(65535 * math.sqrt(rise) / 80) if rise > 0 else 0
        r8[x] = (v + 128) // 257
        r16[2 * x] = v & 255
        r16[2 * x + 1] = v >> 8
    rows8.append(bytes(r8))
    rows16.append(bytes(r16))
raw = open("torus16.raw", "wb")
for f in range(frames):
    left = travel - round(travel * f / (frames - 1))
    raw.write(b"".join(row[2 * left:2 * (left + w)] for row in rows16))
    data = b"".join(b"\0" + row[left:left + w] for row in rows8)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 0, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(data, 6)) + chunk(b"IEND", b"")
    open("maps/%04d.png" % f, "wb").write(png)
PY
ffmpeg -hide_banner -loglevel error -nostdin -f rawvideo -pix_fmt gray16le -s 1280x720 -r 30 -i torus16.raw \
    -c:v ffv1 -y torus16.mkv
ffmpeg -hide_banner -loglevel error -nostdin -f rawvideo -pix_fmt gray16le -s 1280x720 -r 30 -i torus16.raw \
    -c:v libx264 -pix_fmt yuv420p -crf 18 -y torus.mp4
rm torus16.raw

# The stereograms as PNGs once, for x264 alone on the same four cores: the
# floor of any MP4 of them at preset medium.
"$convert" -q -j 4 --size 1280x720 --format png -p vzor.bmp -o frames $(ls maps/*.png | tr '\n' ' ')
hyperfine -w 1 -r "$runs" -N --export-markdown video.md \
    -p "rm -rf batch out.mp4" \
    -n png-batch "taskset -c 0-3 $convert -q -j 4 --size 1280x720 --format png -p vzor.bmp -o batch $(ls maps/*.png | tr '\n' ' ')" \
    -n mp4 "taskset -c 0-3 $convert -q -j 4 --size 1280x720 --animate out.mp4 -p vzor.bmp $(ls maps/*.png | tr '\n' ' ')" \
    -n x264-alone "taskset -c 0-3 ffmpeg -hide_banner -loglevel error -nostdin -framerate 25 -i frames/%04d.png -c:v libx264 -preset medium -crf 18 -pix_fmt yuv420p -y alone.mp4" \
    -n decode-ffv1 "$build/bench/kovrel-decode-video torus16.mkv" \
    -n ffmpeg-decode-ffv1 "ffmpeg -hide_banner -loglevel error -nostdin -i torus16.mkv -f rawvideo -pix_fmt gray16le -y /dev/null" \
    -n decode-h264 "$build/bench/kovrel-decode-video torus.mp4" \
    -n ffmpeg-decode-h264 "ffmpeg -hide_banner -loglevel error -nostdin -i torus.mp4 -f rawvideo -pix_fmt gray -y /dev/null" \
    -n ffmpeg-decode-h264-16 "ffmpeg -hide_banner -loglevel error -nostdin -i torus.mp4 -f rawvideo -pix_fmt gray16le -y /dev/null"
cat video.md

# Peak memory: 200 and 2000 frames (the 240 maps over and over) at 640 x 360.
mkdir -p many
i=0
while [ $i -lt 2000 ]; do
    ln -s "../maps/$(printf %04d $((i % 240))).png" "many/$(printf %05d $i).png"
    i=$((i + 1))
done
for count in 200 2000; do
    list=$(ls many/*.png | head -n $count | tr '\n' ' ')
    /usr/bin/time -f "$count frames to MP4: %M KiB at the peak, %e s" \
        "$convert" -q -j 4 --size 640x360 --animate many.mp4 -p vzor.bmp $list
done
