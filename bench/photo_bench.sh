#!/bin/sh
# Camera photographs as depth maps: one whole kovrel-convert process
# fitting a 16 MP (4608 x 3456), a 24 MP (6000 x 4000) and a 48 MP
# (8000 x 6000) JPEG to a 1920 x 1080 stereogram, side by side in one
# hyperfine run with TurboJPEG's own reduced gray decode of the same file
# (djpeg -scale 1/2 or 1/4 -grayscale, the least the job can cost) and,
# with OLD_BUILD_DIR, another build's converter (say of main, which takes
# only the 16 MP one). Then each process's peak resident memory, against
# three of the output's rasters and 16 MiB.
# The photographs are made here by ffmpeg: gradients under noise, as
# grainy as a camera's, 4:2:0 at its -q:v 2 (about 2.7 bits a pixel).
# Needs hyperfine, ffmpeg and djpeg (libjpeg-turbo-progs).
#   bench/photo_bench.sh [BUILD_DIR] [RUNS] [OLD_BUILD_DIR]
# Prints the medians, the ratios and the memory.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-30}
old=${3:+$(cd "$3" && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/samples/vzor.bmp" "$work/"
cd "$work"
for size in 4608x3456 6000x4000 8000x6000; do
    ffmpeg -loglevel error -f lavfi -i "gradients=size=$size:seed=3:speed=0.01,format=yuvj420p,noise=alls=12:allf=t" \
        -frames:v 1 -q:v 2 "photo-$size.jpg"
done
convert="$build/tools/kovrel-convert --size 1920x1080"
set -- \
    -n new-16 "$convert photo-4608x3456.jpg vzor.bmp new-16.bmp" \
    -n djpeg-16 "djpeg -scale 1/2 -grayscale -outfile djpeg-16.pgm photo-4608x3456.jpg" \
    -n new-24 "$convert photo-6000x4000.jpg vzor.bmp new-24.bmp" \
    -n djpeg-24 "djpeg -scale 1/2 -grayscale -outfile djpeg-24.pgm photo-6000x4000.jpg" \
    -n new-48 "$convert photo-8000x6000.jpg vzor.bmp new-48.bmp" \
    -n djpeg-48 "djpeg -scale 1/4 -grayscale -outfile djpeg-48.pgm photo-8000x6000.jpg"
if [ -n "$old" ]; then
    set -- "$@" -n old-16 "$old/tools/kovrel-convert --size 1920x1080 photo-4608x3456.jpg vzor.bmp old-16.bmp"
fi
hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/times.json" \
    --prepare "rm -f $work/new-16.bmp $work/new-24.bmp $work/new-48.bmp $work/old-16.bmp $work/djpeg-16.pgm $work/djpeg-24.pgm $work/djpeg-48.pgm" \
    "$@" >/dev/null
python3 - "$work/times.json" "$build/tools/kovrel-convert" "$old" <<'PY'
import json, resource, subprocess, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
for mp in ("16", "24", "48"):
    new, djpeg = results["new-" + mp], results["djpeg-" + mp]
    print(f"{mp} MP: kovrel-convert {new * 1e3:.1f} ms, djpeg {djpeg * 1e3:.1f} ms, ratio {new / djpeg:.2f}")
if "old-16" in results:
    old = results["old-16"]
    print(f"16 MP: old build {old * 1e3:.1f} ms, ratio new / old {results['new-16'] / old:.2f}")

def peak(command):
    # Each process alone, so that the children's peak is its own.
    child = subprocess.run(["python3", "-c",
                            "import resource, subprocess, sys\n"
                            "subprocess.run(sys.argv[1:], check=True)\n"
                            "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)", *command],
                           check=True, capture_output=True, text=True)
    return int(child.stdout) / 1024.0

bound = (3 * 1920 * 1080 * 4) / 2**20 + 16
for mp, size in (("16", "4608x3456"), ("24", "6000x4000"), ("48", "8000x6000")):
    mib = peak([sys.argv[2], "--size", "1920x1080", f"photo-{size}.jpg", "vzor.bmp", "peak.bmp"])
    print(f"{mp} MP: peak {mib:.1f} MiB, {mib / bound:.2f} of three output rasters and 16 MiB ({bound:.1f} MiB)")
if sys.argv[3]:
    mib = peak([sys.argv[3] + "/tools/kovrel-convert", "--size", "1920x1080", "photo-4608x3456.jpg", "vzor.bmp", "peak.bmp"])
    print(f"16 MP: old build's peak {mib:.1f} MiB")
PY
